// Showing untrusted text to a person: escapes, cuts, counts.

#include "sim/phone/shown_text.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(ShownText, DisplayTextEscapesWhatATerminalWouldActOn) {
  // Each pair is an input and its expected output under the default limit; every input is shorter
  // than that limit, so nothing is cut.
  const std::pair<std::string, std::string> cases[] = {
      {"plain words, \"quotes\" and \\", "plain words, \"quotes\" and \\"},
      {"tab\there\r\n", "tab\\there\\r\\n"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0bell\a del\x7f", 14), "nul\\x00bell\\x07 del\\x7f"},
      {"caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},  // UTF-8 stays as it is
      {"\xC2\x9B"
       "2J",
       "\\u009b2J"},  // C1 control sequence start
      {"abc\xE2\x80\xAE"
       "fed",
       "abc\\u202efed"},                             // right-to-left override
      {"bad \xFF\xC3 end", "bad \\xff\\xc3 end"},    // not UTF-8
      {"\xC0\xAF overlong", "\\xc0\\xaf overlong"},  // overlong encoding of '/'
      {"\xED\xA0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
  };
  // Streaming the expected text names the failing case.
  for (const auto& [text, shown] : cases) EXPECT_EQ(displayText(text), shown) << shown;
}

TEST(ShownText, DisplayTextCutsTheMiddleOfLongText) {
  std::string text = "start " + std::string(1000, 'x') + " end";
  std::string shown = displayText(text, 60);
  // The text is 1010 bytes; a limit of 60 keeps a 40-byte head (60*2/3) and a 20-byte tail. That
  // gives 34 x's after "start " and 16 before " end", and cuts 1010-40-20 = 950 bytes.
  EXPECT_EQ(shown,
            "start " + std::string(34, 'x') + "…[950 bytes cut]…" + std::string(16, 'x') + " end");
  // The cut starts only above the limit.
  EXPECT_EQ(displayText(std::string(60, 'y'), 60), std::string(60, 'y')) << "at the limit: whole";
  // A cut never splits a character: "é" is two bytes.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  // A limit of 31 puts headEnd at 20, a lead byte, where it stays. tailStart starts at 200-11 =
  // 189, a continuation byte, and moves on to 190.
  shown = displayText(accents, 31);
  EXPECT_EQ(shown.find("\\x"), std::string::npos) << shown;
  // rfind at position 0 checks that the shown text begins with whole characters.
  EXPECT_EQ(shown.rfind("\xC3\xA9\xC3\xA9", 0), 0u);
}

TEST(ShownText, CountsReadAsNumbersWithSeparators) {
  EXPECT_EQ(withThousands(0), "0");
  EXPECT_EQ(withThousands(999), "999");
  EXPECT_EQ(withThousands(26395), "26,395");
  EXPECT_EQ(withThousands(1234567), "1,234,567");
  EXPECT_EQ(countOf(1, "command", "commands"), "1 command");
  EXPECT_EQ(countOf(0, "command", "commands"), "0 commands");
  EXPECT_EQ(countOf(1500, "error", "errors"), "1,500 errors");
  EXPECT_EQ(moreErrorsLine(1), "… and 1 more error");
  EXPECT_EQ(moreErrorsLine(26395), "… and 26,395 more errors");
}

}  // namespace
}  // namespace sim
