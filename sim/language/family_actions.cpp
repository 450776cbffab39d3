// Scenario commands for the actions menu and reminders: swiping a row, pressing one, tapping
// what is on top (a row action, a sheet's or an alert's button, a bar button), selecting a row of
// the reminders window, turning the date picker, the kind of device, and what the screen shows.

#include <cstdio>
#include <optional>
#include <ostream>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"
#include "platform/springboard/home_screen_layout.h"
#include "platform/springboard/notification_center.h"
#include "platform/springboard/springboard_host.h"
#include "platform/springboard/springboard_ui.h"
#include "platform/uikit/screen_stack.h"
#include "platform/uikit/uidatepicker.h"
#include "platform/uikit/uidevice.h"
#include "platform/uikit/uiview.h"
#include "sim/language/command_checks.h"
#include "sim/language/command_family.h"
#include "sim/language/screen_touches.h"
#include "sim/language/step_report.h"
#include "sim/screens/date_wheels.h"
#include "sim/screens/screens.h"
#include "sim/screens/text_screens.h"

namespace sim {
namespace {

namespace sb = platform::springboard;
namespace uikit = platform::uikit;
using platform::objc::Strong;

// Finds the button on the top screen layer either by index (#N, unquoted) or by title, comparing
// plainTitle on both sides. It taps the button through the call that fits the layer's kind,
// running as the layer's owner, then waits on the phone before reporting the result.
bool tap(RunContext& c) {
  std::string title = c.arg(0);
  auto top = topLayer();
  if (!top)
    return c.fail(
        "nothing with buttons is shown; tap needs a sheet, an alert, a swiped row or the reminders "
        "window");
  // "#N" unquoted: the button of index N, as show screen numbers them.
  std::optional<std::size_t> index;
  // The rule's word check lets an unquoted #N through only with one to four digits, so this stoul
  // has a valid number to read. A quoted "#2" is matched as a title instead.
  if (!c.quoted(0) && title.size() > 1 && title[0] == '#') index = std::stoul(title.substr(1));
  // An index past the end fails and lists the valid range: with 3 buttons, #5 reports #0 to #2
  // together with the titles.
  if (index && *index >= top->buttons.size())
    return c.fail(layerName(*top) + " has " + std::to_string(top->buttons.size()) +
                  " buttons (#0 to #" + std::to_string(top->buttons.size() - 1) +
                  "): " + buttonTitles(*top));
  for (std::size_t i = 0; i < top->buttons.size(); ++i) {
    // With an index, only button i matches. Otherwise the first button whose plain title equals
    // the argument's plain title is tapped, so duplicate titles resolve to the lowest index.
    if (index ? i != *index : plainTitle(top->buttons[i].title) != plainTitle(title)) continue;
    // Only an index tap echoes the title, because a title tap already names the button in the
    // scenario line.
    if (index) c.say("tapped \"" + top->buttons[i].title + "\"");
    std::string error;
    // Alerts and sheets are tapped by button index, and a swiped row by action index. Any other
    // layer's buttons are bar buttons, tapped through their own object.
    switch (top->kind) {
      case uikit::ScreenLayerKind::Alert:
      case uikit::ScreenLayerKind::Sheet:
        error =
            asOwner(*top, [&] { return uikit::tapModalButton(top->object, static_cast<long>(i)); });
        break;
      case uikit::ScreenLayerKind::SwipedRow:
        error = asOwner(*top, [&] { return uikit::tapRowAction(top->object, i); });
        break;
      default:
        error = asOwner(*top, [&] { return uikit::tapBarButton(top->buttons[i].object); });
    }
    c.phone.wait(0);
    // An empty error means the tap succeeded. Otherwise fail reports the error and returns false,
    // which becomes the command's result.
    return error.empty() || c.fail(error);
  }
  return c.fail("no button \"" + title + "\" on top: " + layerName(*top) + " shows " +
                buttonTitles(*top));
}

// Swipes the home screen to the page the command names, when the home screen is what is shown.
bool homePage(RunContext& c) {
  // The command refuses while the lock screen, Notification Center or any layer covers the home
  // screen. Each refusal names the command that clears it where there is one.
  if (!c.requireSpringBoard()) return false;
  sb::SpringBoardUI* ui = sb::SpringBoardUI::running();
  if (c.phone.locked()) return c.fail("the home screen is under the lock screen: unlock first");
  if (ui->notificationCenterVisible())
    return c.fail("Notification Center covers the home screen: nc hide first");
  if (auto top = topLayer()) return c.fail(layerName(*top) + " covers the home screen");
  const std::size_t pages = sb::homeScreenLayout().pages.size();
  // The word check has already accepted only 1 to 999999999, so stoul succeeds here. Only the
  // upper bound against the actual page count is left to test.
  const std::size_t page = std::stoul(c.arg(0));
  if (page > pages)
    return c.fail("the home screen has " + std::to_string(pages) +
                  (pages == 1 ? " page" : " pages") + ": choose 1 to " + std::to_string(pages));
  // Converts to the zero-based page index: `home-page 2` on a three-page layout shows index 1.
  ui->showHomeScreenPage(page - 1);
  c.say("the home screen shows page " + c.arg(0) + " of " + std::to_string(pages));
  return true;
}

bool select(RunContext& c) {
  // checkCount allows only digits, at most nine of them, so stol cannot fail and n is never
  // negative.
  long n = std::stol(c.arg(0));
  // A non-empty reason from modalRefusal stops the command before any row is looked at.
  if (std::string refused = modalRefusal(); !refused.empty()) return c.fail(refused);
  auto top = topLayer();
  if (!top || top->rows.empty()) return c.fail("no list is shown on top to select a row in");
  // Bounds n against the rows shown: with 4 rows, `select 4` fails and names rows 0 to 3.
  if (n >= static_cast<long>(top->rows.size()))
    return c.fail("the list shows " + std::to_string(top->rows.size()) + " rows (0 to " +
                  std::to_string(top->rows.size() - 1) + ")");
  const auto& row = top->rows[static_cast<std::size_t>(n)];
  c.say("selected row " + std::to_string(n) + ": " + row.text +
        (row.detail.empty() ? "" : "  " + row.detail));
  // Selects through the row's own table, row and section while running as SpringBoard. Any error
  // it returns fails the command, but only after the phone has waited.
  std::string error = asSpringBoard(
      [&] { return uikit::selectRow(row.table, platform::indexPath(row.row, row.section)); });
  c.phone.wait(0);
  return error.empty() || c.fail(error);
}

// What is on top, as `show screen` prints it.
void renderLayer(const uikit::ScreenLayer& layer, std::ostream& out) {
  // The layer's name comes first, followed by indented lines for the message, a date picker, the
  // buttons and the rows, each present only when the layer has one.
  out << "    " << layerName(layer) << ":\n";
  if (!layer.message.empty()) out << "      message: " << layer.message << "\n";
  // The picker lines are printed only when the accessory view is a date picker. Its date is shown
  // as a short date and time, and also as the wheel texts computed against the device clock's
  // current time.
  if (id picker = layer.accessoryView) {
    if (sel::isKindOfClass(picker, uikit::UIDatePickerClass())) {
      double date = platform::dateSeconds(sel::date(picker));
      out << "      picker: "
          << platform::formatDate(date, platform::DateStyle::Short, platform::DateStyle::Short)
          << "\n      wheels: "
          << chosenWheelTexts(dateAndTimeWheels(date, platform::DeviceClock::shared().nowSeconds()))
          << "\n";
    }
  }
  for (std::size_t i = 0; i < layer.buttons.size(); ++i) {
    // Marks the cancel button by comparing each index with cancelButtonIndex. A negative value
    // matches no button.
    bool cancel = static_cast<long>(i) == layer.cancelButtonIndex;
    out << "      [" << i << "] " << layer.buttons[i].title << (cancel ? "  (cancel)" : "") << "\n";
  }
  for (std::size_t i = 0; i < layer.rows.size(); ++i) {
    const auto& row = layer.rows[i];
    // Each row prints its text and detail separated by two spaces. When the row carries an icon,
    // the name of that icon's application follows.
    out << "      row " << i << ": " << row.text << "  " << row.detail;
    if (!row.iconBundleIdentifier.empty())
      out << "  [icon of " << applicationName(row.iconBundleIdentifier) << "]";
    out << "\n";
  }
}

// Each command rule lists, in order: name, usage, summary, minimum and maximum argument count, the
// static word check, and the run function.
CommandFamily build() {
  CommandFamily f;
  f.title = "actions and reminders";
  f.commands = {
      {"device", "device phone|pad", "the kind of device (before boot)", 1, 1,
       [](const std::vector<Word>& a) -> std::string {
         return isOneOf(a[0].text, {"phone", "pad"}) ? ""
                                                     : "\"" + a[0].text + "\" must be phone or pad";
       },
       [](RunContext& c) {
         // The idiom can only change before boot; once SpringBoard runs, the command fails. pad
         // sets idiom 1 and phone sets idiom 0.
         if (c.phone.springBoardRunning()) return c.fail("choose the device before boot");
         uikit::setDeviceIdiom(c.arg(0) == "pad" ? 1 : 0);
         c.say("the device is a " + c.arg(0));
         return true;
       }},
      {"swipe", "swipe lockscreen|nc ID", "swipe the row of ID: its row actions are shown", 2, 2,
       [](const std::vector<Word>& a) -> std::string {
         return isOneOf(a[0].text, {"lockscreen", "nc"})
                    ? ""
                    : "\"" + a[0].text + "\" must be lockscreen or nc";
       },
       [](RunContext& c) {
         // When rowOf finds no row, the command returns false at once and leaves the report to
         // rowOf.
         auto at = rowOf(c, c.arg(0), c.arg(1));
         if (!at) return false;
         if (std::string refused = modalRefusal(); !refused.empty()) return c.fail(refused);
         cellOf(*at);
         std::vector<std::string> titles;
         // Collects, as UTF-8, the titles of the actions that swipeRow returns, while running as
         // SpringBoard.
         asSpringBoard([&] {
           for (const Strong& action : uikit::swipeRow(at->table, platform::indexPath(at->row, 0)))
             titles.push_back(platform::utf8(sel::title(action)));
         });
         c.phone.wait(0);
         // A row with no actions fails the command, with the actions menu's off reason added when
         // there is one. When actions exist, any off reason is still printed as a note before the
         // list.
         if (titles.empty()) {
           std::string why = actionsMenuOffReason(c.phone);
           return c.fail("the row of " + c.arg(1) + " offers no swipe actions" +
                         (why.empty() ? "" : ": " + why));
         }
         if (std::string why = actionsMenuOffReason(c.phone); !why.empty())
           c.say("no actions menu (T): " + why);
         c.say("row actions: " + joined(titles));
         return true;
       }},
      {"long-press", "long-press ID [hold=DURATION]",
       "press and hold a Notification Center row (default 1s)", 1, 2,
       [](const std::vector<Word>& a) -> std::string {
         // An optional second word must begin with hold= and the rest must parse as a duration.
         // hold=2s passes; hold=x and wait=2s do not.
         if (a.size() == 2 &&
             (a[1].text.rfind("hold=", 0) != 0 || !parseDuration(a[1].text.substr(5))))
           return "\"" + a[1].text + "\" must be hold=DURATION, e.g. hold=2s";
         return "";
       },
       [](RunContext& c) {
         auto at = rowOf(c, "nc", c.arg(0));
         if (!at) return false;
         if (std::string refused = modalRefusal(); !refused.empty()) return c.fail(refused);
         // The word check has already made the duration parse, so it is dereferenced here without
         // a test. Without hold=, the press lasts 1 second.
         double hold = c.argCount() == 2 ? *parseDuration(c.arg(1).substr(5)) : 1.0;
         id cell = cellOf(*at);
         if (!cell) return c.fail("Notification Center draws no cell for " + c.arg(0));
         // pressView returns the number of gesture recognizers that began. When that number is
         // zero, the transcript adds the actions menu's off reason if there is one.
         std::size_t began = uikit::pressView(cell, hold);
         c.phone.wait(0);
         char held[32];
         // %g prints the duration compactly: 1.0 becomes "1s" and 2.5 becomes "2.5s".
         std::snprintf(held, sizeof held, "%gs", hold);
         c.say("held " + c.arg(0) + " for " + held + "; " + std::to_string(began) +
               (began == 1 ? " recognizer" : " recognizers") + " began");
         if (began == 0) {
           if (std::string why = actionsMenuOffReason(c.phone); !why.empty())
             c.say("no actions menu: " + why);
         }
         return true;
       }},
      {"tap", "tap TITLE|#N",
       "tap the button, row action or bar button of that title (or index N) on top", 1, 1,
       [](const std::vector<Word>& a) -> std::string {
         const std::string& w = a[0].text;
         // Quoted words and words not starting with # are titles and pass unchecked. An unquoted
         // #N needs one to four digits: #12 passes, while #, #x and #12345 fail.
         if (a[0].quoteAt != std::string::npos || w.empty() || w[0] != '#') return "";
         return w.size() > 1 && w.size() < 6 &&
                        w.find_first_not_of("0123456789", 1) == std::string::npos
                    ? ""
                    : "\"" + w +
                          "\" must be #N, a button's index such as #0 (quote a title that starts "
                          "with #)";
       },
       tap},
      {"home-page", "home-page N",
       "swipe the home screen (unlocked) to page N, counted from 1; an unlock shows page 1", 1, 1,
       [](const std::vector<Word>& a) -> std::string {
         if (std::string bad = checkCount(a[0].text); !bad.empty()) return bad;
         // checkCount accepts 0, so 0 is refused separately here.
         return std::stoul(a[0].text) == 0 ? "pages count from 1" : "";
       },
       homePage},
      {"select", "select N", "tap row N (from 0) of the list on top", 1, 1,
       [](const std::vector<Word>& a) { return checkCount(a[0].text); }, select},
      {"pick", "pick YYYY-MM-DDTHH:MM", "turn the shown date picker to that minute", 1, 1,
       [](const std::vector<Word>& a) -> std::string {
         // Accepting only words that parseMinute reads is what lets the run function dereference
         // parseMinute's result without a test.
         return parseMinute(a[0].text) ? ""
                                       : "bad date \"" + a[0].text + "\": write YYYY-MM-DDTHH:MM";
       },
       [](RunContext& c) {
         // When no date picker is shown, the failure also names the top layer if there is one.
         id picker = shownPicker();
         if (!picker) {
           auto top = topLayer();
           return c.fail("no date picker is shown" +
                         (top ? "; on top: " + layerName(*top) : std::string()));
         }
         // After pickDate succeeds, the picker's own date is read back, so the transcript shows
         // the minute the picker actually holds.
         std::string error =
             asSpringBoard([&] { return uikit::pickDate(picker, *parseMinute(c.arg(0))); });
         if (!error.empty()) return c.fail(error);
         c.say("the picker shows " + minuteText(platform::dateSeconds(sel::date(picker))));
         return true;
       }},
  };
  f.shows = {
      {"screen", "show screen",
       "what is on top: banner, sheet, alert with its picker, reminders window, or the home "
       "screen's pages",
       [](const std::vector<Word>& a) -> std::string {
         // The check sees the form word itself, so "screen" alone is a.size() == 1.
         return a.size() == 1 ? "" : "usage: show screen";
       },
       [](RunContext& c) {
         // Any banner is printed first, followed by the top layer. With no layer, the output says
         // whether the lock screen or Notification Center is showing, or else renders the home
         // screen's current page, counted from 1.
         auto banner = bannerShot();
         if (banner) renderBanner(*banner, c.out);
         auto top = topLayer();
         if (!top) {
           auto lock = lockScreenShot();
           if (!lock)
             c.say("(nothing: SpringBoard is not running)");
           else if (lock->shown)
             c.say("(nothing but the lock screen)");
           else if (auto center = notificationCenterShot(); center && center->shown)
             c.say("(nothing but Notification Center: `show nc` lists it)");
           else
             renderHomeScreen(sb::SpringBoardUI::running()->homeScreenPage() + 1, c.out);
           return true;
         }
         renderLayer(*top, c.out);
         return true;
       }},
  };
  // The expect forms come from actionExpectations, so the rules from both files are listed under
  // this one family.
  f.expectations = actionExpectations();
  return f;
}

}  // namespace

// Built on the first call and kept afterwards. A function-local static is initialised only once,
// even if several threads make the first call.
const CommandFamily& actionCommands() {
  static const CommandFamily family = build();
  return family;
}

}  // namespace sim
