// The device's package manager on a device root of its own: install, upgrade, removal, its
// records, and packages it refuses leaving the root exactly as it was.

#include "platform/packages/package_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/packages/deb_builder_test_support.h"

namespace platform::packages {
namespace {

// Whether `text` holds `part`; a failure shows the whole text.
::testing::AssertionResult has(const std::string& text, const std::string& part) {
  // Succeeds when `part` occurs anywhere in `text`; otherwise the failure message quotes both
  // strings, so a wrong error message shows in full.
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

namespace fs = std::filesystem;
using testing::controlFile;
using testing::debOf;
using testing::TarItem;
using testing::tweakFiles;

// Paths here are relative to the device root, with no leading slash, so `root_ / kLibrary` lands
// inside the root; the records name the same file as "/Library/...".
constexpr const char* kLibrary = "Library/MobileSubstrate/DynamicLibraries/Tweak.dylib";
// A file no package installs; it is written by the tests after an install, as the user's settings
// would be, and must outlive removal.
constexpr const char* kSettings = "var/mobile/Library/Preferences/net.example.tweak.plist";

// Builds the archive bytes and reads them back as a package. A package that cannot be read is a
// non-fatal failure, and an empty DebPackage is returned so the test still runs to its end.
DebPackage packageOf(const std::string& control, const std::vector<TarItem>& files) {
  DebRead read = readDebBytes(debOf(control, files));
  EXPECT_TRUE(read.package) << read.error;
  return read.package ? *read.package : DebPackage{};
}

class PackageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a random number keep parallel or repeated test runs from sharing one
    // root.
    std::random_device random;
    root_ = fs::temp_directory_path() /
            ("tarrow8-packages-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A new manager for each call: it holds only the root and the system description, so every call
  // reads the records again from disk, and the tests see what was written there rather than state
  // kept in memory.
  PackageManager manager() {
    DeviceSystem system;
    system.architecture = "amd64";
    system.provided = {{"mobilesubstrate", "0.9.6301"}, {"preferenceloader", "2.2.3"}};
    // The Library folders the tweak's files go into. Removal must leave these in place even when
    // it empties them.
    system.keptFolders = {"Library", "Library/MobileSubstrate",
                          "Library/MobileSubstrate/DynamicLibraries", "Library/PreferenceLoader",
                          "Library/PreferenceLoader/Preferences"};
    return PackageManager(root_, system);
  }

  // A missing file reads as the empty string, since nothing is copied from a stream that failed to
  // open.
  std::string read(const std::string& relative) {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void write(const std::string& relative, const std::string& text) {
    // Parent folders are made first, so a settings path deep under var/ can be written into a
    // fresh root.
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }

  // Every path under the root with its kind and contents, to see that nothing changed.
  std::map<std::string, std::string> snapshot() {
    // Keyed by relative path, so comparing two snapshots catches any path added, removed, or
    // changed, including a leftover ".dpkg-new" file.
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root_);
         it != fs::recursive_directory_iterator(); ++it) {
      std::string relative = fs::relative(it->path(), root_).string();
      // Links are recorded by their target and are not entered, so the directory link in the links
      // test is compared as a link and its target folder is not walked through it.
      if (it->is_symlink())
        out[relative] = "link to " + fs::read_symlink(it->path()).string();
      else if (it->is_directory())
        out[relative] = "folder";
      else
        out[relative] = read(relative);
    }
    return out;
  }

  fs::path root_;
};

TEST_F(PackageManagerTest, InstallsTheFilesAndRecordsThem) {
  PackageChange change = manager().install(packageOf(controlFile(), tweakFiles()));
  ASSERT_EQ(change.error, "");
  EXPECT_EQ(change.name, "net.example.tweak");
  EXPECT_EQ(change.version, "1.0");
  EXPECT_EQ(change.replacedVersion, "");
  // Three files are written; the package's folders are not counted here, although they appear in
  // the recorded paths.
  EXPECT_EQ(change.files, 3u);
  EXPECT_EQ(read(kLibrary), "library v1");
  EXPECT_EQ(fs::status(root_ / kLibrary).permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  // Once every file is in place, the ".dpkg-new" copies have been renamed over their final names,
  // so none is left behind.
  EXPECT_FALSE(fs::exists(root_ / (std::string(kLibrary) + ".dpkg-new")));

  auto installed = manager().installed();
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0].name, "net.example.tweak");
  EXPECT_EQ(installed[0].version, "1.0");
  EXPECT_EQ(*installed[0].control.find("Maintainer"), "Someone <someone@example.net>");
  // Eight paths cover the package's folders as well as its files. The list file begins with "/.",
  // but that entry is dropped from `paths`.
  EXPECT_EQ(installed[0].paths.size(), 8u);
  // The library comes fourth, after its three parent folders: /Library, /Library/MobileSubstrate
  // and its DynamicLibraries folder.
  EXPECT_EQ(installed[0].paths[3], "/Library/MobileSubstrate/DynamicLibraries/Tweak.dylib");
  // The first 69 characters are the paragraph's first three lines: 27 for the Package line, 29 for
  // Status and 13 for Version, with Status coming right after Package.
  EXPECT_EQ(read("var/lib/dpkg/status").substr(0, 69),
            "Package: net.example.tweak\nStatus: install ok installed\nVersion: 1.0\n");
  EXPECT_EQ(read("var/lib/dpkg/info/net.example.tweak.list").substr(0, 12), "/.\n/Library\n");
}

TEST_F(PackageManagerTest, RemovesTheFilesButKeepsTheSettingsAndTheSystemFolders) {
  ASSERT_EQ(manager().install(packageOf(controlFile(), tweakFiles())).error, "");
  write(kSettings, "the user's settings");
  // A file of no package, placed in a kept folder, so it shares that folder with the tweak's
  // files.
  write("Library/MobileSubstrate/DynamicLibraries/Other.dylib", "another tweak's library");
  PackageChange change = manager().remove("net.example.tweak");
  ASSERT_EQ(change.error, "");
  // Removal counts the same three files that install wrote.
  EXPECT_EQ(change.files, 3u);
  EXPECT_EQ(change.version, "1.0");
  EXPECT_FALSE(fs::exists(root_ / kLibrary));
  EXPECT_FALSE(fs::exists(root_ / "Library/PreferenceLoader/Preferences/Tweak.plist"));
  // This folder is left empty once Tweak.plist is gone, and it stays only because it is one of the
  // kept folders.
  EXPECT_TRUE(fs::is_directory(root_ / "Library/PreferenceLoader/Preferences"))
      << "the system's folders stay";
  EXPECT_EQ(read("Library/MobileSubstrate/DynamicLibraries/Other.dylib"),
            "another tweak's library");
  EXPECT_EQ(read(kSettings), "the user's settings");
  EXPECT_TRUE(manager().installed().empty());
  EXPECT_FALSE(fs::exists(root_ / "var/lib/dpkg/info/net.example.tweak.list"));

  // Reinstalled: the settings are still there.
  ASSERT_EQ(manager().install(packageOf(controlFile(), tweakFiles())).error, "");
  EXPECT_EQ(read(kSettings), "the user's settings");
  EXPECT_EQ(read(kLibrary), "library v1");
}

// The tweak's own folders are not kept folders, so removal deletes them once their files are gone.
// Library is a kept folder and stays.
TEST_F(PackageManagerTest, RemovesItsOwnFoldersWhenTheyAreLeftEmpty) {
  auto files = tweakFiles();
  files.push_back({"./Library/Tweak/", 'd'});
  files.push_back({"./Library/Tweak/Sounds/", 'd'});
  files.push_back({"./Library/Tweak/Sounds/ding.caf", 'f', "ding"});
  ASSERT_EQ(manager().install(packageOf(controlFile(), files)).error, "");
  ASSERT_EQ(manager().remove("net.example.tweak").error, "");
  EXPECT_FALSE(fs::exists(root_ / "Library/Tweak"));
  EXPECT_TRUE(fs::is_directory(root_ / "Library"));
}

TEST_F(PackageManagerTest, UpgradesToTheSameOrANewerVersionAndRefusesAnOlderOne) {
  ASSERT_EQ(manager().install(packageOf(controlFile(), tweakFiles("v1"))).error, "");
  write(kSettings, "kept");

  // The same version again replaces the files.
  PackageChange same = manager().install(packageOf(controlFile(), tweakFiles("v1b")));
  ASSERT_EQ(same.error, "");
  // Installing the same version again still counts as a replacement and reports the version it
  // replaced.
  EXPECT_EQ(same.replacedVersion, "1.0");
  EXPECT_EQ(read(kLibrary), "library v1b");

  // A newer one without the filter: the filter goes.
  auto files = tweakFiles("v2");
  // Drops the sixth item, the filter plist, so the upgrade must delete the filter file that the
  // old version left.
  files.erase(files.begin() + 5);
  PackageChange newer =
      manager().install(packageOf(controlFile("net.example.tweak", "1.1"), files));
  ASSERT_EQ(newer.error, "");
  EXPECT_EQ(newer.replacedVersion, "1.0");
  EXPECT_EQ(read(kLibrary), "library v2");
  EXPECT_FALSE(fs::exists(root_ / "Library/MobileSubstrate/DynamicLibraries/Tweak.plist"));
  EXPECT_EQ(manager().find("net.example.tweak")->version, "1.1");
  EXPECT_EQ(read(kSettings), "kept");

  // The refused downgrade is checked against a full snapshot, settings file included.
  auto before = snapshot();
  PackageChange older =
      manager().install(packageOf(controlFile("net.example.tweak", "1.0"), tweakFiles("v0")));
  EXPECT_EQ(older.error,
            "net.example.tweak 1.1 is installed and 1.0 is older (uninstall it first to go back)");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PackageManagerTest, RefusesAnotherArchitectureOrAnUnmetDependencyAndChangesNothing) {
  // Gives the root some content beyond an empty folder, so the snapshot has something that could
  // change.
  write(kSettings, "kept");
  auto before = snapshot();
  PackageChange arm = manager().install(
      packageOf(controlFile("net.example.tweak", "1.0", "iphoneos-arm"), tweakFiles()));
  EXPECT_EQ(arm.error,
            "net.example.tweak is built for iphoneos-arm; this phone is amd64 (it installs amd64 "
            "and all packages)");
  // The error names the first unmet dependency and lists what the phone provides, with versions.
  PackageChange missing = manager().install(packageOf(
      controlFile("net.example.tweak", "1.0", "amd64", "Depends: mobilesubstrate, applist\n"),
      tweakFiles()));
  EXPECT_EQ(missing.error,
            "net.example.tweak depends on applist, which this phone does not have (it has "
            "mobilesubstrate 0.9.6301, preferenceloader 2.2.3)");
  // mobilesubstrate is provided, but only as 0.9.6301, which does not meet ">= 1.0".
  PackageChange tooOld = manager().install(packageOf(
      controlFile("net.example.tweak", "1.0", "amd64", "Depends: mobilesubstrate (>= 1.0)\n"),
      tweakFiles()));
  EXPECT_TRUE(has(tooOld.error, "depends on mobilesubstrate (>= 1.0)"));
  // A package may not take the name of one the system provides.
  PackageChange system = manager().install(packageOf(controlFile("mobilesubstrate"), tweakFiles()));
  EXPECT_EQ(system.error, "mobilesubstrate is part of this phone's system");
  EXPECT_EQ(snapshot(), before);

  // Accepted: "all" fits any phone, Pre-Depends is checked like Depends, and "applist |
  // preferenceloader" is met by its second choice.
  PackageChange met = manager().install(packageOf(
      controlFile("net.example.tweak", "1.0", "all",
                  "Pre-Depends: mobilesubstrate (>= 0.9)\nDepends: applist | preferenceloader\n"),
      tweakFiles()));
  EXPECT_EQ(met.error, "");
}

TEST_F(PackageManagerTest, RefusesToWriteThroughTheDevicesLinksOrOverItsFolders) {
  fs::create_directories(root_ / "Library/MobileSubstrate");
  fs::create_directories(root_ / "outside");
  // The folder the package needs is a link pointing to a folder outside the package's tree.
  fs::create_directory_symlink(root_ / "outside",
                               root_ / "Library/MobileSubstrate/DynamicLibraries");
  auto before = snapshot();
  PackageChange through = manager().install(packageOf(controlFile(), tweakFiles()));
  EXPECT_EQ(through.error,
            "/Library/MobileSubstrate/DynamicLibraries on the device is a file or a link; the "
            "package has a folder there");
  EXPECT_EQ(snapshot(), before);
  // Nothing was written through the link into its target.
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));

  // A package that lists only its files: the link is on the way to one of them.
  PackageChange onTheWay = manager().install(packageOf(
      controlFile(), {{"./Library/MobileSubstrate/DynamicLibraries/Tweak.dylib", 'f', "x"}}));
  EXPECT_EQ(onTheWay.error,
            "/Library/MobileSubstrate/DynamicLibraries on the device is a link or a file, and the "
            "package puts /Library/MobileSubstrate/DynamicLibraries/Tweak.dylib inside it");
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));

  // Removes only the link itself, not the folder it points to.
  fs::remove(root_ / "Library/MobileSubstrate/DynamicLibraries");
  // Makes a folder at the very path where the package has a file.
  fs::create_directories(root_ / "Library/PreferenceLoader/Preferences/Tweak.plist");
  before = snapshot();
  PackageChange overFolder = manager().install(packageOf(controlFile(), tweakFiles()));
  EXPECT_EQ(overFolder.error,
            "/Library/PreferenceLoader/Preferences/Tweak.plist on the device is a folder; the "
            "package has a file or link there");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PackageManagerTest, RefusesAFileOfAnotherPackage) {
  ASSERT_EQ(manager().install(packageOf(controlFile(), tweakFiles())).error, "");
  auto before = snapshot();
  // A different package name with the same files, so the library path is already owned.
  PackageChange other =
      manager().install(packageOf(controlFile("net.example.other"), tweakFiles()));
  EXPECT_EQ(other.error,
            "/Library/MobileSubstrate/DynamicLibraries/Tweak.dylib belongs to the installed "
            "package net.example.tweak");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PackageManagerTest, RefusesToRemoveWhatIsNotInstalledOrIsNeeded) {
  EXPECT_EQ(manager().remove("net.example.tweak").error, "net.example.tweak is not installed");
  ASSERT_EQ(manager().install(packageOf(controlFile(), tweakFiles())).error, "");
  // The add-on shares /Library with the tweak, and its dependency on the tweak blocks the tweak's
  // removal.
  ASSERT_EQ(manager()
                .install(packageOf(controlFile("net.example.addon", "1.0", "amd64",
                                               "Depends: net.example.tweak (>= 1.0)\n"),
                                   {{"./Library/", 'd'}, {"./Library/Addon", 'f', "addon"}}))
                .error,
            "");
  auto before = snapshot();
  EXPECT_EQ(manager().remove("net.example.tweak").error,
            "net.example.addon depends on net.example.tweak; uninstall net.example.addon first");
  EXPECT_EQ(snapshot(), before);
  ASSERT_EQ(manager().remove("net.example.addon").error, "");
  // Removing the add-on leaves the tweak's files, including those inside the folder the two share.
  EXPECT_TRUE(fs::exists(root_ / kLibrary));
  ASSERT_EQ(manager().remove("net.example.tweak").error, "");
}

TEST_F(PackageManagerTest, ReadsDamagedRecordsAsAnErrorAndTouchesNothingOutsideTheRoot) {
  ASSERT_EQ(manager().install(packageOf(controlFile(), tweakFiles())).error, "");
  // A record that names a path outside the root is refused, not followed.
  write("var/lib/dpkg/info/net.example.tweak.list", "/.\n/../../etc/passwd\n");
  std::string error;
  EXPECT_TRUE(manager().installed(&error).empty());
  EXPECT_EQ(error,
            "/var/lib/dpkg/info/net.example.tweak.list holds \"/../../etc/passwd\", no plain "
            "device path");
  // With records that cannot be read, remove refuses instead of deleting anything.
  EXPECT_TRUE(
      has(manager().remove("net.example.tweak").error, "the package records cannot be read"));
  write("var/lib/dpkg/status", "not a status file\n");
  // A status file that cannot be parsed is reported with its line number, and install refuses.
  EXPECT_TRUE(has(manager().install(packageOf(controlFile(), tweakFiles())).error,
                  "/var/lib/dpkg/status: line 1"));
}

}  // namespace
}  // namespace platform::packages
