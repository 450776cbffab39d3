// The scenario language: what a file may say, the errors that stop it before it runs, and its
// literals.

#include "sim/language/scenario.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sim/language/apns_payload.h"
#include "sim/language/command_family.h"
#include "sim/language/scenario_source.h"
#include "sim/language/scenario_values.h"

namespace sim {
namespace {

using platform::plist::Value;

TEST(ScenarioParse, ReportsEveryBadLineWithFileAndLine) {
  const std::string text =
      "# a comment\n"
      "boot\n"
      "jump\n"
      "wait\n"
      "wait 5 seconds\n"
      "wait 5x\n"
      "wait -1s\n"
      "settings enabled\n"
      "settings enabled=maybe\n"
      "expect flag nosuch true\n"
      "expect flag enabled perhaps\n"
      "expect count keptItems many\n"
      "write-file relative.plist \"x\"\n"
      "echo \"unclosed\n"
      "post carrier-pigeon name\n"
      "lock now\n"
      "wait 5\n"
      "wait 99999999999999h\n";
  ParsedScenario parsed = parseScenario(text, "s.scenario");
  // Each entry is only the start of its message, so the parser may add a hint after it, such as
  // the usage form or the accepted units.
  const char* expected[] = {
      "s.scenario:3: unknown command \"jump\"",
      "s.scenario:4: missing argument; usage: wait DURATION",
      "s.scenario:5: too many arguments; usage: wait DURATION",
      "s.scenario:6: duration \"5x\" has an unknown unit \"x\"",
      "s.scenario:7: bad duration \"-1s\"",
      "s.scenario:8: \"enabled\" must be KEY=VALUE",
      "s.scenario:9: \"maybe\" is not a value",
      "s.scenario:10: unknown flag \"nosuch\"",
      "s.scenario:11: \"perhaps\" must be true or false",
      "s.scenario:12: \"many\" must be a whole number",
      "s.scenario:13: \"relative.plist\" must be an absolute device path",
      "s.scenario:14: a quoted text is not closed",
      "s.scenario:15: \"carrier-pigeon\" must be darwin or distributed",
      "s.scenario:16: too many arguments; usage: lock",
      "s.scenario:17: duration \"5\" has no unit",
      "s.scenario:18: duration \"99999999999999h\" is too long",
  };
  // Printing the whole list on a size mismatch shows which line gained or lost an error.
  ASSERT_EQ(parsed.errors.size(), std::size(expected)) << ::testing::PrintToString(parsed.errors);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // rfind from position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(parsed.errors[i].rfind(expected[i], 0), 0u) << parsed.errors[i];
  }
  // Lines with errors are not kept as commands, so only boot remains, and its line number 2 counts
  // the comment line above it.
  ASSERT_EQ(parsed.commands.size(), 1u);
  EXPECT_EQ(parsed.commands[0].name, "boot");
  EXPECT_EQ(parsed.commands[0].line, 2);
}

// These errors depend on earlier lines: an ID must have been published above, Notification Center
// must be shown and not since put away, and the lock screen must not have been left by an unlock.
// The checker therefore follows the file's state from top to bottom.
TEST(ScenarioParse, LockScreenLinesAreCheckedAgainstTheWholeFile) {
  const std::string text =
      "boot\n"
      "publish m1 com.apple.MobileSMS title=Hi date=2026-12-09T08:05\n"
      "publish m1 com.apple.MobileSMS title=Hi date=2026-12-09T09:00\n"
      "publish m1 com.apple.MobileSMS title=Other\n"
      "publish m2 com.apple.MobileSMS date=2026-13-01T08:00\n"
      "publish m3 com.apple.MobileSMS date=tomorrow\n"
      "publish m4 title=NoApp\n"
      "publish m5 com.apple.MobileSMS colour=red\n"
      "withdraw nosuch\n"
      "expect lockscreen m1 typo\n"
      "open nc m1\n"
      "nc show\n"
      "nc show\n"
      "open nc m1\n"
      "nc hide\n"
      "unlock\n"
      "open lockscreen m1\n"
      "lock\n"
      "open lockscreen m1\n"
      "open home m1\n"
      "show lockscreen now\n"
      "expect played\n"
      "swipe nc typo1\n"
      "long-press typo2\n"
      "expect marker typo3 true\n"
      "expect reminder typo4 absent\n"
      "publish m9 com.example.Nowhere\n";
  ParsedScenario parsed = parseScenario(text, "l.scenario");
  const char* expected[] = {
      "l.scenario:4: bulletin m1 was published with other contents on line 2",
      "l.scenario:5: bad date \"2026-13-01T08:00\"",
      "l.scenario:6: bad date \"tomorrow\"",
      "l.scenario:7: \"title=NoApp\" must be an application's bundle identifier",
      "l.scenario:8: \"colour=red\" must be title=T",
      "l.scenario:9: unknown bulletin ID \"nosuch\"",
      "l.scenario:10: unknown bulletin ID \"typo\"",
      "l.scenario:11: Notification Center is not shown here",
      "l.scenario:13: Notification Center is already shown",
      "l.scenario:15: Notification Center is not shown here",
      "l.scenario:17: the lock screen is not shown here",
      "l.scenario:20: \"home\" must be lockscreen or nc",
      "l.scenario:21: usage: show lockscreen",
      "l.scenario:22: usage: expect played ID",
      "l.scenario:23: unknown bulletin ID \"typo1\"",
      "l.scenario:24: unknown bulletin ID \"typo2\"",
      "l.scenario:25: unknown bulletin ID \"typo3\"",
      "l.scenario:26: unknown bulletin ID \"typo4\"",
      ("l.scenario:27: no application com.example.Nowhere is installed to publish it; "
       "installed: com.apple.AppStore, com.apple.calculator"),
  };
  // The last entry shows that publishing for a bundle identifier the phone lacks is refused at
  // parse time, with the installed applications named.
  ASSERT_EQ(parsed.errors.size(), std::size(expected)) << ::testing::PrintToString(parsed.errors);
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(parsed.errors[i].rfind(expected[i], 0), 0u) << parsed.errors[i];
}

// These failures come from what the phone does when run, so the parse accepts the file and only
// running finds them.
TEST(ScenarioRun, WhatOnlyRunningShowsFailsTheCommand) {
  PhoneOptions options;
  options.extension = TARROW8_EXTENSION;
  Phone phone(options);
  std::ostringstream out;
  ScenarioRunner runner(phone, out, "r.scenario");
  // A respring request the checker cannot follow puts Notification Center away; the row opened
  // was withdrawn; the second publish of m1 goes out at the prompt, where no whole file is seen.
  ParsedScenario parsed = parseScenario(
      "settings enabled=true\nboot\npublish m1 com.apple.MobileSMS\nnc show\n"
      "post distributed net.vornel.tarrow8/respring\nopen nc m1\nwithdraw m1\n"
      "open lockscreen m1\nwithdraw m1\n",
      "r.scenario");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  EXPECT_EQ(runner.runAll(parsed.commands), 4);
  std::vector<std::string> errors;
  // parseLine checks one line with no earlier lines known, so the conflicting republish of m1
  // passes parsing and is caught only by the runner against the phone's state.
  auto again = parseLine("publish m1 com.apple.MobileSMS title=changed", "input", 10, errors);
  ASSERT_TRUE(again.has_value());
  // The reason is printed under the line number given to parseLine, 10, which the loop below looks
  // for.
  EXPECT_FALSE(runner.run(*again));
  for (const char* text : {
           "r.scenario:6: Notification Center is not shown (use nc show)",
           "r.scenario:7: no application has bulletin m1 published",
           "r.scenario:8: the lock screen shows no bulletin m1",
           "r.scenario:9: no application has bulletin m1 published",
           "r.scenario:10: bulletin m1 was published before with other contents",
       }) {
    // Failure reasons go into the transcript stream as "FILE:LINE: text", so they are looked for
    // there.
    EXPECT_NE(out.str().find(text), std::string::npos) << text << "\n" << out.str();
  }
}

// Text that could upset a terminal or flood the output comes out harmless: escape bytes are
// spelled out, megabyte-long words are cut, and after kMaxListedErrors entries only the count
// grows.
TEST(ScenarioParse, ShowsBadTextSafelyAndStopsListingAfterTwenty) {
  // The byte-order mark is stripped before words are split, so the first command is boot and not
  // three extra bytes followed by boot.
  std::string text =
      "\xEF\xBB\xBF"
      "boot\n";             // a byte-order mark before the first command
  text += "jump\x1b[2J\n";  // an escape sequence that clears the screen
  // The unclosed-quote message quotes nothing from its line, so a million bytes of it add nothing
  // to the error.
  text += "echo \"" + std::string(1'000'000, 'x') + "\n";  // an unclosed quote on a long line
  // This word is quoted in its message, so it is cut there, keeping its start and the unit hint
  // after the cut.
  text += "wait " + std::string(1'000'000, '7') + "x\n";
  for (int i = 0; i < 30; ++i) text += "nosuch\n";
  ParsedScenario parsed = parseScenario(text, "s.scenario");
  ASSERT_EQ(parsed.commands.size(), 1u);
  EXPECT_EQ(parsed.commands[0].name, "boot") << "the mark is not part of the first word";
  // The count is 1 + 1 + 1 + 30 = 33, even though the list stops at kMaxListedErrors.
  EXPECT_EQ(parsed.errorCount, 33u);
  ASSERT_EQ(parsed.errors.size(), kMaxListedErrors);
  // The escape byte appears as the four characters \x1b, so printing this error cannot clear the
  // screen.
  EXPECT_EQ(parsed.errors[0],
            "s.scenario:2: unknown command \"jump\\x1b[2J\" (tarrow8-sim --commands "
            "lists them)");
  EXPECT_EQ(parsed.errors[1], "s.scenario:3: a quoted text is not closed (add the closing \")");
  const std::string& longLine = parsed.errors[2];
  // A million-byte word gives a message of at most kMaxShownBytes plus 40 bytes, with a marker
  // counting the bytes cut.
  EXPECT_LE(longLine.size(), kMaxShownBytes + 40) << "a long word is cut, not repeated";
  EXPECT_EQ(longLine.rfind("s.scenario:4: duration \"7777", 0), 0u) << longLine;
  EXPECT_NE(longLine.find(" bytes cut]…"), std::string::npos) << longLine;
  EXPECT_NE(longLine.find("has an unknown unit \"x\": use ns, us, ms, s, m or h"),
            std::string::npos)
      << "the hint at the end survives the cut: " << longLine;
}

// Binary content is refused as a whole before any line is parsed, so the valid boot at its start
// gives no command, and the error names the file with no line number.
TEST(ScenarioParse, RefusesBinaryTextWithOneError) {
  // The length 17 is passed explicitly because the text holds NUL bytes, which would end a plain C
  // string early.
  std::string binary(
      "boot\n\x7f"
      "ELF\x02\x01\x01\0\0\0\0\n",
      17);
  ParsedScenario parsed = parseScenario(binary, "a.out");
  EXPECT_TRUE(parsed.commands.empty());
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errorCount, 1u);
  EXPECT_EQ(parsed.errors[0].rfind("a.out: this looks like a binary file, not a scenario", 0), 0u)
      << parsed.errors[0];
}

// Each form of a command is indented two spaces and its description four. Every name commandNames
// returns has help, and an unknown name gets none.
TEST(ScenarioParse, HelpShowsEachFormOfOneCommand) {
  auto post = commandHelp("post");
  ASSERT_TRUE(post.has_value());
  EXPECT_EQ(*post,
            "  post darwin NAME\n"
            "  post distributed NAME [KEY=VALUE...]\n"
            "    post a Darwin notification, or a distributed one with string user info\n");
  auto expect = commandHelp("expect");
  ASSERT_TRUE(expect.has_value());
  EXPECT_NE(expect->find("  expect launches N"), std::string::npos) << *expect;
  EXPECT_NE(expect->find("  expect log \"TEXT\""), std::string::npos) << *expect;
  EXPECT_FALSE(commandHelp("jump").has_value());
  auto names = commandNames();
  // The summary's order begins with boot.
  EXPECT_EQ(names.front(), "boot");
  for (const auto& name : names) EXPECT_TRUE(commandHelp(name).has_value()) << name;
}

// A duration is one or more number-and-unit pieces, with units in falling order from h down to ns
// and each used at most once. 9m58s is 9 × 60 + 58 = 598 seconds, while 1s2m, 1m1m and 1h30 are
// refused.
TEST(ScenarioValues, DurationsNeedAUnit) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"250ms", 0.25},         {"5s", 5.0},
      {"1.5s", 1.5},           {"2m", 120.0},
      {"1h", 3600.0},          {"100ns", 1e-7},
      {"5", std::nullopt},     {"s", std::nullopt},
      {"1..2s", std::nullopt}, {".5s", std::nullopt},
      {"5sec", std::nullopt},  {"", std::nullopt},
      {"1h30m", 5400.0},       {"9m58s", 598.0},
      {"2m500ms", 120.5},      {"1m1.5s", 61.5},
      {"1s2m", std::nullopt},  {"1m1m", std::nullopt},
      {"1h30", std::nullopt},  {"1hm", std::nullopt},
  };
  // A bare number, a bare unit, a leading dot, an unknown unit such as sec, and the empty text all
  // give nothing.
  for (const auto& [text, seconds] : cases) {
    auto parsed = parseDuration(text);
    ASSERT_EQ(parsed.has_value(), seconds.has_value()) << text;
    // EXPECT_DOUBLE_EQ allows for rounding, as in 100ns, which binary floating point holds only
    // approximately.
    if (seconds) EXPECT_DOUBLE_EQ(*parsed, *seconds) << text;
  }
}

TEST(ScenarioValues, AnyDateAFileCanHoldIsShownFaithfully) {
  // A binary property list holds any finite number of seconds; beyond the years 0000..9999 the
  // date has no calendar text and is shown as its seconds.
  const std::pair<double, const char*> cases[] = {
      {60, "date:2001-01-01T00:01:00Z"},
      {-978307200.5, "date:1969-12-31T23:59:59Z"},
      {-1e300, "date:(-1e+300 seconds from 2001-01-01T00:00:00Z)"},
      {1e300, "date:(1e+300 seconds from 2001-01-01T00:00:00Z)"},
  };
  // Half a second before a whole second prints as the earlier second, so fractions are dropped
  // toward the past. Magnitudes like 1e300 print as raw seconds from the reference instant.
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(formatValue(Value(platform::plist::Date{seconds})), text) << seconds;
}

// Bare literals take their type from their spelling: true and NO are booleans, whole numbers are
// integers and 0.5 is a real. The string:, data: and date: prefixes choose the type outright, and
// array gives an empty array.
TEST(ScenarioValues, LiteralsBecomePropertyListValues) {
  const std::pair<const char*, Value> cases[] = {
      {"true", Value(true)},
      {"NO", Value(false)},
      {"42", Value(42)},
      {"-7", Value(-7)},
      {"0.5", Value(0.5)},
      {"string:YES", Value("YES")},
      {"data:00ff", Value(platform::plist::Data{0x00, 0xff})},
      {"date:2001-01-01T00:01:00Z", Value(platform::plist::Date{60})},
      {"array", Value(platform::plist::Array{})},
  };
  for (const auto& [text, value] : cases) {
    auto parsed = parseValue(text, false, nullptr);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, value) << text;
    // Each value is printed with formatValue, split as a scenario line would be, and read again.
    // It must come back as exactly one word equal to the original, quoted or not as it was
    // printed.
    auto written = splitWords(formatValue(value), nullptr);
    ASSERT_TRUE(written && written->size() == 1) << formatValue(value);
    const Word& word = written->front();
    EXPECT_EQ(*parseValue(word.text, word.quoteAt != std::string::npos, nullptr), value)
        << "round trip of " << text;
  }
  // Quoting turns off type guessing, so a quoted 42 stays the text and does not become the
  // integer.
  EXPECT_EQ(*parseValue("42", true, nullptr), Value("42")) << "quoted text stays text";
  std::string error;
  // An invalid hex digit, a day its month does not have, and an integer beyond 64 bits are all
  // refused, and the last message names the 64-bit limit.
  EXPECT_FALSE(parseValue("data:0g", false, &error));
  EXPECT_FALSE(parseValue("date:2026-02-30T00:00:00Z", false, &error));
  EXPECT_FALSE(parseValue("99999999999999999999", false, &error));
  EXPECT_NE(error.find("64 bits"), std::string::npos);
}

// Inside quotes, \", \n and \x41 become the characters they escape. A quote may start in the
// middle of a word, as in key="two words", and a # outside quotes ends the line.
TEST(ScenarioValues, QuotedWordsKeepTheirEscapes) {
  std::string error;
  auto words = splitWords(R"(write-file /x "a\"b\n\x41" key="two words" # comment)", &error);
  ASSERT_TRUE(words.has_value()) << error;
  ASSERT_EQ(words->size(), 4u);
  EXPECT_EQ((*words)[2].text, "a\"b\nA");
  EXPECT_EQ((*words)[3].text, "key=two words");
  // quoteAt is 4, the length of key= ahead of the quote; elsewhere a quoteAt other than npos is
  // what marks a word as quoted.
  EXPECT_EQ((*words)[3].quoteAt, 4u);
  // An escape the language does not know, such as \q, fails the whole line.
  EXPECT_FALSE(splitWords(R"(echo "bad \q")", &error));
}

// Six commands give three failures: lock before the first boot, the flag that is false, and the
// second boot. The expectations that hold each print an "ok:" line instead.
TEST(ScenarioRun, FailedExpectationsAreCountedAndNamed) {
  PhoneOptions options;
  options.extension = TARROW8_EXTENSION;
  Phone phone(options);
  std::ostringstream out;
  ScenarioRunner runner(phone, out, "t.scenario");
  ParsedScenario parsed = parseScenario(
      "lock\nboot\nexpect flag enabled true\nexpect launches 1\nboot\nexpect setting enabled "
      "absent\n",
      "t.scenario");
  ASSERT_TRUE(parsed.errors.empty());
  EXPECT_EQ(runner.runAll(parsed.commands), 3);
  std::string transcript = out.str();
  EXPECT_NE(
      transcript.find("t.scenario:1: SpringBoard is not running: put `boot` before this line"),
      std::string::npos);
  EXPECT_NE(transcript.find("t.scenario:3: expected flag enabled true, but it is false"),
            std::string::npos);
  EXPECT_NE(transcript.find("ok: launches 1"), std::string::npos);
  EXPECT_NE(transcript.find("t.scenario:5: SpringBoard is already running"), std::string::npos);
  EXPECT_NE(transcript.find("ok: setting enabled absent"), std::string::npos);
}

// Each command is stamped with a line ending in "] " and the command itself, and what it did is
// indented four spaces below the stamp.
TEST(ScenarioRun, TheTranscriptSaysWhatEachCommandDid) {
  PhoneOptions options;
  options.extension = TARROW8_EXTENSION;
  Phone phone(options);
  std::ostringstream out;
  ScenarioRunner runner(phone, out, "t.scenario");
  // 5 << 20 is 5 MiB, over the 4 MiB the reader accepts, so the settings write only prints a
  // warning that the file cannot be read back.
  const std::string oversized(5 << 20, 'x');  // past the reader's 4 MiB cap
  ParsedScenario parsed = parseScenario(
      "show log\nboot\nshow settings\nlock\nwake\nwrite-file /var/mobile/note \"hi\\n\"\n"
      "expect launches 3\nsettings big=\"" +
          oversized + "\"\necho \"\x1b[31mred\"\n",
      "t.scenario");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  // The single failure is expect launches 3 after one boot; the oversized setting warns but does
  // not fail.
  EXPECT_EQ(runner.runAll(parsed.commands), 1);
  const std::pair<const char*, const char*> said[] = {
      {"show log", "] show log\n    (empty)\n"},
      {"show settings", "    loaded settings: {} (no keys)\n"},
      {"wake", "] wake\n    display on; device locked\n"},
      {"write-file", "    wrote 3 bytes to /var/mobile/note\n"},
      {"expect launches", "expected launches 3, but SpringBoard was launched once\n"},
      {"settings",
       "    warning: the extension cannot read the file written: "
       "/var/mobile/Library/Preferences/net.vornel.tarrow8.plist: file is "},
      {"echo's stamp", "] echo \"\\x1b[31mred\"\n"},
  };
  for (const auto& [command, text] : said) {
    EXPECT_NE(out.str().find(text), std::string::npos) << command << ":\n"
                                                       << out.str().substr(0, 2000);
  }
  // Neither the stamp nor the warning prints the 5 MiB value whole.
  EXPECT_LT(out.str().size(), 4000u) << "the oversized value is not printed whole";
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// A comment may follow a command. A # followed by digits is a button index, so #2 is an argument,
// while #two starts a comment, and a quoted "#2" is kept as text.
TEST(ScenarioParse, IndexesPayloadsAndTheNewExpectationsAreChecked) {
  const std::string text =
      "boot # a comment after a command\n"
      "# #1 a comment that starts with an index\n"
      "tap #2\n"
      "tap \"#2\"\n"
      "tap #two\n"
      "tap #1234567\n"
      "publish p1 com.apple.MobileSMS payload=/nonexistent/push.apns\n"
      "publish p2 com.apple.MobileSMS payload=\n"
      "expect reminder p1 2026-12-09T08:30:61\n"
      "expect picker tomorrow\n"
      "expect actions home p1\n"
      "expect nc-shown maybe\n"
      "expect sound p1\n"
      "expect log \"x\" \"absent\"\n"
      "expect sound typo none\n";
  // Payload files are read while parsing, so a missing one is an error before anything runs,
  // worded with the system's reason.
  ParsedScenario parsed = parseScenario(text, "n.scenario");
  const char* expected[] = {
      "n.scenario:5: missing argument; usage: tap TITLE|#N",  // "#t..." starts a comment
      "n.scenario:6: \"#1234567\" must be #N, a button's index such as #0",
      "n.scenario:7: cannot read payload file /nonexistent/push.apns: No such file or directory",
      "n.scenario:8: payload= needs a file",
      "n.scenario:9: bad date \"2026-12-09T08:30:61\"",
      "n.scenario:10: bad date \"tomorrow\"",
      "n.scenario:11: usage: expect actions lockscreen|nc ID [TITLE...]",
      "n.scenario:12: \"maybe\" must be true or false",
      "n.scenario:13: usage: expect sound ID NAME|none",
      "n.scenario:14: usage: expect log \"TEXT\" [absent]",
      "n.scenario:15: unknown bulletin ID \"typo\"",
  };
  ASSERT_EQ(parsed.errors.size(), std::size(expected)) << ::testing::PrintToString(parsed.errors);
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(parsed.errors[i].rfind(expected[i], 0), 0u) << parsed.errors[i];
  // The commands kept are boot, tap #2 and the quoted tap "#2". unquote on the quoted one gives #2
  // together with true, which tells it apart from the bare index.
  ASSERT_GE(parsed.commands.size(), 3u);
  EXPECT_EQ(parsed.commands[0].args.size(), 0u) << "the comment after boot is not an argument";
  EXPECT_EQ(parsed.commands[1].args, std::vector<std::string>{"#2"});
  EXPECT_EQ(unquote(parsed.commands[2].args[0]), (std::pair<std::string, bool>{"#2", true}));
}

// A push payload's JSON is read from its aps dictionary. The alert is either a dictionary of
// title, subtitle and body or a plain string taken as the body, and the sound is a name or a
// dictionary holding one. Other top-level keys are ignored, and an empty aps reads as an empty
// payload.
TEST(ApnsPayload, TheAlertAndTheSoundAreReadInEachOfTheirForms) {
  struct Case {
    const char* json;
    std::optional<ApnsPayload> read;  // nothing: refused
    const char* error = "";
  };
  const Case cases[] = {
      {R"({"aps":{"alert":{"title":"T","subtitle":"S","body":"B"},"sound":"ding"}})",
       ApnsPayload{"T", "S", "B", "ding"}},
      {R"({"aps":{"alert":"Just a body","sound":{"name":"chime","critical":1}}})",
       ApnsPayload{"", "", "Just a body", "chime"}},
      {R"({"aps":{}, "Simulator Target Bundle":"com.apple.MobileSMS"})", ApnsPayload{}},
      {R"({"aps":{"alert":{"title":7}}})", std::nullopt, "aps.alert.title must be a string"},
      {R"({"aps":{"alert":[1]}})", std::nullopt, "aps.alert must be a string or a dictionary"},
      {R"({"aps":{"sound":3}})", std::nullopt, "aps.sound must be a string"},
      {R"({"alert":"no aps"})", std::nullopt, "has no \"aps\" dictionary"},
      {R"([1,2])", std::nullopt, "has no \"aps\" dictionary"},
      {"{\"aps\":", std::nullopt, "is not JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto read = parseApnsPayload(c.json, &error);
    // A refused case must give exactly the message listed, which names the key path of the wrong
    // type.
    ASSERT_EQ(read.has_value(), c.read.has_value()) << c.json << ": " << error;
    if (!read) {
      EXPECT_EQ(error, c.error) << c.json;
      continue;
    }
    // The four fields are compared one by one; in the second case, sound is the name read from the
    // sound dictionary.
    EXPECT_EQ(read->title, c.read->title) << c.json;
    EXPECT_EQ(read->subtitle, c.read->subtitle) << c.json;
    EXPECT_EQ(read->message, c.read->message) << c.json;
    EXPECT_EQ(read->sound, c.read->sound) << c.json;
  }
}

}  // namespace
}  // namespace sim
