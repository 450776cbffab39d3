// What a person finds around the phones on the page of a run: a marker that links to the
// earlier phone where the screen did not change, a header that names the run and its device with
// no machinery in sight, and an index of the failures whose links lead from one to the next.

#include <string>
#include <vector>

#include "sim/page/html_page.h"
#include "sim/page/page_test_support.h"

namespace sim::testing {
namespace {

// A step whose screen is the step before's shows a marker that names and links to the step
// whose phone shows it; any change, the clock's included, draws a phone again.
TEST_F(HtmlPageTest, AnUnchangedScreenLinksToTheStepThatShowsIt) {
  struct Case {
    const char* lines;
    std::vector<std::size_t> shownAt;  // for each step, the step (from 1) whose phone shows it
  };
  const Case cases[] = {
      {"echo one\necho two\nboot\nexpect launches 1\nexpect lockscreen\n"
       "publish m1 com.apple.MobileSMS title=Anna\nexpect lockscreen m1\nwait 1m\necho three\n"
       "echo four\n",
       {1, 1, 3, 3, 3, 6, 6, 8, 8, 8}},
      {"boot\nunlock\nlock\nunlock\nunlock\n", {1, 2, 3, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    makePhone();
    printed_.clear();
    ParsedHtml page(runWithPage(c.lines));
    auto steps = page.withClass("step");
    ASSERT_EQ(steps.size(), c.shownAt.size());
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      shown.push_back(shownAt(page, steps, i) + 1);
      auto markers = page.withClass("unchanged", steps[i]);
      if (!markers.empty()) {
        EXPECT_EQ(ParsedHtml::text(markers[0]),
                  "screen unchanged since step " + std::to_string(shown.back()));
      }
    }
    EXPECT_EQ(shown, c.shownAt);
    expectEveryShownThingDrawn(page);
  }
}

// Failed steps are marked, their failure lines in red, listed in the header's index with their
// step, line and command, and each leads to the failures before and after it.
TEST_F(HtmlPageTest, FailuresAreIndexedAndLeadToEachOther) {
  std::string html = runWithPage(
      "# three failures\nboot\nexpect launches 1\nexpect launches 2\n\n"
      "publish m1 com.apple.MobileSMS\nexpect lockscreen\nexpect launches 3\n",
      "f.scenario");
  ASSERT_EQ(failures_, 3);
  ParsedHtml page(html);
  EXPECT_EQ(page.errors(), std::vector<std::string>{});
  auto steps = page.withClass("step");
  ASSERT_EQ(steps.size(), 6u);
  std::vector<std::string> failed, lines, links;
  for (const GumboNode* step : steps) {
    if (!ParsedHtml::hasClass(step, "failed")) {
      EXPECT_EQ(page.withClass("failure-nav", step).size(), 0u) << ParsedHtml::text(step);
      continue;
    }
    failed.push_back(ParsedHtml::attribute(step, "id"));
    for (const GumboNode* line : page.withClass("failure", step))
      lines.push_back(ParsedHtml::text(line));
    // Where its previous and next failure links lead ("-": no such link).
    std::string leads;
    for (const char* kind : {"previous-failure", "next-failure"}) {
      auto link = page.withClass(kind, step);
      leads += (leads.empty() ? "" : " ") +
               (link.size() == 1 ? ParsedHtml::attribute(link[0], "href") : std::string("-"));
    }
    links.push_back(leads);
  }
  EXPECT_EQ(failed, (std::vector<std::string>{"step-3", "step-5", "step-6"}));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "f.scenario:4: expected launches 2, but SpringBoard was launched once",
                       "f.scenario:7: expected lockscreen (none), but it shows m1",
                       "f.scenario:8: expected launches 3, but SpringBoard was launched once"}));
  EXPECT_EQ(links, (std::vector<std::string>{"- #step-5", "#step-3 #step-6", "#step-5 -"}));
  // The index: one link per failure, to its step.
  const GumboNode* index = page.byId("failures");
  ASSERT_NE(index, nullptr);
  std::vector<std::string> entries;
  for (const GumboNode* a : page.withTag(GUMBO_TAG_A, index))
    entries.push_back(ParsedHtml::attribute(a, "href") + " " + ParsedHtml::text(a));
  EXPECT_EQ(entries, (std::vector<std::string>{"#step-3 step 3, line 4: expect launches 2",
                                               "#step-5 step 5, line 7: expect lockscreen",
                                               "#step-6 step 6, line 8: expect launches 3"}));
  EXPECT_NE(ParsedHtml::visibleText(page.withTag(GUMBO_TAG_HEADER)[0]).find("3 failures"),
            std::string::npos);
  // Every link on the page leads to an element that is there.
  for (const GumboNode* a : page.withTag(GUMBO_TAG_A)) {
    std::string href = ParsedHtml::attribute(a, "href");
    ASSERT_EQ(href.rfind('#', 0), 0u) << href;
    EXPECT_NE(page.byId(href.substr(1)), nullptr) << href;
  }
}

// The header tells a person what ran and where: the scenario, the device, how many commands ran
// and failed, and the failure index only when something failed. The page's own check stays out
// of sight, on a hidden element.
TEST_F(HtmlPageTest, TheHeaderSaysWhatRanOnWhichDeviceAndNothingElse) {
  struct Case {
    const char* locale;
    const char* timeZone;
    const char* lines;
    const char* device;   // the device line, as shown
    const char* summary;  // the counts, as shown
  };
  const Case cases[] = {
      {"en_US", "UTC", "boot\nexpect launches 1\n",
       "Tarrow8 simulator on a phone: locale en_US, time zone UTC", "2 commands, all passed"},
      {"de_DE", "Europe/Berlin", "device pad\nboot\nexpect launches 2\n",
       "Tarrow8 simulator on a pad: locale de_DE, time zone Europe/Berlin", "3 commands, 1 failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    makePhoneIn(c.locale, c.timeZone);
    ParsedHtml page(runWithPage(c.lines, "morning.scenario"));
    auto headers = page.withTag(GUMBO_TAG_HEADER);
    ASSERT_EQ(headers.size(), 1u);
    std::string shown = ParsedHtml::visibleText(headers[0]);
    for (const char* expected : {"morning.scenario", c.device, c.summary})
      EXPECT_NE(shown.find(expected), std::string::npos) << expected << " in:\n" << shown;
    EXPECT_EQ(page.byId("failures") != nullptr, failures_ > 0) << shown;
    EXPECT_EQ(page.withTag(GUMBO_TAG_BUTTON).size(), failures_ > 0 ? 2u : 0u)
        << "the bar's previous and next failure";
    std::string everything = ParsedHtml::visibleText(page.withTag(GUMBO_TAG_BODY)[0]);
    for (const char* machinery : {"Page check", "pending"})
      EXPECT_EQ(everything.find(machinery), std::string::npos) << machinery << " in sight";
    const GumboNode* check = page.byId("page-check");
    ASSERT_NE(check, nullptr);
    EXPECT_NE(gumbo_get_attribute(&check->v.element.attributes, "hidden"), nullptr);
    EXPECT_EQ(ParsedHtml::attribute(check, "data-result"), "pending") << "for the script to fill";
  }
}

}  // namespace
}  // namespace sim::testing
