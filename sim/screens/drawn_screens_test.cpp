// The phone's drawings read back as a browser parses them and as the transcript prints them:
// the banner while it is up, the date-and-time wheels by locale, the blurred veil under sheets
// and alerts, and long lists that show whole rows only.

#include <gumbo.h>

#include <functional>
#include <sstream>

#include "sim/screens/date_wheels.h"
#include "sim/screens/html_screens.h"
#include "sim/screens/list_fit.h"
#include "sim/screens/parsed_html_test_support.h"
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {
namespace {

// The phone's drawing parsed, with readers for the elements the tests look at.
class Drawing : public ParsedHtml {
 public:
  explicit Drawing(const Phone& phone) : ParsedHtml(drawPhone(phone)) {}
  // The data-bulletin of every element of class `name`, in order.
  std::vector<std::string> bulletins(const std::string& name) const {
    std::vector<std::string> ids;
    for (const GumboNode* node : withClass(name)) ids.push_back(attribute(node, "data-bulletin"));
    return ids;
  }
};

class DrawnScreensTest : public PhoneTest {
 protected:
  // A fresh phone in `locale`, nothing launched.
  void makePhoneIn(const std::string& locale) {
    phone_.reset();
    PhoneOptions options;
    options.extension = TARROW8_EXTENSION;
    options.locale = locale;
    phone_ = std::make_unique<Phone>(options);
  }
  // What `show screen` prints now.
  std::string shownScreen() {
    out_.str("");
    EXPECT_EQ(run("show screen"), 0) << out_.str();
    return out_.str();
  }
};

// A banner comes down for a bulletin published while the device is unlocked, stays five
// seconds, is replaced by a newer one, and goes with a withdrawal or a lock.
TEST_F(DrawnScreensTest, TheBannerIsUpWhileItLastsAndTheNewestReplacesIt) {
  boot();
  ASSERT_EQ(run("unlock"), 0) << out_.str();
  struct Step {
    const char* lines;
    const char* banner;  // the bulletin the banner shows; "" for none
    const char* shown;   // what show screen says of it
  };
  const Step steps[] = {
      {"wait 1s", "", "home screen, page 1 of 2 shown"},
      {"publish m1 com.apple.MobileSMS title=Anna message=Lunch?", "m1",
       "banner (goes in 5s): m1  Messages  Anna: Lunch?"},
      {"wait 4s", "m1", "banner (goes in 1s): m1"},
      {"publish m2 com.apple.mobilemail message=Agenda", "m2", "banner (goes in 5s): m2  Mail"},
      {"wait 4999ms", "m2", "banner (goes in 1s): m2"},
      {"wait 1ms", "", "home screen, page 1 of 2 shown"},
      {"publish m3 com.apple.MobileSMS message=Hi\nwithdraw m3", "", "home screen, page 1 of"},
      {"publish m4 com.apple.MobileSMS message=Hi\nlock", "", "(nothing but the lock screen)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.lines);
    ASSERT_EQ(run(step.lines), 0) << out_.str();
    Drawing drawing(*phone_);
    auto banners = drawing.bulletins("banner");
    EXPECT_EQ(banners, std::string(step.banner).empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{step.banner});
    EXPECT_NE(shownScreen().find(step.shown), std::string::npos) << out_.str();
  }
}

// The wheels follow the locale's clock: AM/PM only where it has twelve hours, where the locale
// writes it, the day "Today" in the locale's words, every chosen cell carrying the picker's
// minute and every other cell the minute it would pick.
TEST_F(DrawnScreensTest, TheWheelsFollowTheLocalesClock) {
  struct Case {
    const char* locale;
    std::vector<std::string> wheels;
    const char* today;
    const char* chosen;  // show screen's wheels line
  };
  const Case cases[] = {
      {"en_US", {"day", "hour", "minute", "ampm"}, "Today", "Today | 9 | 00 | AM"},
      {"de_DE", {"day", "hour", "minute"}, "Heute", "Heute | 09 | 00"},
      {"fr_FR", {"day", "hour", "minute"}, "Aujourd\u2019hui", "Aujourd\u2019hui | 09 | 00"},
      {"ja_JP", {"day", "hour", "minute"}, "\u4eca\u65e5", "\u4eca\u65e5 | 9 | 00"},
      {"ko_KR",
       {"day", "ampm", "hour", "minute"},
       "\uc624\ub298",
       "\uc624\ub298 | \uc624\uc804 | 9 | 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    makePhoneIn(c.locale);
    boot();
    out_.str("");
    ASSERT_EQ(run("publish m1 com.apple.MobileSMS title=Anna message=Hi\nswipe lockscreen m1\n"
                  "tap T\ntap \"Add Reminder\""),
              0)
        << out_.str();
    Drawing drawing(*phone_);
    auto pickers = drawing.withClass("date-picker", drawing.withClass("alert").at(0));
    ASSERT_EQ(pickers.size(), 1u);
    std::vector<std::string> kinds;
    for (const GumboNode* wheel : drawing.withClass("wheel", pickers[0])) {
      std::string kind = Drawing::attribute(wheel, "class").substr(6);
      kinds.push_back(kind);
      auto cells = drawing.withClass("wheel-row", wheel);
      auto chosen = drawing.withClass("chosen", wheel);
      ASSERT_EQ(chosen.size(), 1u) << kind;
      EXPECT_EQ(Drawing::attribute(chosen[0], "data-date"), "2026-12-09T09:00") << kind;
      if (kind == "day") {
        EXPECT_EQ(Drawing::text(chosen[0]), c.today);
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(2 * kWheelNeighbours + 1));
        EXPECT_EQ(Drawing::attribute(cells[kWheelNeighbours + 1], "data-date"), "2026-12-10T09:00");
        EXPECT_EQ(Drawing::attribute(cells[0], "data-date"), "2026-12-07T09:00");
      } else if (kind == "hour") {
        EXPECT_EQ(Drawing::attribute(cells.back(), "data-date"), "2026-12-09T11:00");
      } else if (kind == "minute") {
        EXPECT_EQ(Drawing::attribute(cells.front(), "data-date"), "2026-12-09T09:58")
            << "the minute wheel turns round without changing the hour";
      } else if (kind == "ampm") {
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(Drawing::attribute(cells[1], "data-date"), "2026-12-09T21:00");
      }
    }
    EXPECT_EQ(kinds, c.wheels);
    EXPECT_NE(shownScreen().find(std::string("wheels: ") + c.chosen + "\n"), std::string::npos)
        << out_.str();
  }
}

// What a sheet or an alert covers is dimmed and blurred.
TEST_F(DrawnScreensTest, SheetsAndAlertsBlurWhatTheyCover) {
  boot();
  ASSERT_EQ(run("publish m1 com.apple.MobileSMS message=Hi\nswipe lockscreen m1"), 0);
  for (const char* step : {"tap T", "tap \"Add Reminder\""}) {
    SCOPED_TRACE(step);
    ASSERT_EQ(run(step), 0) << out_.str();
    Drawing drawing(*phone_);
    EXPECT_EQ(drawing.withClass("dimming").size(), 1u);
    EXPECT_EQ(drawing.withClass("blur").size(), 1u);
  }
  EXPECT_NE(std::string(phoneStyle()).find(".dimming.blur{-webkit-backdrop-filter:blur("),
            std::string::npos);
}

// A list longer than its area: rows drawn whole from the top, the rest named as left out below;
// a row swiped open further down turns the list to show it, the rows above it named.
TEST_F(DrawnScreensTest, ALongListShowsWholeRowsAndSaysHowManyMore) {
  boot();
  std::string lines;
  for (int i = 1; i <= 9; ++i)
    lines += "publish m" + std::to_string(i) + " com.apple.MobileSMS title=Anna message=\"" +
             std::string(i % 2 ? 70 : 5, 'x') + "\" date=2026-12-09T07:1" + std::to_string(i) +
             "\n";
  ASSERT_EQ(run(lines), 0) << out_.str();
  struct Step {
    const char* lines;
    const char* list;  // the class of the list drawn
    std::vector<std::string> drawn;
    const char* more;
  };
  const Step steps[] = {
      {"show lockscreen",
       "lock-list",
       {"m9", "m8", "m7", "m6"},
       "\u2026 5 more rows below: m5, m4, m3, m2, m1"},
      {"swipe lockscreen m1\nshow lockscreen",
       "lock-list",
       {"m4", "m3", "m2", "m1"},
       "\u2026 5 more rows above: m9, m8, m7, m6, m5"},
      {"unlock\nnc show\nshow nc",
       "nc-list",
       {"m9", "m8", "m7", "m6", "m5", "m4"},
       "\u2026 3 more rows below: m3, m2, m1"},
      {"swipe nc m1\nshow nc",
       "nc-list",
       {"m6", "m5", "m4", "m3", "m2", "m1"},
       "\u2026 3 more rows above: m9, m8, m7"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.lines);
    out_.str("");
    ASSERT_EQ(run(step.lines), 0) << out_.str();
    Drawing drawing(*phone_);
    EXPECT_EQ(drawing.bulletins("row"), step.drawn);
    auto list = drawing.withClass(step.list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Drawing::attribute(list[0], "data-more"), step.more);
    // A list turned to a row further down heads its first row with its application's header.
    if (std::string(step.list) == "nc-list") EXPECT_EQ(drawing.withClass("nc-header").size(), 1u);
    std::string printed = out_.str();
    EXPECT_NE(printed.find(std::string("      ") + step.more + "\n"), std::string::npos) << printed;
    for (const std::string& id : step.drawn)
      EXPECT_NE(printed.find("      " + id + "  Messages"), std::string::npos) << id;
  }
}

// The window of whole rows, from the top or turned to a kept row.
TEST(ListFitTest, ShowsWholeRowsOnlyAndKeepsTheKeptRow) {
  struct Case {
    std::vector<double> heights;
    double area;
    std::optional<std::size_t> keep;
    std::size_t first, end;
  };
  const Case cases[] = {
      {{40, 40, 40}, 200, std::nullopt, 0, 3},  // all fit
      {{40, 40, 40}, 119, std::nullopt, 0, 2},  // the third would be cut: left out
      {{40, 40, 40}, 120, std::nullopt, 0, 3},  // exactly fits
      {{300, 40}, 200, std::nullopt, 0, 1},     // a row taller than the area is still shown
      {{40, 40, 40, 40}, 100, 3, 2, 4},         // turned to the kept row, it last
      {{40, 40, 40, 40}, 100, 1, 0, 2},         // the kept row already shown: not turned
      {{}, 100, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    ShownWindow window = fitRows(c.heights, c.area, c.keep);
    EXPECT_EQ(window.first, c.first) << c.area;
    EXPECT_EQ(window.end, c.end) << c.area;
    EXPECT_EQ(window.below(), c.heights.size() - c.end);
  }
}

}  // namespace
}  // namespace sim::testing
