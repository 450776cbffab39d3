// The built Debian package on the phone: what it holds, installed when a phone is set up, and
// the device's package manager removing it, installing it again and upgrading it, with
// SpringBoard relaunched each time; hostile packages refused with nothing changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/packages/deb_archive.h"
#include "platform/packages/deb_builder_test_support.h"
#include "platform/springboard/springboard_host.h"
#include "sim/phone/phone.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using platform::packages::DebPackage;
using platform::packages::EntryKind;
using platform::packages::readDeb;

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every path under `root` but the loader's scratch folder, with its contents.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string relative = fs::relative(it->path(), root).string();
    // `rfind(..., 0) == 0` is a prefix test, so "tmp" and everything under it are skipped, as is
    // any other top-level name starting with "tmp"; "Library/tmp" is kept, because only position 0
    // is tested.
    if (relative.rfind("tmp", 0) == 0) continue;
    // Folders are recorded with a marker instead of contents, so a folder that appears or
    // disappears also makes two snapshots differ; the map is sorted by path, so comparing
    // snapshots does not depend on the order the iterator visits entries.
    out[relative] = it->is_directory() ? "folder" : contentsOf(it->path());
  }
  return out;
}

// It searches the shared SpringBoard host's loaded extensions by name, so it reflects whatever
// phone was booted last in this process.
bool extensionLoaded() {
  for (const auto& e : platform::springboard::SpringBoardHost::shared().extensions().loaded()) {
    if (e.name == "Tarrow8") return true;
  }
  return false;
}

// `package` written back as a .deb with another version and a marker in its filter.
std::string rebuilt(const DebPackage& package, const std::string& version) {
  using platform::packages::testing::TarItem;
  // The archive starts with the "./" folder entry, and every entry from the read package follows
  // it under a "./" prefix.
  std::vector<TarItem> items = {{"./", 'd'}};
  for (const auto& e : package.entries) {
    // It maps each entry kind to a tar type character; any kind that is neither folder nor symlink
    // is written as a plain file.
    char type = e.kind == EntryKind::Folder ? 'd' : e.kind == EntryKind::Symlink ? 'l' : 'f';
    std::string data = e.data;
    // The marker goes only into the filter plist; for example, version "V.1" appends "<!-- V.1
    // -->", so the upgrade test can tell the replaced file from the old one.
    if (e.path.ends_with("DynamicLibraries/Tarrow8.plist")) data += "<!-- " + version + " -->";
    // Folder names get a trailing slash; each entry keeps its original mode.
    items.push_back({"./" + e.path + (type == 'd' ? "/" : ""), type, data, e.mode});
  }
  // The control paragraph is copied and only Version is overridden, so the package name still
  // matches the installed one and an install counts as an upgrade.
  platform::packages::ControlParagraph control = package.control;
  control.set("Version", version);
  return platform::packages::testing::arArchive(
      {{"debian-binary", "2.0\n"},
       {"control.tar.gz", platform::packages::testing::tarArchive(
                              {{"./control", 'f', platform::packages::formatControl(control)}})},
       {"data.tar.gz", platform::packages::testing::tarArchive(items)}});
}

// Each test gets a new phone plus a scratch folder for the .deb files that the test writes.
class PackagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phone_ = std::make_unique<Phone>(PhoneOptions{});
    // The folder is a sibling of the phone's root, named "<root name>-debs", so writing packages
    // never shows up in a snapshot of the root.
    folder_ = phone_->root().parent_path() / (phone_->root().filename().string() + "-debs");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The phone is released before its sibling folder is removed.
    phone_.reset();
    fs::remove_all(folder_);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // handed to the phone.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  bool exists(const std::string& devicePath) { return phone_->fileExists(devicePath); }

  std::unique_ptr<Phone> phone_;
  fs::path folder_;
};

TEST(BuiltPackage, HoldsTheControlFieldsAndTheLayoutOfDocsInstall) {
  auto read = readDeb(TARROW8_DEB);
  ASSERT_TRUE(read.package) << read.error;
  const DebPackage& p = *read.package;
  EXPECT_EQ(p.name, "net.vornel.tarrow8");
  EXPECT_EQ(*p.control.find("Name"), "Tarrow8");
  EXPECT_EQ(p.version, TARROW8_VERSION);
  EXPECT_EQ(p.architecture, TARROW8_DEVICE_ARCHITECTURE);
  EXPECT_EQ(*p.control.find("Section"), "Tweaks");
  EXPECT_EQ(*p.control.find("Depends"), "mobilesubstrate, preferenceloader, applist");
  EXPECT_NE(p.control.find("Maintainer"), nullptr);
  EXPECT_NE(p.control.find("Author"), nullptr);
  EXPECT_NE(p.control.find("Description"), nullptr);
  std::vector<std::string> files;
  for (const auto& e : p.entries) {
    // Only plain files are collected, in archive order; folders and symlinks are left out of the
    // comparison.
    if (e.kind == EntryKind::File) files.push_back(e.path);
  }
  EXPECT_EQ(files,
            (std::vector<std::string>{"Library/MobileSubstrate/DynamicLibraries/Tarrow8.dylib",
                                      "Library/MobileSubstrate/DynamicLibraries/Tarrow8.plist",
                                      "Library/PreferenceBundles/Tarrow8.bundle/Info.plist",
                                      "Library/PreferenceBundles/Tarrow8.bundle/Tarrow8",
                                      "Library/PreferenceBundles/Tarrow8.bundle/Tarrow8.plist",
                                      "Library/PreferenceLoader/Preferences/Tarrow8.plist"}));
}

TEST_F(PackagesTest, ANewPhoneHasThePackageInstalledAndBootsWithTheExtensionAndThePane) {
  auto installed = phone_->installedPackages();
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0].name, "net.vornel.tarrow8");
  EXPECT_EQ(installed[0].version, TARROW8_VERSION);
  EXPECT_EQ(phone_->ownPackage().filename(), TARROW8_DEB_NAME);
  ASSERT_TRUE(phone_->boot());
  EXPECT_TRUE(extensionLoaded());
  EXPECT_EQ(phone_->changeSettings({{"enabled", platform::plist::Value(true)}}), "");
  phone_->unlock();
  EXPECT_EQ(phone_->openSettingsPane(), "") << "the pane's bundle came from the package";
}

TEST_F(PackagesTest, UninstallUnloadsTheExtensionAndKeepsTheSettingsAReinstallLoadsItAgain) {
  ASSERT_TRUE(phone_->boot());
  ASSERT_EQ(phone_->changeSettings({{"enabled", platform::plist::Value(true)}}), "");
  phone_->unlock();
  ASSERT_EQ(phone_->openSettingsPane(), "");

  std::string done;
  ASSERT_EQ(phone_->uninstallPackage("net.vornel.tarrow8", &done), "");
  EXPECT_EQ(done,
            "removed net.vornel.tarrow8 " TARROW8_VERSION " (6 files); the Settings app ended");
  // Two launches are expected: the boot, then the relaunch after removal.
  EXPECT_EQ(phone_->launchCount(), 2);
  EXPECT_FALSE(extensionLoaded());
  EXPECT_FALSE(phone_->extensionState());
  EXPECT_FALSE(phone_->settingsPaneShown());
  EXPECT_FALSE(exists("/Library/MobileSubstrate/DynamicLibraries/Tarrow8.dylib"));
  EXPECT_FALSE(exists("/Library/PreferenceBundles/Tarrow8.bundle"));
  EXPECT_TRUE(exists("/Library/MobileSubstrate/DynamicLibraries")) << "the loader's folder stays";
  EXPECT_TRUE(exists(kSettingsFile)) << "the settings file stays";
  EXPECT_TRUE(phone_->installedPackages().empty());
  EXPECT_TRUE(phone_->locked()) << "SpringBoard relaunched to the lock screen";
  phone_->unlock();
  EXPECT_EQ(phone_->openSettingsPane(), "the Settings app lists no \"Tarrow8\" (it lists none)");
  // A second removal of the same package fails with a message and does not relaunch SpringBoard.
  EXPECT_EQ(phone_->uninstallPackage("net.vornel.tarrow8", &done),
            "net.vornel.tarrow8 is not installed");

  // An empty path installs the phone's own package, as the expected message naming the built
  // version shows.
  ASSERT_EQ(phone_->installPackage("", &done), "");
  EXPECT_EQ(done,
            "installed net.vornel.tarrow8 " TARROW8_VERSION " (6 files); the Settings app ended")
      << "the Settings app ran, after the failed try to open the pane";
  // The reinstall adds a third launch.
  EXPECT_EQ(phone_->launchCount(), 3);
  EXPECT_TRUE(extensionLoaded());
  auto state = phone_->extensionState();
  ASSERT_TRUE(state);
  EXPECT_EQ(*state->find("preferences")->find("enabled"), platform::plist::Value(true))
      << "the reinstalled extension loaded the settings that stayed";
  phone_->unlock();
  EXPECT_EQ(phone_->openSettingsPane(), "");
}

TEST_F(PackagesTest, AnUpgradeReplacesTheFilesAndAnOlderVersionIsRefused) {
  auto read = readDeb(TARROW8_DEB);
  ASSERT_TRUE(read.package) << read.error;
  // Appending ".1" to the built version gives a version that the phone treats as newer, so the
  // install below is an upgrade.
  fs::path newer = write("newer.deb", rebuilt(*read.package, std::string(TARROW8_VERSION) + ".1"));
  ASSERT_TRUE(phone_->boot());
  std::string done;
  ASSERT_EQ(phone_->installPackage(newer, &done), "");
  EXPECT_EQ(done,
            "replaced net.vornel.tarrow8 " TARROW8_VERSION " with " TARROW8_VERSION ".1 (6 files)");
  EXPECT_NE(contentsOf(phone_->root() / "Library/MobileSubstrate/DynamicLibraries/Tarrow8.plist")
                .find("<!-- " TARROW8_VERSION ".1 -->"),
            std::string::npos);
  EXPECT_TRUE(extensionLoaded());

  // The snapshot is taken after the upgrade, so the refused downgrade must leave the upgraded
  // files exactly as they were.
  auto before = snapshot(phone_->root());
  std::string error = phone_->installPackage(TARROW8_DEB, &done);
  EXPECT_EQ(error,
            "package " TARROW8_DEB " refused: net.vornel.tarrow8 " TARROW8_VERSION
            ".1 is installed and " TARROW8_VERSION " is older (uninstall it first to go back)");
  EXPECT_EQ(snapshot(phone_->root()), before);
  // Two launches are counted: the boot and the upgrade's relaunch; the refused install adds none.
  EXPECT_EQ(phone_->launchCount(), 2) << "nothing changed, nothing relaunched";
}

TEST_F(PackagesTest, HostilePackagesAreRefusedWithTheReasonAndChangeNothing) {
  using namespace platform::packages::testing;
  auto read = readDeb(TARROW8_DEB);
  ASSERT_TRUE(read.package);
  std::string good = contentsOf(TARROW8_DEB);
  // Every crafted package reuses this one control file, apart from the architecture case.
  std::string control = controlFile("net.vornel.tarrow8", "9.0", TARROW8_DEVICE_ARCHITECTURE);
  auto files = tweakFiles();
  // It builds a well-formed package of the tweak's files plus one extra item, so the extra item is
  // the only reason for a refusal.
  auto with = [&](TarItem extra) {
    auto all = files;
    all.push_back(extra);
    return debOf(control, all);
  };
  // Each pair holds a phrase the refusal message must contain and the bytes of the package.
  std::vector<std::pair<std::string, std::string>> corpus = {
      {"not a Debian package", "Package: net.vornel.tarrow8\n"},  // not an archive
      {"it is empty", "!<arch>\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"an absolute path", with({"/etc/passwd", 'f', "x"})},
      {"\"..\" would leave", with({"./Library/../../escape", 'f', "x"})},
      {"outside /Library", with({"./var/mobile/Library/Preferences/x.plist", 'f', "x"})},
      {"outside /Library", with({"./Library/Escape", 'l', "../../.."})},
      {"larger than the 128 MiB",
       arArchive({{"debian-binary", "2.0\n"},
                  {"control.tar.gz", tarArchive({{"./control", 'f', control}})},
                  {"data.tar", tarClaiming("./Library/Huge", "x", 077777777777ull)}})},
      {"is built for iphoneos-arm",
       debOf(controlFile("net.vornel.tarrow8", "9.0", "iphoneos-arm"), files)},
  };
  ASSERT_TRUE(phone_->boot());
  // A single snapshot taken after boot serves as the reference for every hostile case.
  auto before = snapshot(phone_->root());
  int n = 0;
  for (const auto& [reason, bytes] : corpus) {
    // A counter gives each case its own file name, so no case overwrites the previous one's file.
    fs::path file = write("hostile" + std::to_string(n++) + ".deb", bytes);
    std::string done;
    std::string error = phone_->installPackage(file, &done);
    // The message must name the file that was refused and carry the case's reason; both are
    // checked as substrings.
    EXPECT_NE(error.find("package " + file.string() + " refused: "), std::string::npos) << error;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_EQ(snapshot(phone_->root()), before) << reason;
  }
  // Only the boot launched SpringBoard; no refusal relaunched it.
  EXPECT_EQ(phone_->launchCount(), 1);
  // The original package is still installed at its built version after every refusal.
  EXPECT_EQ(phone_->installedPackages()[0].version, TARROW8_VERSION);
}

TEST(PhonePackage, AHostilePackageStopsThePhoneFromBeingSetUp) {
  fs::path file =
      fs::temp_directory_path() / ("tarrow8-hostile-" + std::to_string(::getpid()) + ".deb");
  std::ofstream(file) << "not a package";
  PhoneOptions options;
  options.package = file;
  try {
    Phone phone(options);
    // This failure is reached only if constructing the phone did not throw.
    ADD_FAILURE() << "the phone was set up";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "package " + file.string() +
                  " refused: not a Debian package (an ar archive of debian-binary, control.tar "
                  "and data.tar): Unrecognized archive format");
  }
  // The file is removed after the catch, so it is cleaned up whether or not the constructor threw.
  fs::remove(file);
  // A path that does not exist must also stop the phone from being set up.
  options.package = fs::path(TARROW8_DEB).parent_path() / "nothing-here.deb";
  EXPECT_THROW(Phone phone(options), std::runtime_error);
}

TEST(PhonePackage, AFolderLaidOutAsThePhonesStillWorks) {
  PhoneOptions options;
  options.package = TARROW8_PACKAGE_DIR;
  Phone phone(options);
  // A folder is copied onto the device rather than installed, so the package list stays empty
  // while the extension still loads.
  EXPECT_TRUE(phone.installedPackages().empty()) << "a folder is copied, not installed";
  ASSERT_TRUE(phone.boot());
  EXPECT_TRUE(extensionLoaded());
}

}  // namespace
}  // namespace sim
