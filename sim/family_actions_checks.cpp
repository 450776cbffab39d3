// The expectations of the actions menu and reminders: the sheet's and the alert's buttons, the
// alert's picker date, the reminders window's rows, a row's swipe actions, a reminder's fire date
// and the blue dot on its row.

#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/springboard/notification_cell.h"
#include "platform/uikit/uidatepicker.h"
#include "platform/uikit/uiview.h"
#include "sim/command_checks.h"
#include "sim/command_family.h"
#include "sim/screen_touches.h"
#include "sim/screens.h"
#include "sim/step_report.h"

namespace sim {
namespace {

namespace uikit = platform::uikit;
using platform::plist::Value;

// Takes the buttons of the last layer of `kind` in the stack and compares them in order with the
// listed titles, both flattened. No titles and no such layer pass.
bool expectButtons(RunContext& c, uikit::ScreenLayerKind kind, const char* what) {
  std::vector<std::string> want, have;
  for (const auto& w : listedIDs(c)) want.push_back(plainTitle(w));
  std::string title;
  for (const auto& layer : uikit::screenStack()) {
    if (layer.kind != kind) continue;
    have.clear();
    for (const auto& b : layer.buttons) have.push_back(plainTitle(b.title));
    title = layer.title;
  }
  return c.check(want == have, std::string(what) + " " + shownList(want),
                 have.empty()
                     ? std::string("no ") + what + " is shown"
                     : "the " + std::string(what) + " \"" + title + "\" shows " + shownList(have));
}

// Each rule gives a name, usage, help text, an optional word validator that returns an error or an
// empty string, and the check.
std::vector<SubRule> build() {
  return {
      {"sheet", "expect sheet [TITLE...]",
       "the actions sheet shows exactly these buttons (none: no sheet)", nullptr,
       [](RunContext& c) { return expectButtons(c, uikit::ScreenLayerKind::Sheet, "sheet"); }},
      {"alert", "expect alert [TITLE]", "the alert of that title is shown (none: no alert)",
       nullptr,
       [](RunContext& c) {
         // Only the last alert in the stack is kept, and an untitled one becomes "(untitled)".
         std::string shown;
         for (const auto& layer : uikit::screenStack())
           if (layer.kind == uikit::ScreenLayerKind::Alert)
             shown = layer.title.empty() ? "(untitled)" : layer.title;
         // An empty want expects no alert at all.
         std::string want = c.argCount() > 1 ? c.arg(1) : "";
         return c.check(
             shown == want, want.empty() ? "no alert" : "alert " + want,
             shown.empty() ? "no alert is shown" : "the alert \"" + shown + "\" is shown");
       }},
      {"window", "expect window [TITLE...]",
       "the reminders window lists exactly these rows in order", nullptr,
       [](RunContext& c) {
         std::vector<std::string> want = listedIDs(c), have;
         bool shown = false;
         for (const auto& layer : uikit::screenStack()) {
           // Identified by title alone; the last matching layer supplies the rows.
           if (layer.title != "Tarrow 8 Reminders") continue;
           shown = true;
           have.clear();
           for (const auto& row : layer.rows) have.push_back(row.text);
         }
         if (want.empty())  // no titles: the window is not shown
           return c.check(!shown, "no reminders window", "it is shown, listing " + shownList(have));
         // Passes only when the window is shown and its row texts equal the list in order.
         return c.check(
             shown && want == have, "window " + shownList(want),
             shown ? "it lists " + shownList(have) : "the reminders window is not shown");
       }},
      {"reminder", "expect reminder ID YYYY-MM-DDTHH:MM|absent",
       "the reminder of ID fires at that minute",
       [](const std::vector<Word>& a) -> std::string {
         if (a.size() != 3) return "usage: expect reminder ID YYYY-MM-DDTHH:MM|absent";
         return a[2].text == "absent" || parseMinute(a[2].text) ? ""
                                                                : "bad date \"" + a[2].text + "\"";
       },
       [](RunContext& c) {
         // Needs a running SpringBoard to read the extension's state.
         if (!c.requireSpringBoard()) return false;
         auto state = c.phone.extensionState();
         const Value* dates = state ? state->find("reminderDates") : nullptr;
         // ID is looked up in the reminderDates dictionary. A missing state, dictionary or entry
         // all read as absent.
         const Value* date = dates ? dates->find(c.arg(1)) : nullptr;
         // The date becomes minute text before the comparison, so seconds never matter, and a
         // non-date value reads as absent.
         std::string have = date && date->is<platform::plist::Date>()
                                ? minuteText(date->as<platform::plist::Date>().secondsSince2001)
                                : "absent";
         return c.check(have == c.arg(2), "reminder " + c.arg(1) + " " + c.arg(2),
                        have == "absent" ? "it has no reminder" : "it fires at " + have);
       }},
      {"marker", "expect marker ID true|false", "the row of ID shows the blue reminder dot",
       [](const std::vector<Word>& a) -> std::string {
         return a.size() == 3 ? checkBool(a[2].text) : "usage: expect marker ID true|false";
       },
       [](RunContext& c) {
         // When locked, the lock screen's row is checked; when unlocked, Notification Center's.
         bool onLockScreen = c.phone.locked();
         auto at = rowOf(c, onLockScreen ? "lockscreen" : "nc", c.arg(1));
         if (!at) return false;
         id cell = cellOf(*at);
         static const platform::objc::Selector<id()> primaryLabel{"primaryLabel"};
         // The dot is a subview of the cell's primary label, found by kReminderMarkerTag.
         id marker = sel::viewWithTag(primaryLabel(cell), kReminderMarkerTag);
         // Shown means present with alpha above 0.5.
         bool shown = marker && sel::alpha(marker) > 0.5;
         bool want = c.arg(2) == "true";
         return c.check(shown == want, "marker " + c.arg(1) + " " + c.arg(2),
                        shown ? "the row shows the dot" : "the row shows no dot");
       }},
  };
}

}  // namespace

const std::vector<SubRule>& actionExpectations() {
  // Built once on the first call.
  static const std::vector<SubRule> rules = build();
  return rules;
}

}  // namespace sim
