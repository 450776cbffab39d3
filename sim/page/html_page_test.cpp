// The page of a run, read back as a browser reads it: valid HTML, one step per command, a
// phone only where the screen changed, every row, button and title the transcript shows for a
// step named in the drawing that shows its screen, markup from a scenario shown as text, and the
// transcript unchanged; the page's file refused before a run when it cannot be written.

#include "sim/page/html_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/language/scenario.h"
#include "sim/language/tour.h"
#include "sim/page/page_test_support.h"

namespace sim::testing {
namespace {

namespace fs = std::filesystem;

// The tour's page: valid HTML, one step per command, and a phone only where the screen
// changed: every other step links to the phone of the nearest step before it that has one.
TEST_F(HtmlPageTest, TheToursPageDrawsAPhoneOnlyWhereTheScreenChanged) {
  std::string html = runWithPage(tourScenario(), "tour");
  ASSERT_EQ(failures_, 0) << out_.str();
  ParsedHtml page(html);
  EXPECT_TRUE(page.hasDoctype());
  EXPECT_EQ(page.errors(), std::vector<std::string>{});
  auto steps = page.withClass("step");
  ASSERT_EQ(steps.size(), commands_);
  std::size_t phones = 0, lastPhone = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(page.withClass("command", steps[i]).size(), 1u);
    std::size_t at = shownAt(page, steps, i);
    if (at == i) {
      ++phones;
      EXPECT_EQ(page.withClass("screen", steps[i]).size(), 1u) << ParsedHtml::text(steps[i]);
      if (i > 0) {
        EXPECT_NE(page.source(shownDevice(page, steps, i)),
                  page.source(shownDevice(page, steps, i - 1)))
            << "step " << i + 1 << " draws again the screen step " << i << " left";
      }
      lastPhone = i;
    } else {
      EXPECT_EQ(at, lastPhone) << "step " << i + 1 << " links to step " << at + 1;
      EXPECT_EQ(page.withClass("screen", steps[i]).size(), 0u);
    }
  }
  EXPECT_EQ(shownAt(page, steps, 0), 0u) << "the first step shows its phone";
  EXPECT_GT(phones, 1u);
  EXPECT_LT(phones, steps.size()) << "the tour has steps that leave the screen as it was";
  EXPECT_EQ(ParsedHtml::attribute(page.withTag(GUMBO_TAG_BODY)[0], "data-steps"),
            std::to_string(commands_));
  expectEveryShownThingDrawn(page);
}

// Every screen the actions menu and reminders pass through, with the transcript's `show` forms
// at each, on both kinds of device and in two regions: whatever the text shows, the drawing
// names, with dates and times in the device's locale and time zone.
TEST_F(HtmlPageTest, EveryScreenNamesWhatTheTranscriptShowsForIt) {
  const std::string screens =
      "settings enabled=true\n"
      "boot\n"
      "publish m1 com.apple.MobileSMS title=Anna message=\"Lunch at noon?\" date=2026-12-09T07:50\n"
      "publish e1 com.apple.mobilemail title=Work subtitle=Report message=Agenda "
      "date=2026-12-09T07:55\n"
      "publish n1 com.apple.mobilenotes\n"
      "show lockscreen\n"
      "swipe lockscreen m1\n"
      "show screen\n"
      "tap T\n"
      "show screen\n"
      "tap \"Add Reminder\"\n"
      "show screen\n"
      "pick 2026-12-09T09:00\n"
      "show screen\n"
      "tap Add\n"
      "show lockscreen\n"
      "unlock\n"
      "nc show\n"
      "show nc\n"
      "swipe nc e1\n"
      "show screen\n"
      "tap T\n"
      "tap \"Edit All Reminders\"\n"
      "show screen\n"
      "select 0\n"
      "show screen\n"
      "tap Cancel\n"
      "tap Done\n"
      "show screen\n";
  struct Case {
    const char* device;
    const char* locale;
    const char* timeZone;
    const char* clock;  // the status bar at the start, in the device's region
  };
  const Case cases[] = {
      {"phone", "en_US", "UTC", "8:00\u202fAM"},
      {"pad", "de_DE", "Europe/Berlin", "08:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.locale);
    makePhoneIn(c.locale, c.timeZone);
    out_.str("");
    printed_.clear();
    std::string html = runWithPage(std::string("device ") + c.device + "\n" + screens);
    ASSERT_EQ(failures_, 0) << out_.str();
    ParsedHtml page(html);
    EXPECT_EQ(page.errors(), std::vector<std::string>{});
    auto steps = page.withClass("step");
    ASSERT_EQ(steps.size(), 30u);
    expectEveryShownThingDrawn(page);
    auto devices = page.withClass("device");
    EXPECT_EQ(page.withClass(c.device).size(), devices.size()) << "every phone is a " << c.device;
    auto clock = page.withClass("clock", shownDevice(page, steps, 2));  // booted
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(ParsedHtml::text(clock[0]), c.clock);
    // The sheet and the alert come over a dimmed screen; the reminders window over everything.
    EXPECT_EQ(page.withClass("dimming", shownDevice(page, steps, 9)).size(), 1u)
        << "the sheet's step";
    EXPECT_EQ(page.withClass("date-picker", shownDevice(page, steps, 13)).size(), 1u)
        << "the picked alert";
    EXPECT_EQ(page.withClass("controller-screen", shownDevice(page, steps, 23)).size(), 1u)
        << "the window";
  }
}

// The Settings app's pane and its application lists, as the transcript shows them: every row,
// its key and value, the sections and their applications, the respring prompt; switches drawn
// in their tint, greyed rows greyed, chosen applications checked.
TEST_F(HtmlPageTest, TheSettingsPaneAndItsListsNameWhatTheTranscriptShows) {
  std::string html = runWithPage(
      "boot\nunlock\nsettings-app open\nshow pane\ntoggle enabled\n"
      "toggle mirrorNotificationCenter\nshow screen\ntap No\nshow pane\n"
      "open-list blacklist\nshow list\ncheck com.facebook.Facebook\nshow list\nback\n"
      "settings-app close\n");
  ASSERT_EQ(failures_, 0) << out_.str();
  ParsedHtml page(html);
  EXPECT_EQ(page.errors(), std::vector<std::string>{});
  expectEveryShownThingDrawn(page);
  auto steps = page.withClass("step");
  ASSERT_EQ(steps.size(), 15u);
  auto shown = [&](std::size_t i) { return shownDevice(page, steps, i); };
  // The pane after both switches: the extension's switch on in red, mirroring on in the
  // platform's green, and the rows mirroring takes over greyed.
  auto row = [&](const GumboNode* step, const std::string& key) -> const GumboNode* {
    for (const GumboNode* r : page.withClass("pane-row", step)) {
      if (ParsedHtml::attribute(r, "data-key") == key) return r;
    }
    return nullptr;
  };
  const GumboNode* enabled = row(shown(8), "enabled");
  ASSERT_NE(enabled, nullptr);
  auto switches = page.withClass("switch", enabled);
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_TRUE(ParsedHtml::hasClass(switches[0], "on"));
  EXPECT_EQ(ParsedHtml::attribute(switches[0], "style"), "background:#ff3b30");
  EXPECT_EQ(ParsedHtml::attribute(
                page.withClass("switch", row(shown(8), "mirrorNotificationCenter"))[0], "style"),
            "background:#4cd964");
  EXPECT_TRUE(ParsedHtml::hasClass(row(shown(8), "saveForUnlock"), "greyed"));
  EXPECT_FALSE(ParsedHtml::hasClass(row(shown(3), "saveForUnlock"), "greyed"));
  EXPECT_EQ(page.withClass("alert", shown(6)).size(), 1u) << "the respring prompt";
  std::vector<std::string> checked;
  for (const GumboNode* r : page.withClass("checked", shown(12)))
    checked.push_back(ParsedHtml::attribute(r, "data-application"));
  EXPECT_EQ(checked, std::vector<std::string>{"com.facebook.Facebook"});
  EXPECT_EQ(page.withClass("settings", shown(14)).size(), 0u) << "closed: the home screen";
}

// The reminder dot is what the row's cell shows: there, in the extension's colour, while the
// reminder is pending, and gone once it fired.
TEST_F(HtmlPageTest, TheReminderDotIsDrawnWhereTheCellShowsIt) {
  std::string html = runWithPage(
      "settings enabled=true\nboot\nunlock\nnc show\nnc hide\nlock\n"
      "publish e1 com.apple.mobilemail title=Work message=Agenda\n"
      "publish m1 com.apple.MobileSMS title=Anna message=Lunch\n"
      "swipe lockscreen e1\ntap T\ntap \"Add Reminder\"\npick 2026-12-09T08:30\ntap Add\n"
      "expect marker e1 true\nwait 31m\nexpect marker e1 false\n");
  ASSERT_EQ(failures_, 0) << out_.str();
  ParsedHtml page(html);
  auto steps = page.withClass("step");
  ASSERT_EQ(steps.size(), 16u);
  auto shown = [&](std::size_t i) { return shownDevice(page, steps, i); };
  auto dotsIn = [&](std::size_t step) {
    std::vector<std::string> rows;
    for (const GumboNode* row : page.withClass("row", shown(step))) {
      for (const GumboNode* dot : page.withClass("reminder-dot", row))
        rows.push_back(ParsedHtml::attribute(row, "data-bulletin") + " " +
                       ParsedHtml::attribute(dot, "style"));
    }
    return rows;
  };
  EXPECT_EQ(dotsIn(11), std::vector<std::string>{}) << "before the reminder is added";
  EXPECT_EQ(dotsIn(12), std::vector<std::string>{"e1 left:15.25px;top:30.5px;width:9px;height:9px;"
                                                 "background:rgba(113,162,234,1)"});
  EXPECT_EQ(dotsIn(13), dotsIn(12));
  EXPECT_EQ(dotsIn(14), std::vector<std::string>{}) << "the reminder fired";
}

// Text from a scenario is text on the page: a message holding markup shows its characters and
// makes no element, in the drawing and in the transcript beside it.
TEST_F(HtmlPageTest, MarkupInAScenarioShowsAsText) {
  const std::string markup = "<script>alert(1)</script> & <b>bold</b> \\\"q\\\" 'a'";
  std::string html = runWithPage(
      "settings enabled=true\nboot\n"
      "publish x1 com.apple.MobileSMS title=\"<i>Anna</i>\" message=\"" +
      markup +
      "\"\n"
      "echo \"</pre><img src=x>\"\nswipe lockscreen x1\ntap T\nshow screen\n");
  ASSERT_EQ(failures_, 0) << out_.str();
  ParsedHtml page(html);
  EXPECT_EQ(page.errors(), std::vector<std::string>{});
  EXPECT_EQ(page.withTag(GUMBO_TAG_SCRIPT).size(), 1u) << "only the page's own check";
  EXPECT_EQ(page.withTag(GUMBO_TAG_B).size(), 0u);
  EXPECT_EQ(page.withTag(GUMBO_TAG_I).size(), 0u);
  EXPECT_EQ(page.withTag(GUMBO_TAG_IMG).size(), 0u);
  auto steps = page.withClass("step");
  ASSERT_EQ(steps.size(), 7u);
  auto shown = [&](std::size_t i) { return shownDevice(page, steps, i); };
  std::string message = "<script>alert(1)</script> & <b>bold</b> \"q\" 'a'";
  auto messages = page.withClass("row-message", shown(2));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ParsedHtml::text(messages[0]), message);
  EXPECT_EQ(ParsedHtml::text(page.withClass("title", shown(2))[0]), "<i>Anna</i>");
  EXPECT_NE(ParsedHtml::text(steps[3]).find("</pre><img src=x>"), std::string::npos)
      << "the echoed line, in the transcript beside the drawing";
}

// Watching a run changes nothing in it: the transcript is the same to the byte, log lines
// included, with or without a page.
TEST_F(HtmlPageTest, TheTranscriptIsTheSameWithAPage) {
  const std::string scenarios[] = {
      tourScenario(),
      "settings enabled=true\nboot\npublish m1 com.apple.MobileSMS title=Anna\nunlock\nnc show\n"
      "long-press m1\ntap \"Add Reminder\"\npick 2026-12-09T08:10\ntap Add\nswipe nc m1\n"
      "tap T\ntap \"Edit All Reminders\"\nselect 0\ntap Delete\ntap Done\nlock\nwait 20m\n"
      "write-file /var/mobile/Library/Preferences/net.vornel.tarrow8.plist \"<plist>\"\n"
      "post darwin net.vornel.tarrow8/preferences\nrespring\n"};
  for (const std::string& text : scenarios) {
    std::string transcripts[2];
    for (int watched = 0; watched < 2; ++watched) {
      makePhone();
      std::ostringstream out;
      phone_->setLogListener([&](const std::string& process, const std::string& message) {
        out << "    log   " << process << ": " << message << "\n";
      });
      ParsedScenario parsed = parseScenario(text, "t");
      ScenarioRunner runner(*phone_, out, "t");
      HtmlPage page("t");
      if (watched) runner.setStepObserver(page.observer(*phone_));
      runner.runAll(parsed.commands);
      transcripts[watched] = out.str();
      if (watched) EXPECT_EQ(page.stepCount(), parsed.commands.size());
    }
    EXPECT_EQ(transcripts[1], transcripts[0]);
  }
}

// The page's file is opened before a run: a path that cannot be written is refused at once and
// leaves nothing behind, and a file's old contents stay until the page replaces them.
TEST(PageFileTest, APathThatCannotBeWrittenIsRefusedBeforeAnythingRuns) {
  fs::path folder = fs::temp_directory_path() / ("tarrow8-page-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "a folder");
  std::ofstream(folder / "a file") << "an old page, longer than the new one";
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {(folder / "a folder").string(), "it is a folder"},
      {(folder / "missing" / "page.html").string(), "No such file or directory"},
      {(folder / "a file" / "page.html").string(), "Not a directory"},
      {"", "the path is empty"},
  };
  for (const Case& c : cases) {
    PageFile file;
    std::string error = file.open(c.path);
    EXPECT_EQ(error.rfind("cannot write the page to ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_FALSE(fs::exists(folder / "missing"));
  {
    PageFile file;
    ASSERT_EQ(file.open((folder / "a file").string()), "");
    std::stringstream before;
    before << std::ifstream(folder / "a file").rdbuf();
    EXPECT_EQ(before.str(), "an old page, longer than the new one")
        << "untouched until the page is written";
    ASSERT_EQ(file.write("<!DOCTYPE html>"), "");
    std::stringstream after;
    after << std::ifstream(folder / "a file").rdbuf();
    EXPECT_EQ(after.str(), "<!DOCTYPE html>");
  }
  {
    PageFile file;
    ASSERT_EQ(file.open((folder / "new.html").string()), "");
    EXPECT_TRUE(fs::exists(folder / "new.html"));
  }
  EXPECT_FALSE(fs::exists(folder / "new.html")) << "a page never written leaves no empty file";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace sim::testing
