/*
 * Applies the reminder editor's answer to the bulletin whose row opened it. reminderAlertDismissed
 * checks the alert's tag, turns the lock screen's idle timer back on, finds the bulletin from the
 * row key in the alert's accessibility value and passes it on. applyReminderChoice stores or
 * deletes the reminder under the bulletin's ID, saves, and has the reminder timer reset and the
 * list reloaded.
 */
#include "tweak/actions/reminder_editing.h"

#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "tweak/actions/action_dispatch.h"
#include "tweak/actions/actions_menu.h"
#include "tweak/actions/reminder_editor.h"
#include "tweak/actions/reminder_firing.h"
#include "tweak/actions/row_key.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/state/entries.h"
#include "tweak/state/globals.h"
#include "tweak/state/ivars.h"
#include "tweak/state/springboard_headers.h"
#include "tweak/state/uikit_headers.h"

namespace tarrow8 {
namespace {

// Locked with a table, only that lock-screen table reloads. Unlocked, Notification Center's
// controller is marked and reloaded. Locked without a table, nothing reloads.
void reschedule(id table) {
  rescheduleReminders();
  if (table && flags.deviceLocked) {
    ui::reloadData(table);
  } else if (!flags.deviceLocked) {
    sb::setTableViewNeedsReload(bulletinViewController);
    sb::reloadTableViewDataIfNecessary(bulletinViewController);
  }
}

}  // namespace

void reminderAlertDismissed(id self, SEL, id alert, long buttonIndex) {
  if (ui::tag(alert) != kReminderAlertTag) return;
  if (flags.deviceLocked && listView) sb::disableIdleTimer(listView, NO);
  Strong bulletin = bulletinAtIndexPath(self, indexPathOfRowKey(ui::accessibilityValue(alert)));
  if (!bulletin || !sel::isKindOfClass(bulletin, cachedClass("BBBulletin"))) return;
  // Only the lock-screen list view hands over its _tableView. From any other delegate the table is
  // nil.
  bool lockScreen = sel::isKindOfClass(self, cachedClass("SBLockScreenNotificationListView"));
  applyReminderChoice(bulletin, buttonIndex, lockScreen ? ivarValue(self, "_tableView") : nil);
}

void applyReminderChoice(id bulletin, long index, id table) {
  Strong bulletinID = sb::bulletinID(bulletin);
  if (index == kReminderAdd) {
    // The picker's date is put on its minute before it is stored.
    id fireDate = onItsMinute(ui::date(reminderDatePicker));
    Strong title = platform::nsstring(reminderTitle(platform::utf16(sb::title(bulletin)),
                                                    platform::utf16(sb::subtitle(bulletin)),
                                                    platform::utf16(sb::message(bulletin))));
    // The whole bulletin is archived so that reminderBulletin can unarchive and publish it again
    // when due.
    id archive = ui::archivedDataWithRootObject(classObject("NSKeyedArchiver"), bulletin);
    Strong entry = makeReminderEntry(fireDate, title, sb::sectionID(bulletin), archive);
    // A second reminder for the same bulletin replaces the first.
    sel::setObject_forKey(reminders, entry, bulletinID);
  } else if (index == kReminderDelete) {
    sel::removeObjectForKey(reminders, bulletinID);
  } else {
    // Any other button index changes nothing and skips the save and reload.
    return;
  }
  storesChanged();
  reschedule(table);
}

}  // namespace tarrow8
