// The reading of Debian packages: a good one gives its control fields and entries; a hostile
// corpus, built here, is refused with the reason and within the limits.

#include "platform/packages/deb_archive.h"

#include <gtest/gtest.h>

#include "platform/packages/deb_builder_test_support.h"

namespace platform::packages {
namespace {

// Whether `text` holds `part`; a failure shows the whole text.
::testing::AssertionResult has(const std::string& text, const std::string& part) {
  // The failure message quotes both strings, so a test whose reason has changed shows the whole
  // new reason beside the part it looked for.
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

using testing::arArchive;
using testing::controlFile;
using testing::debOf;
using testing::tarArchive;
using testing::TarItem;
using testing::tweakFiles;

// Reads `deb` with `rules` and records a non-fatal failure when a package comes back, then returns
// the reason for the caller to check with has(). The default DebRules{} keeps the reader's own
// limits, and the 128 MiB message checked below depends on that.
std::string refusal(const std::string& deb, const DebRules& rules = {}) {
  DebRead read = readDebBytes(deb, rules);
  EXPECT_FALSE(read.package) << "accepted a package that should be refused";
  return read.error;
}

// `files` behind the usual control file, read and refused: the reason.
std::string dataRefusal(const std::vector<TarItem>& files, const DebRules& rules = {}) {
  return refusal(debOf(controlFile(), files), rules);
}

// The version carries an epoch and a revision, and the Depends value holds an alternative with a
// version bound. Both must come back exactly as they were written.
TEST(DebArchive, ReadsTheControlFieldsAndTheEntriesInOrder) {
  DebRead read = readDebBytes(debOf(controlFile("net.example.tweak", "1:2.0-3", "amd64",
                                                "Depends: mobilesubstrate, applist (>= 1.5)\n"),
                                    tweakFiles()));
  ASSERT_TRUE(read.package) << read.error;
  EXPECT_EQ(read.package->name, "net.example.tweak");
  EXPECT_EQ(read.package->version, "1:2.0-3");
  EXPECT_EQ(read.package->architecture, "amd64");
  // The field is written as "Depends:" in the control file, and the test expects a lookup by
  // "depends" to find it.
  EXPECT_EQ(*read.package->control.find("depends"), "mobilesubstrate, applist (>= 1.5)");
  std::vector<std::string> paths;
  // tweakFiles has nine items, but only eight paths are expected. The "./" root entry does not
  // appear, and the leading "./" and trailing "/" are gone from the rest.
  for (const DebEntry& e : read.package->entries) paths.push_back(e.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{
                "Library", "Library/MobileSubstrate", "Library/MobileSubstrate/DynamicLibraries",
                "Library/MobileSubstrate/DynamicLibraries/Tweak.dylib",
                "Library/MobileSubstrate/DynamicLibraries/Tweak.plist", "Library/PreferenceLoader",
                "Library/PreferenceLoader/Preferences",
                "Library/PreferenceLoader/Preferences/Tweak.plist"}));
  // Index 3 in the expected order is Tweak.dylib, whose content "library v1" comes from
  // tweakFiles' default marker "v1". Its 0755 mode is set there too, while Tweak.plist at index 4
  // keeps the TarItem default 0644.
  const DebEntry& library = read.package->entries[3];
  EXPECT_EQ(library.kind, EntryKind::File);
  EXPECT_EQ(library.data, "library v1");
  EXPECT_EQ(library.mode, 0755u);
  EXPECT_EQ(read.package->entries[4].mode, 0644u);
  EXPECT_EQ(read.package->entries[0].kind, EntryKind::Folder);
}

// One package per filter, each with member names carrying the suffix that matches its compression.
// The control tar is built directly here, without the "./" folder entry that debOf adds.
TEST(DebArchive, ReadsEveryCompressionDpkgDebWrites) {
  for (int filter : {ARCHIVE_FILTER_NONE, ARCHIVE_FILTER_GZIP, ARCHIVE_FILTER_XZ,
                     ARCHIVE_FILTER_ZSTD, ARCHIVE_FILTER_BZIP2}) {
    const char* suffix = filter == ARCHIVE_FILTER_NONE   ? ""
                         : filter == ARCHIVE_FILTER_GZIP ? ".gz"
                         : filter == ARCHIVE_FILTER_XZ   ? ".xz"
                         : filter == ARCHIVE_FILTER_ZSTD ? ".zst"
                                                         : ".bz2";
    std::string deb =
        arArchive({{"debian-binary", "2.0\n"},
                   {std::string("control.tar") + suffix,
                    tarArchive({{"./control", 'f', controlFile()}}, filter)},
                   {std::string("data.tar") + suffix, tarArchive(tweakFiles(), filter)}});
    DebRead read = readDebBytes(deb);
    // EXPECT rather than ASSERT, so every compression is tried and each failing one is reported
    // with its suffix.
    EXPECT_TRUE(read.package) << suffix << ": " << read.error;
  }
}

// Both link targets resolve inside Library. "Tweak.plist" is beside the link.
// "MobileSubstrate/../PreferenceLoader" goes down a level and back up before going down again, so
// a ".." alone is not a reason to refuse.
TEST(DebArchive, AcceptsRelativeLinksInsideTheFolderAndMembersAfterData) {
  auto files = tweakFiles();
  files.push_back({"./Library/PreferenceLoader/Preferences/Alias.plist", 'l', "Tweak.plist"});
  files.push_back({"./Library/Link", 'l', "MobileSubstrate/../PreferenceLoader"});
  // A "_gpgorigin" member after data.tar is accepted, while the "extra" member in the next tests
  // is refused.
  std::string deb = arArchive({{"debian-binary", "2.0\n"},
                               {"control.tar.gz", tarArchive({{"./control", 'f', controlFile()}})},
                               {"data.tar.gz", tarArchive(files)},
                               {"_gpgorigin", "signature"}});
  DebRead read = readDebBytes(deb);
  ASSERT_TRUE(read.package) << read.error;
  EXPECT_EQ(read.package->entries.back().kind, EntryKind::Symlink);
  EXPECT_EQ(read.package->entries.back().data, "MobileSubstrate/../PreferenceLoader");
}

// The hostile corpus: what is not a package at all.
TEST(DebArchive, RefusesWhatIsNoArchive) {
  // Plain control text has no ar signature, and an empty input has none either.
  EXPECT_TRUE(has(refusal("Package: net.example.tweak\nVersion: 1.0\n"), "not a Debian package"));
  EXPECT_TRUE(has(refusal(""), "not a Debian package"));
  // A bare ar signature with no members gets its own reason, "empty", rather than "not a Debian
  // package".
  EXPECT_TRUE(has(refusal("!<arch>\n"), "empty"));
  EXPECT_TRUE(has(refusal(tarArchive(tweakFiles())), "not a Debian package"))
      << "a tar archive is not a .deb";
}

TEST(DebArchive, RefusesAWrongOrderOrFormat) {
  std::string control = tarArchive({{"./control", 'f', controlFile()}});
  std::string data = tarArchive(tweakFiles());
  // Each case breaks one rule of the member layout: debian-binary must come first and say 2.0,
  // control.tar must come second, a data.tar must follow, and only known members may follow it.
  EXPECT_TRUE(has(refusal(arArchive({{"control.tar.gz", control}, {"data.tar.gz", data}})),
                  "its first member is \"control.tar.gz\""));
  EXPECT_TRUE(
      has(refusal(arArchive(
              {{"debian-binary", "3.0\n"}, {"control.tar.gz", control}, {"data.tar.gz", data}})),
          "debian-binary says \"3.0\""));
  EXPECT_TRUE(has(refusal(arArchive({{"debian-binary", "2.0\n"}, {"data.tar.gz", data}})),
                  "not control.tar"));
  EXPECT_TRUE(has(refusal(arArchive({{"debian-binary", "2.0\n"}, {"control.tar.gz", control}})),
                  "no data.tar"));
  EXPECT_TRUE(has(refusal(arArchive({{"debian-binary", "2.0\n"},
                                     {"control.tar.gz", control},
                                     {"data.tar.gz", data},
                                     {"extra", "x"}})),
                  "\"extra\" after data.tar"));
  // tarArchive compresses with gzip by default, so a member named control.tar.xz holds gzip data
  // and its name and content disagree.
  EXPECT_TRUE(
      has(refusal(arArchive(
              {{"debian-binary", "2.0\n"}, {"control.tar.xz", control}, {"data.tar.gz", data}})),
          "not compressed as its name says"));
  // Plain text under a .gz name is reported as "not a tar archive".
  EXPECT_TRUE(has(refusal(arArchive({{"debian-binary", "2.0\n"},
                                     {"control.tar.gz", "not a tar at all"},
                                     {"data.tar.gz", data}})),
                  "control.tar.gz is not a tar archive"));
}

TEST(DebArchive, RefusesEveryCutOfAGoodPackage) {
  std::string deb = debOf(controlFile(), tweakFiles());
  ASSERT_TRUE(readDebBytes(deb).package);
  // Lengths 0 to 200 are each tried, and after that only multiples of 7, to keep the loop short
  // over the rest of the package.
  for (std::size_t length = 0; length < deb.size(); ++length) {
    // Every byte count up to the control member, then every 7th: each is refused, none crashes.
    if (length > 200 && length % 7 != 0) continue;
    DebRead read = readDebBytes(std::string_view(deb).substr(0, length));
    EXPECT_FALSE(read.package) << "a package cut at " << length << " of " << deb.size()
                               << " bytes was accepted";
    // A refusal must always carry a reason, including for the zero-length cut.
    EXPECT_FALSE(read.error.empty());
  }
  // Dropping the last 10 bytes cuts into the final member, data.tar.gz, and the expected reason is
  // "cut short".
  EXPECT_TRUE(has(refusal(deb.substr(0, deb.size() - 10)), "cut short"));
}

TEST(DebArchive, RefusesBadControlFiles) {
  auto withControl = [](const std::string& control) {
    return refusal(debOf(control, tweakFiles()));
  };
  // One control file per rule: no Package field, a name with capitals and "_", a version starting
  // with a letter, two paragraphs, a Depends clause with no package name, no Version field, and a
  // line without ":".
  EXPECT_TRUE(has(withControl("Version: 1.0\nArchitecture: amd64\n"), "no Package field"));
  EXPECT_TRUE(has(withControl(controlFile("Net_Example")), "is no package name"));
  EXPECT_TRUE(has(withControl(controlFile("net.example.tweak", "one")), "must start with a digit"));
  EXPECT_TRUE(has(withControl("Package: a.b\nVersion: 1\nArchitecture: amd64\n\nPackage: c.d\n"),
                  "2 paragraphs"));
  EXPECT_TRUE(
      has(withControl(controlFile("net.example.tweak", "1.0", "amd64", "Depends: (>= 1)\n")),
          "Depends cannot be read"));
  EXPECT_TRUE(has(withControl("Package: a.b\nArchitecture: amd64\n"), "no Version field"));
  EXPECT_TRUE(has(withControl("Package a.b\n"), "line 1 is no \"Field: value\" line"));
}

TEST(DebArchive, RefusesMaintainerScriptsAndUnknownControlFiles) {
  std::string data = tarArchive(tweakFiles());
  auto withControlMember = [&](const std::vector<TarItem>& items) {
    return refusal(arArchive({{"debian-binary", "2.0\n"},
                              {"control.tar.gz", tarArchive(items)},
                              {"data.tar.gz", data}}));
  };
  // The postinst script is refused by its member name, even beside a good control file.
  EXPECT_TRUE(has(withControlMember({{"./control", 'f', controlFile()},
                                     {"./postinst", 'f', "#!/bin/sh\nrm -rf /\n", 0755}}),
                  "a postinst script: this phone's package manager runs no maintainer scripts"));
  EXPECT_TRUE(has(withControlMember({{"./control", 'f', controlFile()}, {"./notes", 'f', "x"}}),
                  "no known control file"));
  // An md5sums member alone is not enough: a control member is required.
  EXPECT_TRUE(has(withControlMember({{"./md5sums", 'f', ""}}), "holds no control file"));
  // A member named "./control" that is a symbolic link is refused as no control file.
  EXPECT_TRUE(has(withControlMember({{"./control", 'l', "/etc/passwd"}}), "not a control file"));
}

// The hostile corpus: paths that leave the package's folder.
TEST(DebArchive, RefusesAbsolutePaths) {
  auto files = tweakFiles();
  // An absolute path is refused by itself, added after the whole valid tree.
  files.push_back({"/etc/passwd", 'f', "root::0:0::/:/bin/sh\n"});
  std::string why = dataRefusal(files);
  EXPECT_TRUE(has(why, "data.tar.gz holds \"/etc/passwd\", an absolute path")) << why;
}

TEST(DebArchive, RefusesDotDot) {
  for (const char* path :
       {"./Library/../../etc/passwd", "./../outside", "Library/a/../../x", "./Library/.."}) {
    auto files = tweakFiles();
    files.push_back({path, 'f', "x"});
    std::string why = dataRefusal(files);
    EXPECT_TRUE(has(why, "\"..\" would leave the package's folder")) << path << ": " << why;
  }
}

TEST(DebArchive, RefusesPathsOutsideLibrary) {
  auto files = tweakFiles();
  files.push_back({"./var/mobile/Library/Preferences/net.vornel.tarrow8.plist", 'f', "x"});
  EXPECT_TRUE(has(dataRefusal(files), "lies outside /Library"));
  // The refusal quotes the entry's name as it appears in the tar, "./usr/" with its slashes.
  EXPECT_TRUE(has(dataRefusal({{"./usr/", 'd'}}), "\"./usr/\", which lies outside /Library"));
  // Library itself must be a real folder, because a link there would move every path under it.
  EXPECT_TRUE(has(dataRefusal({{"./Library", 'l', "Library"}}), "must be a folder"));
  EXPECT_TRUE(has(dataRefusal({{"./Library//x", 'f', "x"}}), "empty or \".\" part"));
  EXPECT_TRUE(has(dataRefusal({{"./Library/a\nb", 'f', "x"}}), "control character"));
  // A name of about 2000 characters is refused for its length.
  EXPECT_TRUE(has(dataRefusal({{"./Library/" + std::string(2000, 'a'), 'f', "x"}}), "longer than"));
}

TEST(DebArchive, RefusesLinksOutOfTheFolder) {
  for (const char* target :
       {"/etc/passwd", "../../etc", "../..", "..", "../var/mobile", "a/../../../x"}) {
    auto files = tweakFiles();
    files.push_back({"./Library/Escape", 'l', target});
    std::string why = dataRefusal(files);
    EXPECT_TRUE(has(why, std::string("a symbolic link to \"") + target + "\", outside /Library"))
        << target << ": " << why;
  }
}

TEST(DebArchive, RefusesPathsThroughTheirOwnLinksAndFiles) {
  auto files = tweakFiles();
  files.push_back({"./Library/Inner", 'l', "MobileSubstrate"});
  files.push_back({"./Library/Inner/Evil.dylib", 'f', "x"});
  // A later entry under a path that an earlier entry made a link is refused, even though the
  // link's target is a folder.
  EXPECT_TRUE(has(dataRefusal(files), "inside \"Library/Inner\", which the package makes a file"));
  files = tweakFiles();
  files.push_back({"./Library/MobileSubstrate", 'l', "PreferenceLoader"});
  // A path that already appeared as a folder cannot appear again as a link.
  EXPECT_TRUE(has(dataRefusal(files), "\"./Library/MobileSubstrate\" twice"));
  // This is the reverse order: the file "a/b" comes first, then "a" is made a link, which would
  // redirect it.
  files = {{"./Library/", 'd'}, {"./Library/a/b", 'f', "x"}, {"./Library/a", 'l', "c"}};
  EXPECT_TRUE(has(dataRefusal(files), "where the package already put \"Library/a/b\""));
}

TEST(DebArchive, RefusesHardLinksAndDeviceFiles) {
  auto files = tweakFiles();
  files.push_back(
      {"./Library/Hard", 'h', "./Library/MobileSubstrate/DynamicLibraries/Tweak.dylib"});
  // A hard link is refused even when its target is a file of the same package.
  EXPECT_TRUE(has(dataRefusal(files), "a hard link"));
  files = tweakFiles();
  files.push_back({"./Library/tty", 'c', ""});
  EXPECT_TRUE(has(dataRefusal(files), "a device file, pipe or socket"));
}

// The hostile corpus: sizes past the limits, real and claimed.
TEST(DebArchive, RefusesAHugeMember) {
  DebRules rules;
  // With a 1 MiB limit, a file one byte over it is refused.
  rules.maxFileBytes = 1u << 20;
  auto files = tweakFiles();
  files.push_back({"./Library/Huge", 'f', std::string((1u << 20) + 1, '\0')});
  std::string why = dataRefusal(files, rules);
  EXPECT_TRUE(has(why, "\"./Library/Huge\", larger than the 1 MiB this phone takes for one file"))
      << why;
  rules.maxFileBytes = 1u << 20;
  rules.maxDataBytes = 1u << 20;
  files = tweakFiles();
  // 600 KiB twice is 1200 KiB. Each file is under the 1 MiB per-file limit, but together they
  // exceed maxDataBytes.
  files.push_back({"./Library/Half1", 'f', std::string(600 << 10, 'a')});
  files.push_back({"./Library/Half2", 'f', std::string(600 << 10, 'b')});
  EXPECT_TRUE(has(dataRefusal(files, rules), "unpacks to more than the 1 MiB"));
}

TEST(DebArchive, RefusesAMemberThatClaimsMoreThanItHolds) {
  // 8 GiB claimed by a header a few bytes long: refused from the header, nothing allocated.
  std::string data = testing::tarClaiming("./Library/Huge", "tiny", 077777777777ull);
  std::string deb = arArchive({{"debian-binary", "2.0\n"},
                               {"control.tar.gz", tarArchive({{"./control", 'f', controlFile()}})},
                               {"data.tar", data}});
  std::string why = refusal(deb);
  EXPECT_TRUE(has(why, "larger than the 128 MiB")) << why;
  // A folder whose header claims 8 GiB: a folder holds no data, none is unpacked or skipped.
  data = testing::tarClaiming("./Library/Folder/", "", 077777777777ull, '5');
  deb = arArchive({{"debian-binary", "2.0\n"},
                   {"control.tar.gz", tarArchive({{"./control", 'f', controlFile()}})},
                   {"data.tar", data}});
  DebRead folder = readDebBytes(deb);
  ASSERT_TRUE(folder.package) << folder.error;
  // Only the folder appears, since this data.tar holds no other entry.
  ASSERT_EQ(folder.package->entries.size(), 1u);
  EXPECT_EQ(folder.package->entries[0].kind, EntryKind::Folder);
  EXPECT_EQ(folder.package->entries[0].data, "");
  // Claimed within the limit but not there: cut short.
  data = testing::tarClaiming("./Library/Short", "tiny", 4096);
  deb = arArchive({{"debian-binary", "2.0\n"},
                   {"control.tar.gz", tarArchive({{"./control", 'f', controlFile()}})},
                   {"data.tar", data}});
  why = refusal(deb);
  EXPECT_TRUE(has(why, "damaged or cut short")) << why;
}

TEST(DebArchive, RefusesTooManyEntriesAndTooLargeAPackage) {
  DebRules rules;
  rules.maxEntries = 20;
  auto files = tweakFiles();
  // Thirty extra files on top of the tweak's entries pass the limit of 20.
  for (int i = 0; i < 30; ++i) files.push_back({"./Library/f" + std::to_string(i), 'f', "x"});
  EXPECT_TRUE(has(dataRefusal(files, rules), "more than 20 entries"));
  // Rules are reset to the defaults, so only maxPackageBytes applies to the next case.
  rules = DebRules();
  rules.maxPackageBytes = 100;
  // The whole .deb is well over 100 bytes, so it is refused on its size before anything else.
  EXPECT_TRUE(has(refusal(debOf(controlFile(), tweakFiles()), rules), "more than the 100 bytes"));
}

TEST(DebArchive, ReadsAFileFromDiskAndSaysWhyItCannot) {
  DebRead read = readDeb("/nonexistent/package.deb");
  EXPECT_FALSE(read.package);
  // The reason names the path that could not be read.
  EXPECT_TRUE(has(read.error, "cannot read /nonexistent/package.deb"));
}

}  // namespace
}  // namespace platform::packages
