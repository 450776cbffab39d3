// The expectations of the actions menu and reminders: the sheet's and the alert's buttons, the
// alert's picker date, the reminders window's rows, a row's swipe actions, a reminder's fire date
// and the blue dot on its row.

#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/springboard/notification_cell.h"
#include "platform/uikit/uidatepicker.h"
#include "platform/uikit/uitableview.h"
#include "platform/uikit/uiview.h"
#include "sim/language/command_checks.h"
#include "sim/language/command_family.h"
#include "sim/language/scenario_values.h"
#include "sim/language/screen_touches.h"
#include "sim/language/step_report.h"
#include "sim/screens/screens.h"

namespace sim {
namespace {

namespace uikit = platform::uikit;
using platform::plist::Value;

// Compares the listed titles with the buttons of the last layer of the given kind in the screen
// stack, passing both sides through plainTitle. With no such layer, have stays empty, so a bare
// `expect sheet` passes exactly when no sheet is shown.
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
  // The failure text quotes the matched layer's title. When no layer of that kind exists, it says
  // that none is shown.
  return c.check(want == have, std::string(what) + " " + shownList(want),
                 have.empty()
                     ? std::string("no ") + what + " is shown"
                     : "the " + std::string(what) + " \"" + title + "\" shows " + shownList(have));
}

std::vector<SubRule> build() {
  return {
      {"sheet", "expect sheet [TITLE...]",
       "the actions sheet shows exactly these buttons (none: no sheet)", nullptr,
       [](RunContext& c) { return expectButtons(c, uikit::ScreenLayerKind::Sheet, "sheet"); }},
      {"alert", "expect alert [TITLE]", "the alert of that title is shown (none: no alert)",
       nullptr,
       [](RunContext& c) {
         // The last alert in the stack wins. An untitled alert reads as "(untitled)", so a bare
         // `expect alert` fails while such an alert is up. The arguments include the form word, so
         // the title is arg 1.
         std::string shown;
         for (const auto& layer : uikit::screenStack())
           if (layer.kind == uikit::ScreenLayerKind::Alert)
             shown = layer.title.empty() ? "(untitled)" : layer.title;
         std::string want = c.argCount() > 1 ? c.arg(1) : "";
         return c.check(
             shown == want, want.empty() ? "no alert" : "alert " + want,
             shown.empty() ? "no alert is shown" : "the alert \"" + shown + "\" is shown");
       }},
      {"window", "expect window [TITLE...]",
       "the reminders window lists exactly these rows in order", nullptr,
       [](RunContext& c) {
         // The window is recognised by its fixed title. The row texts of the last matching layer
         // are compared in order.
         std::vector<std::string> want = listedIDs(c), have;
         bool shown = false;
         for (const auto& layer : uikit::screenStack()) {
           if (layer.title != "Tarrow 8 Reminders") continue;
           shown = true;
           have.clear();
           for (const auto& row : layer.rows) have.push_back(row.text);
         }
         if (want.empty())  // no titles: the window is not shown
           return c.check(!shown, "no reminders window", "it is shown, listing " + shownList(have));
         return c.check(
             shown && want == have, "window " + shownList(want),
             shown ? "it lists " + shownList(have) : "the reminders window is not shown");
       }},
      {"reminder", "expect reminder ID YYYY-MM-DDTHH:MM[:SS]|absent",
       "the reminder of ID fires at that minute (or second)",
       [](const std::vector<Word>& a) -> std::string {
         if (a.size() != 3) return "usage: expect reminder ID YYYY-MM-DDTHH:MM[:SS]|absent";
         // The third word must be absent, or a date that parseDeviceTime accepts, with or without
         // seconds.
         return a[2].text == "absent" || parseDeviceTime(a[2].text, true)
                    ? ""
                    : "bad date \"" + a[2].text +
                          "\": write YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS";
       },
       [](RunContext& c) {
         if (!c.requireSpringBoard()) return false;
         auto state = c.phone.extensionState();
         // Looks up the fire date under the bulletin ID in the extension state's reminderDates
         // dictionary. A missing state, dictionary or entry, or a value that is not a date, all
         // read as absent.
         const Value* dates = state ? state->find("reminderDates") : nullptr;
         const Value* date = dates ? dates->find(c.arg(1)) : nullptr;
         // YYYY-MM-DDTHH:MM is exactly 16 characters, so a longer word carries :SS and the stored
         // date is compared to the second. Otherwise it is compared to the minute.
         bool toTheSecond = c.arg(2).size() > 16;
         std::string have = "absent";
         if (date && date->is<platform::plist::Date>()) {
           double seconds = date->as<platform::plist::Date>().secondsSince2001;
           have = toTheSecond ? fireDateText(seconds) : minuteText(seconds);
         }
         return c.check(have == c.arg(2), "reminder " + c.arg(1) + " " + c.arg(2),
                        have == "absent" ? "it has no reminder" : "it fires at " + have);
       }},
      {"buttons", "expect buttons [TITLE...]",
       "what is on top (alert, sheet, window) shows exactly these buttons, in order", nullptr,
       [](RunContext& c) {
         // Unlike sheet and alert, this form looks only at the top layer, whatever its kind.
         std::vector<std::string> want, have;
         for (const auto& w : listedIDs(c)) want.push_back(plainTitle(w));
         auto top = topLayer();
         if (top) {
           for (const auto& b : top->buttons) have.push_back(plainTitle(b.title));
         }
         return c.check(
             want == have, "buttons " + shownList(want),
             top ? layerName(*top) + " shows " + shownList(have) : "nothing with buttons is shown");
       }},
      {"picker", "expect picker YYYY-MM-DDTHH:MM|none",
       "the alert on top shows a date picker at that minute (none: no picker)",
       [](const std::vector<Word>& a) -> std::string {
         if (a.size() != 2) return "usage: expect picker YYYY-MM-DDTHH:MM|none";
         return a[1].text == "none" || parseMinute(a[1].text) ? ""
                                                              : "bad date \"" + a[1].text + "\"";
       },
       [](RunContext& c) {
         id picker = shownPicker();
         // The picker's date is formatted with minuteText, the same form used by the expected
         // word, and "none" stands for no picker.
         std::string have =
             picker ? minuteText(platform::dateSeconds(sel::date(picker))) : std::string("none");
         return c.check(have == c.arg(1), "picker " + c.arg(1),
                        picker ? "the picker shows " + have : "no date picker is shown");
       }},
      {"actions", "expect actions lockscreen|nc ID [TITLE...]",
       "a swipe of ID's row would show exactly these row actions, in order (none: no swipe)",
       [](const std::vector<Word>& a) -> std::string {
         // Needs the form word, a screen and an ID. Titles are optional, and giving none expects
         // no swipe actions.
         if (a.size() < 3 || !isOneOf(a[1].text, {"lockscreen", "nc"}))
           return "usage: expect actions lockscreen|nc ID [TITLE...]";
         return "";
       },
       [](RunContext& c) {
         auto at = rowOf(c, c.arg(1), c.arg(2));
         if (!at) return false;
         cellOf(*at);
         std::vector<std::string> want, have;
         for (std::size_t i = 3; i < c.argCount(); ++i) want.push_back(c.arg(i));
         // Reads the actions with offeredRowActions, where the swipe command uses swipeRow, while
         // running as SpringBoard.
         asSpringBoard([&] {
           for (const auto& action :
                uikit::offeredRowActions(at->table, platform::indexPath(at->row, 0)))
             have.push_back(platform::utf8(sel::title(action)));
         });
         // The off reason is looked up only when no actions are offered, and is appended to the
         // failure text.
         std::string why = have.empty() ? actionsMenuOffReason(c.phone) : "";
         return c.check(want == have, "actions of " + c.arg(2) + " " + shownList(want),
                        "its row offers " + shownList(have) + (why.empty() ? "" : ": " + why));
       }},
      {"marker", "expect marker ID true|false", "the row of ID shows the blue reminder dot",
       [](const std::vector<Word>& a) -> std::string {
         return a.size() == 3 ? checkBool(a[2].text) : "usage: expect marker ID true|false";
       },
       [](RunContext& c) {
         // Looks for the row on the lock screen while the phone is locked, and in Notification
         // Center otherwise.
         bool onLockScreen = c.phone.locked();
         auto at = rowOf(c, onLockScreen ? "lockscreen" : "nc", c.arg(1));
         if (!at) return false;
         id cell = cellOf(*at);
         static const platform::objc::Selector<id()> primaryLabel{"primaryLabel"};
         // The dot is the subview tagged kReminderMarkerTag under the cell's primaryLabel. It
         // counts as shown only when it exists and its alpha is above 0.5.
         id marker = sel::viewWithTag(primaryLabel(cell), kReminderMarkerTag);
         bool shown = marker && sel::alpha(marker) > 0.5;
         bool want = c.arg(2) == "true";
         return c.check(shown == want, "marker " + c.arg(1) + " " + c.arg(2),
                        shown ? "the row shows the dot" : "the row shows no dot");
       }},
  };
}

}  // namespace

// Built on the first call and kept. The actions family copies this list into its expectations.
const std::vector<SubRule>& actionExpectations() {
  static const std::vector<SubRule> rules = build();
  return rules;
}

}  // namespace sim
