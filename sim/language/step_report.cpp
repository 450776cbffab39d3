/*
 * Describes what one command changed by comparing two ScreenState snapshots. captureScreenState
 * records the lock screen and Notification Center rows, positions in the shared DeliveryLog, the
 * launch count and, while SpringBoard runs, the shown layers, the extension's reminder dates and
 * the Settings pane's greyed rows. reportChanges takes the snapshot from before the command and
 * one from after, and prints openings, layers, Notification Center, new deliveries, lists,
 * reminders and pane rows in that order. The log positions make the earlier snapshot the starting
 * point for openings and deliveries, so it must be captured before the command runs.
 */
#include "sim/language/step_report.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>

#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsdate.h"
#include "platform/preferences/settings_app.h"
#include "platform/springboard/delivery_log.h"
#include "platform/springboard/springboard_host.h"
#include "platform/uikit/screen_stack.h"
#include "platform/uikit/uidatepicker.h"
#include "sim/screens/screens.h"
#include "sim/screens/text_screens.h"

namespace sim {
namespace {

namespace uikit = platform::uikit;
using platform::springboard::DeliveryLog;

// Wraps each text in double quotes and joins them with ", ": {"Add", "Cancel"} gives "Add",
// "Cancel", and an empty vector gives an empty string.
std::string quotedList(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "\"" : ", \"") + t + "\"";
  return out;
}

// The layers a person notices coming and going: sheets, alerts, and SpringBoard's windows that
// show something of their own (the reminders window). Rows swiped open are reported by `swipe`.
std::vector<ShownLayer> shownLayers() {
  std::vector<ShownLayer> layers;
  auto springBoard = platform::springboard::SpringBoardHost::shared().pid();
  for (const uikit::ScreenLayer& layer : uikit::screenStack()) {
    ShownLayer shown;
    shown.object = layer.object;
    std::vector<std::string> parts;
    switch (layer.kind) {
      case uikit::ScreenLayerKind::Sheet:
        shown.name = "the sheet \"" + layer.title + "\"";
        break;
      case uikit::ScreenLayerKind::Alert:
        shown.name = "the alert \"" + layer.title + "\"";
        if (!layer.message.empty()) parts.push_back("\"" + layer.message + "\"");
        // An alert whose accessory view is a date picker adds its date in short date and time
        // style, which the tests see as "picker at 12/9/26, 9:00 AM".
        if (layer.accessoryView &&
            sel::isKindOfClass(layer.accessoryView, uikit::UIDatePickerClass()))
          parts.push_back("picker at " + platform::formatDate(
                                             platform::dateSeconds(sel::date(layer.accessoryView)),
                                             platform::DateStyle::Short,
                                             platform::DateStyle::Short));
        break;
      case uikit::ScreenLayerKind::Window:
      case uikit::ScreenLayerKind::PresentedController:
        // `continue` drops the layer from the result altogether: a window or presented controller
        // of another process, or one without a title, is never reported.
        if (layer.process != springBoard || layer.title.empty()) continue;
        shown.name = "the window \"" + layer.title + "\"";
        break;
      case uikit::ScreenLayerKind::SwipedRow:
        continue;
    }
    std::vector<std::string> buttons, rows;
    for (const auto& b : layer.buttons) buttons.push_back(b.title);
    if (!buttons.empty()) parts.push_back("buttons " + quotedList(buttons));
    for (const auto& r : layer.rows)
      rows.push_back(r.detail.empty() ? r.text : r.text + "  " + r.detail);
    // Only windows and presented controllers list rows, and an empty one says "no rows", so a
    // window whose last row went still changes its contents; rows of sheets and alerts are left
    // out.
    if (layer.kind == uikit::ScreenLayerKind::Window ||
        layer.kind == uikit::ScreenLayerKind::PresentedController)
      parts.push_back(rows.empty() ? "no rows" : "rows " + quotedList(rows));
    for (const auto& p : parts) shown.contents += (shown.contents.empty() ? "" : "; ") + p;
    layers.push_back(std::move(shown));
  }
  return layers;
}

std::map<std::string, double> reminderDates(const Phone& phone) {
  std::map<std::string, double> dates;
  auto state = phone.extensionState();
  // No extension state, no "reminderDates" key, or a value that is not a dictionary all give an
  // empty map; entries whose value is not a date are skipped.
  const platform::plist::Value* found = state ? state->find("reminderDates") : nullptr;
  if (!found || !found->is<platform::plist::Dictionary>()) return dates;
  for (const auto& [id, date] : found->as<platform::plist::Dictionary>()) {
    if (date.is<platform::plist::Date>())
      dates[id] = date.as<platform::plist::Date>().secondsSince2001;
  }
  return dates;
}

std::string listText(const std::vector<std::string>& ids) {
  std::string out;
  // An empty ID prints as "(no bulletin)" and an empty list as "(empty)": {"m1", ""} gives "m1,
  // (no bulletin)".
  for (const auto& id : ids) out += (out.empty() ? "" : ", ") + (id.empty() ? "(no bulletin)" : id);
  return out.empty() ? "(empty)" : out;
}

void reportLayers(const ScreenState& before, const ScreenState& after, std::ostream& out) {
  // Two layers are the same only when both object and name match, so a layer whose name changes
  // reads as one closed and another shown.
  auto find = [](const std::vector<ShownLayer>& in, const ShownLayer& layer) {
    return std::find_if(in.begin(), in.end(), [&](const ShownLayer& l) {
      return l.object == layer.object && l.name == layer.name;
    });
  };
  // Closings print before showings, each in its snapshot's order, so a tap that swaps a sheet for
  // an alert reports the sheet closed first.
  for (const ShownLayer& gone : before.layers) {
    if (find(after.layers, gone) == after.layers.end()) out << "    " << gone.name << " closed\n";
  }
  for (const ShownLayer& now : after.layers) {
    auto earlier = find(before.layers, now);
    if (earlier == before.layers.end()) {
      out << "    " << now.name << " shown" << (now.contents.empty() ? "" : ": " + now.contents)
          << "\n";
    } else if (earlier->contents != now.contents && now.name.rfind("the window", 0) == 0) {
      // A window's rows change under it (a reminder deleted); an alert's picker moves only by
      // `pick`, which says so itself.
      out << "    " << now.name << " now shows " << now.contents << "\n";
    }
  }
}

// Reminders set, moved or gone; a reminder that rang in this step is done rather than removed.
void reportReminders(const ScreenState& before, const ScreenState& after,
                     const std::vector<platform::springboard::Delivery>& deliveries,
                     std::ostream& out) {
  std::set<std::string> rang;
  for (const auto& d : deliveries) {
    if (d.played) rang.insert(d.bulletinID);
  }
  std::set<std::string> marked;
  bool dotsRead = false;
  // Reads the dotted rows at most once, on the first newly set reminder, and reuses that set for
  // the rest; a step with no new reminder never reads them.
  auto dotNote = [&](const std::string& id) -> std::string {
    if (!dotsRead) {
      bool onLockScreen = lockScreenShot() && lockScreenShot()->shown;
      // As last drawn: reading must not redraw a list the extension left as it was.
      marked = rowsWithReminderDot(onLockScreen, false);
      if (!onLockScreen && after.notificationCenterShown)
        marked = rowsWithReminderDot(false, false);
      dotsRead = true;
    }
    return marked.count(id) ? "; its row shows the blue dot" : "";
  };
  // A reminder present before but missing after is, in this order of precedence, rung when its
  // bulletin played this step, gone with SpringBoard when the launch count changed, and otherwise
  // removed.
  for (const auto& [id, date] : before.reminders) {
    if (after.reminders.count(id)) continue;
    out << "    reminder of " << id
        << (rang.count(id)                      ? " rang and is done"
            : after.launches != before.launches ? " gone with the relaunched SpringBoard"
                                                : " removed")
        << "\n";
  }
  // A new ID is reported as set, with the dot note; a known ID with a different date as moved,
  // without it; an unchanged date prints nothing.
  for (const auto& [id, date] : after.reminders) {
    auto earlier = before.reminders.find(id);
    if (earlier == before.reminders.end()) {
      out << "    reminder of " << id << " set for " << fireDateText(date) << dotNote(id) << "\n";
    } else if (earlier->second != date) {
      out << "    reminder of " << id << " moved to " << fireDateText(date) << "\n";
    }
  }
}

void reportPane(const ScreenState& before, const ScreenState& after, std::ostream& out) {
  // Greying is reported only while the pane is shown in both snapshots, so opening or leaving the
  // pane prints nothing here.
  if (!before.paneShown || !after.paneShown) return;
  std::vector<std::string> greyed, active;
  // Each row is looked up by key among the earlier rows; a row new in this step or with unchanged
  // greying is skipped, and the lists keep the current rows' top-first order. Example:
  // saveForUnlock not greyed before and greyed after lands in `greyed`.
  for (const auto& [key, isGreyed] : after.paneRowsGreyed) {
    auto earlier = std::find_if(before.paneRowsGreyed.begin(), before.paneRowsGreyed.end(),
                                [&key = key](const auto& row) { return row.first == key; });
    if (earlier == before.paneRowsGreyed.end() || earlier->second == isGreyed) continue;
    (isGreyed ? greyed : active).push_back(key);
  }
  auto join = [](const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
  };
  if (!greyed.empty()) out << "    now greyed on the pane: " << join(greyed) << "\n";
  if (!active.empty()) out << "    taking touches again on the pane: " << join(active) << "\n";
}

// The extension's flag `name`, or nothing when it is not loaded.
std::optional<bool> extensionFlag(const Phone& phone, const char* name) {
  auto state = phone.extensionState();
  // Any missing link (state, "flags" or the named entry) or a value that is not a boolean gives
  // nothing rather than false.
  const platform::plist::Value* flags = state ? state->find("flags") : nullptr;
  const platform::plist::Value* flag = flags ? flags->find(name) : nullptr;
  if (!flag || !flag->is<bool>()) return std::nullopt;
  return flag->as<bool>();
}

}  // namespace

void reportLaunches(const Phone& phone, int launchesBefore, std::ostream& out) {
  // Nothing is printed unless the launch count moved; a count before of 0 reads as the first
  // launch, any other as a relaunch.
  if (phone.launchCount() == launchesBefore) return;
  out << "    SpringBoard " << (launchesBefore == 0 ? "launched" : "relaunched") << " (launch "
      << phone.launchCount() << ")\n";
  for (const auto& e : phone.loaderErrors()) out << "    loader: " << e << "\n";
  // `!= false` returns when the flag is true or unknown, so the switched-off note appears only
  // when the extension reports enabled as false.
  if (extensionFlag(phone, "enabled") != false) return;
  out << "    the extension runs switched off ("
      << (phone.fileExists(kSettingsFile) ? "the settings file says enabled = false"
                                          : "there is no settings file")
      << "): switch it on with `settings enabled=true` or the pane's Enabled row\n";
}

std::string actionsMenuOffReason(const Phone& phone) {
  // The switched-off check comes first, so an extension that is off never blames the menu setting;
  // unknown flags fall through to "".
  if (extensionFlag(phone, "enabled") == false)
    return "the extension is switched off (settings enabled=true switches it on)";
  if (extensionFlag(phone, "enableNotificationActions") == false)
    return "the actions menu is off (settings enableNotificationActions=true switches it on)";
  return "";
}

std::string indentedLines(const std::string& text, const std::string& indent) {
  std::string out;
  // An indent follows every newline, a final one included: "one\ntwo" with four spaces gives
  // "one\n    two".
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

std::string fireDateText(double seconds) {
  return platform::formatDatePattern(seconds, "yyyy-MM-dd'T'HH:mm:ss");
}

ScreenState captureScreenState(const Phone& phone) {
  ScreenState state;
  if (auto lock = lockScreenShot()) state.lockScreen = rowIDs(lock->rows);
  if (auto center = notificationCenterShot()) {
    state.notificationCenter = rowIDs(center->rows);
    state.notificationCenterShown = center->shown;
  }
  state.deliveries = DeliveryLog::shared().deliveryCount();
  state.openings = DeliveryLog::shared().openings().size();
  state.launches = phone.launchCount();
  // With SpringBoard stopped, layers, reminders and pane rows keep their empty defaults, so the
  // next comparison sees them all as absent.
  if (!phone.springBoardRunning()) return state;
  state.layers = shownLayers();
  state.reminders = reminderDates(phone);
  platform::preferences::PaneShot pane;
  // The pane counts only when the phone says it is shown, pane() returns no error message and the
  // shot says the pane is on top.
  if (phone.settingsPaneShown() &&
      platform::preferences::SettingsApp::shared().pane(&pane).empty() && pane.onTop) {
    state.paneShown = true;
    for (const auto& row : pane.rows)
      state.paneRowsGreyed.emplace_back(row.key.empty() ? row.identifier : row.key, row.greyed);
  }
  return state;
}

void reportChanges(const ScreenState& before, const ScreenState& after,
                   const std::string& commandName, std::ostream& out) {
  const auto& openings = DeliveryLog::shared().openings();
  for (std::size_t i = before.openings; i < openings.size(); ++i) {
    out << "    opened " << applicationName(openings[i].sectionID) << " from the "
        << openings[i].from << " (" << openings[i].bulletinID << ")\n";
  }
  // What came up or went away first: it is what the command was for (a press's sheet, a tap's
  // alert), and the deliveries that fell due meanwhile must not bury it.
  reportLayers(before, after, out);
  if (after.notificationCenterShown != before.notificationCenterShown && commandName != "nc")
    out << "    Notification Center "
        << (after.notificationCenterShown ? "pulled down" : "put away") << "\n";
  auto deliveries = DeliveryLog::shared().deliveriesSince(before.deliveries);
  // A silent presentation repeated in one step is one thing the user sees; each sound is heard.
  std::set<std::string> silentSaid;
  for (const auto& delivery : deliveries) {
    std::string line = describeDelivery(delivery);
    // A silent line already printed this step is skipped by its exact text, while a line whose
    // delivery played always prints: a bulletin mirrored back twice on one lock prints a single
    // "shown silently" line.
    if (!delivery.played && !silentSaid.insert(line).second) continue;
    out << "    " << line << "\n";
  }
  if (after.lockScreen != before.lockScreen)
    out << "    lock screen now: " << listText(after.lockScreen) << "\n";
  if (after.notificationCenter != before.notificationCenter)
    out << "    Notification Center now: " << listText(after.notificationCenter) << "\n";
  reportReminders(before, after, deliveries, out);
  reportPane(before, after, out);
}

}  // namespace sim
