// SpringBoard's own screens as drawn, read back with an HTML parser: the home screen holds every
// listed application once across its pages, with a dot per page and no icon under the dots or
// the dock, and shows the page swiped to until the next unlock; the slider, Notification Center's
// tabs and empty text, the lock screen's date and the applications' names follow the device's
// language.

#include <gumbo.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "platform/foundation/installed_applications.h"
#include "sim/screens/html_screens.h"
#include "sim/screens/parsed_html_test_support.h"
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {
namespace {

// A drawn phone parsed as a browser parses it, with the few readers the tests need.
class Drawing : public ParsedHtml {
 public:
  explicit Drawing(const std::string& html) : ParsedHtml(html) {}

  // The text of the only element with class `name`; "" (and a failure) when not exactly one.
  std::string textOf(const std::string& name) const {
    auto found = withClass(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.size() == 1 ? text(found[0]) : "";
  }
  // The value of `property` in the element's style attribute ("" when it has none).
  static std::string style(const GumboNode* node, const std::string& property) {
    std::istringstream declarations(attribute(node, "style"));
    for (std::string d; std::getline(declarations, d, ';');) {
      if (d.compare(0, property.size() + 1, property + ":") == 0)
        return d.substr(property.size() + 1);
    }
    return "";
  }
  // A length in pixels of the style attribute ("26px"); NaN when missing.
  static double pixels(const GumboNode* node, const std::string& property) {
    std::string value = style(node, property);
    return value.empty() ? std::nan("") : std::stod(value);
  }
};

class SpringBoardScreens : public PhoneTest {
 protected:
  // The phone drawn as the page draws it now.
  std::string draw() { return drawPhone(*phone_); }
};

// "repeat(5,84px)" read as {5, 84}.
std::pair<int, double> repeated(const std::string& value) {
  int count = 0;
  double size = 0;
  EXPECT_EQ(std::sscanf(value.c_str(), "repeat(%d,%lf", &count, &size), 2) << value;
  return {count, size};
}

TEST_F(SpringBoardScreens,
       HomeScreenHoldsEveryApplicationOnceOnPagesAboveTheDockAndShowsThePageSwipedTo) {
  std::vector<std::string> listed;
  for (const auto& app : platform::installedApplications()) {
    if (!app.hidden) listed.push_back(app.bundleIdentifier);
  }
  ASSERT_GT(listed.size(), 24u) << "the phone must list more than a page and a dock";
  for (const char* device : {"phone", "pad"}) {
    SCOPED_TRACE(device);
    makePhone();
    ASSERT_EQ(run(std::string("device ") + device + "\nsettings enabled=true\nboot\nunlock\n"), 0)
        << out_.str();
    Drawing d(draw());
    auto pages = d.withClass("home-page");
    auto dots = d.withClass("page-dot");
    auto docks = d.withClass("dock");
    auto screens = d.withClass("screen");
    ASSERT_EQ(docks.size(), 1u);
    ASSERT_EQ(screens.size(), 1u);
    ASSERT_EQ(d.withClass("page-dots").size(), 1u);
    const GumboNode* dotStrip = d.withClass("page-dots")[0];

    // Every listed application once, on a page or in the dock; the first page shown.
    std::map<std::string, int> drawn;
    std::size_t onPages = 0;
    for (const auto* page : pages) {
      auto [columns, unused] = repeated(Drawing::style(page, "grid-template-columns"));
      auto [rows, rowHeight] = repeated(Drawing::style(page, "grid-template-rows"));
      auto icons = d.withClass("home-icon", page);
      EXPECT_LE(icons.size(), static_cast<std::size_t>(columns * rows));
      onPages += icons.size();
      for (const auto* icon : icons) ++drawn[Drawing::attribute(icon, "data-application")];
      // The last row (icon, gap and a line of name) ends above the dots, the dots above the dock.
      double iconSide = Drawing::pixels(d.withClass("icon", icons.at(0))[0], "width");
      EXPECT_LE(iconSide + 4 + 13, rowHeight);
      EXPECT_LE(Drawing::pixels(page, "top") + rows * rowHeight, Drawing::pixels(dotStrip, "top"));
    }
    for (const auto* icon : d.withClass("home-icon", docks[0]))
      ++drawn[Drawing::attribute(icon, "data-application")];
    for (const auto& bundleIdentifier : listed)
      EXPECT_EQ(drawn[bundleIdentifier], 1) << bundleIdentifier;
    EXPECT_EQ(drawn.size(), listed.size());
    EXPECT_EQ(pages.size(), (onPages + 19) / 20) << "pages of twenty, the last one partly full";
    EXPECT_GE(pages.size(), 2u);
    EXPECT_LE(Drawing::pixels(dotStrip, "top") + Drawing::pixels(dotStrip, "height"),
              Drawing::pixels(docks[0], "top"));
    EXPECT_LE(Drawing::pixels(docks[0], "top") + Drawing::pixels(docks[0], "height"),
              Drawing::pixels(screens[0], "height"));

    // A dot per page; the first page and its dot are the shown ones.
    ASSERT_EQ(dots.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(Drawing::hasClass(pages[i], "shown"), i == 0) << "page " << i + 1;
      EXPECT_EQ(Drawing::hasClass(dots[i], "on"), i == 0) << "dot " << i + 1;
    }

    // The transcript lists the same pages.
    ASSERT_EQ(run("show screen\n"), 0);
    EXPECT_NE(out_.str().find("home screen, page 1 of " + std::to_string(pages.size()) + " shown"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("page " + std::to_string(pages.size()) + ":"), std::string::npos);

    // A swipe to the last page shows it and its dot; past it is refused; an unlock shows page 1.
    const std::string last = std::to_string(pages.size());
    EXPECT_EQ(run("home-page " + std::to_string(pages.size() + 1) + "\n"), 1);
    ASSERT_EQ(run("home-page " + last + "\n"), 0) << out_.str();
    auto shownPage = [&] {
      Drawing now(draw());
      std::string page, dot;
      for (const auto* p : now.withClass("shown")) page += Drawing::attribute(p, "data-page");
      for (const auto* p : now.withClass("on", now.withClass("page-dots").at(0)))
        dot += Drawing::attribute(p, "data-page");
      EXPECT_EQ(page, dot) << "the shown page and the white dot";
      return page;
    };
    EXPECT_EQ(shownPage(), last);
    ASSERT_EQ(run("lock\nunlock\n"), 0);
    EXPECT_EQ(shownPage(), "1");
  }
}

TEST_F(SpringBoardScreens, SystemTextsAndApplicationNamesAreInTheDevicesLanguage) {
  struct Case {
    const char* locale;
    const char* slide;
    const char* date;  // the lock screen's, for the phone's first day
    const char* today;
    const char* notifications;
    const char* none;
    const char* settings;  // the Settings application's name
    const char* messages;
  };
  const Case cases[] = {
      {"en_US", "slide to unlock", "Wednesday, December 9", "Today", "Notifications",
       "No Notifications", "Settings", "Messages"},
      {"de_DE", "Entsperren", "Mittwoch, 9. Dezember", "Heute", "Mitteilungen",
       "Keine Mitteilungen", "Einstellungen", "Nachrichten"},
      {"fr_FR", "déverrouiller", "mercredi 9 décembre", "Aujourd’hui", "Notifications",
       "Aucune notification", "Réglages", "Messages"},
      {"ja_JP", "スライドでロック解除", "12月9日水曜日", "今日", "通知", "通知なし", "設定",
       "メッセージ"},
      // A language SpringBoard and the bundles have no strings for: English.
      {"es_ES", "slide to unlock", "miércoles, 9 de diciembre", "Today", "Notifications",
       "No Notifications", "Settings", "Messages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    makePhone();
    out_.str("");
    ASSERT_EQ(run(std::string("locale ") + c.locale + "\nsettings enabled=true\nboot\n"), 0)
        << out_.str();
    {
      Drawing lock(draw());
      EXPECT_NE(lock.textOf("slide").find(c.slide), std::string::npos) << lock.textOf("slide");
      EXPECT_EQ(lock.textOf("lock-date"), c.date);
    }
    ASSERT_EQ(run("unlock\nshow screen\nnc show\n"), 0) << out_.str();
    Drawing d(draw());
    std::map<std::string, std::string> names;
    for (const auto* icon : d.withClass("home-icon"))
      names[Drawing::attribute(icon, "data-application")] =
          Drawing::text(d.withClass("home-name", icon).at(0));
    EXPECT_EQ(names["com.apple.Preferences"], c.settings);
    EXPECT_EQ(names["com.apple.MobileSMS"], c.messages);
    EXPECT_EQ(names["com.google.Gmail"], "Gmail") << "a bundle without localizations";
    EXPECT_NE(out_.str().find(std::string(c.settings) + "\n"), std::string::npos)
        << "show screen names it too\n"
        << out_.str();
    auto tabs = d.withClass("tabs");
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(Drawing::text(tabs[0]), std::string(c.today) + c.notifications);
    EXPECT_EQ(d.textOf("nothing"), c.none);
  }
}

}  // namespace
}  // namespace sim::testing
