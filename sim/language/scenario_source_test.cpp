// Reading scenario files: binary files, byte-order marks, files that cannot be read.

#include "sim/language/scenario_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sim {
namespace {

namespace fs = std::filesystem;

TEST(ScenarioSource, BinaryFilesAreToldFromText) {
  EXPECT_FALSE(looksBinary(""));
  // Tab, CRLF and form feed are all whitespace that text uses, so none of them counts as a control
  // byte.
  EXPECT_FALSE(looksBinary("boot\r\nwait 5s\t# tabs, CRLF\f\n"));
  // This line is 20 bytes with two escape bytes, and 2 × 10 is not more than 20, so it stays text.
  EXPECT_FALSE(looksBinary("echo \"\x1b[1mbold\x1b[0m\"\n")) << "a few escapes in text";
  EXPECT_TRUE(looksBinary(std::string("boot\n\0", 6))) << "a NUL byte";
  // Of these 15 bytes, 6 are control bytes, and 60 > 15.
  EXPECT_TRUE(looksBinary("\x01\x02\x03\x04 abcdefgh\x05\x06")) << "mostly control bytes";
  // Only the first 8 KiB are looked at.
  EXPECT_FALSE(looksBinary(std::string(8192, 'a') + std::string(1, '\0')));
}

TEST(ScenarioSource, AByteOrderMarkIsSkipped) {
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF"
                                 "boot\n"),
            "boot\n");
  EXPECT_EQ(withoutByteOrderMark("boot\n"), "boot\n");
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB") << "half a mark is text";
}

TEST(ScenarioSource, FilesThatCannotBeReadSayWhy) {
  // The process id in the name keeps concurrent runs of this test out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("tarrow8-source-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "ok.scenario", std::ios::binary) << "boot\n";
  // Each path fails at a different step: the folder passes open and is refused by the directory
  // check, and the other two fail at open with ENOENT and ENOTDIR.
  const std::pair<fs::path, std::string> failures[] = {
      {folder, "Is a directory"},
      {folder / "missing.scenario", "No such file or directory"},
      {folder / "ok.scenario" / "below", "Not a directory"},
  };
  for (const auto& [path, reason] : failures) {
    ScenarioSource source = readScenarioFile(path.string());
    EXPECT_FALSE(source.text.has_value()) << path;
    EXPECT_EQ(source.error, reason) << path;
  }
  ScenarioSource ok = readScenarioFile((folder / "ok.scenario").string());
  EXPECT_EQ(ok.text, "boot\n");
  EXPECT_EQ(ok.error, "");
  // /dev/null reads zero bytes at once, so its text is present but empty, unlike the failures
  // above, which have no text at all.
  ScenarioSource empty = readScenarioFile("/dev/null");
  EXPECT_EQ(empty.text, "") << "a device with nothing in it reads as empty text";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace sim
