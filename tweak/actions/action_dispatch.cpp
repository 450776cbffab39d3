/*
 * Turns a dismissed actions sheet into one of five choices on the bulletin whose row opened it.
 * actionSheetDismissed hides and drops the sheet's window, finds the bulletin through the row key
 * stored as the sheet's accessibility value, and passes it to performActionsMenuChoice. That
 * method keeps or drops the bulletin on the lock screen, opens the reminder editor, clears one
 * section or every section, or opens the reminders window. The choices read and change the shared
 * keptItems, removedBulletinIDs and reminders stores.
 */
#include "tweak/actions/action_dispatch.h"

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsset.h"
#include "platform/foundation/nsstring.h"
#include "tweak/actions/actions_menu.h"
#include "tweak/actions/reminder_editor.h"
#include "tweak/actions/row_key.h"
#include "tweak/lockscreen/removal.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/reminderslist/reminders_window.h"
#include "tweak/state/entries.h"
#include "tweak/state/exception_log.h"
#include "tweak/state/globals.h"
#include "tweak/state/springboard_headers.h"
#include "tweak/state/uikit_headers.h"

namespace tarrow8 {
namespace {

constexpr const char* kChoiceMessage =
    "[Tarrow8] [Line %d]: SBBulletinViewController actionSheet didDismissWithButtonIndex "
    "Exception: %@";
constexpr int kChoiceLine = 508;
constexpr double kNewReminderSeconds = 3600.0;

// Choice 0: off the lock screen when kept, onto it otherwise.
void toggleLockScreen(id bulletin, id bulletinID) {
  // A kept bulletin leaves. While locked, its row also goes, first through the observer and then
  // through the list model. dropKeptEntryAsRemoved records it as removed by the user, so
  // Notification Center's additions skip it afterwards.
  if (sel::objectForKey(keptItems, bulletinID)) {
    if (flags.deviceLocked && listController) {
      sb::observer_removeBulletin(listController, sb::firstValidObserver(bulletin), bulletin);
      sb::updateModelAndViewForRemovalOfItem(listController,
                                             sel::objectForKey(keptItems, bulletinID));
    }
    dropKeptEntryAsRemoved(bulletinID);
    return;
  }
  // Not kept yet: a new list item is built for the bulletin and its first valid observer, and
  // adopt takes over the alloc/init reference.
  Strong item = Strong::adopt(
      sb::initWithBulletin_andObserver(sel::alloc(classObject("SBAwayBulletinListItem")), bulletin,
                                       sb::firstValidObserver(bulletin)));
  Strong entry = makeKeptItemEntry(item);
  // Taking the ID out of removedBulletinIDs lets Notification Center's additions reach it again.
  sel::removeObject(removedBulletinIDs, bulletinID);
  sel::setObject_forKey(keptItems, entry, bulletinID);
  storesChanged();
  // While unlocked, only the store changes here.
  if (flags.deviceLocked && listController)
    sb::updateModelAndViewForAdditionOfItem(listController, item);
}

}  // namespace

id bulletinAtIndexPath(id delegate, id indexPath) {
  if (sel::isKindOfClass(delegate, cachedClass("SBLockScreenNotificationListView")))
    return sb::activeBulletinForIndexPath(delegate, indexPath);
  return sb::representedBulletinAtIndexPath(delegate, indexPath);
}

// The sheet's window goes first, on cancel too. The cancel button then ends the handling.
void actionSheetDismissed(id self, SEL, id sheet, long buttonIndex) {
  if (actionsSheetWindow) {
    ui::setHidden(actionsSheetWindow, YES);
    actionsSheetWindow.reset();
  }
  if (buttonIndex == ui::cancelButtonIndex(sheet)) return;
  // The sheet carries its row key as its accessibilityValue, and indexPathOfRowKey turns it back
  // into the row's index path.
  Strong key = ui::accessibilityValue(sheet);
  // Held: a choice may take away the row that owns it.
  Strong bulletin = bulletinAtIndexPath(self, indexPathOfRowKey(key));
  // Only a BBBulletin reaches the choices. A missing row or any other object ends here.
  if (bulletin && sel::isKindOfClass(bulletin, cachedClass("BBBulletin")))
    performActionsMenuChoice(bulletin, buttonIndex, key, self);
}

void performActionsMenuChoice(id bulletin, long index, id key, id delegate) {
  Strong bulletinID = sb::bulletinID(bulletin);
  // Any index outside 0 to 4 does nothing.
  switch (index) {
    case 0:
      // Only choice 0 catches an NSException, and logs it instead of passing it on.
      try {
        toggleLockScreen(bulletin, bulletinID);
      } catch (const NSException& e) {
        logException(kChoiceMessage, kChoiceLine, e);
      }
      return;
    case 1: {
      // Keeps the lock screen awake while the editor is up. reminderAlertDismissed turns the idle
      // timer back on.
      if (flags.deviceLocked && listView) sb::disableIdleTimer(listView, YES);
      id reminder = sel::objectForKey(reminders, bulletinID);
      // An existing reminder opens at its stored fire date, and a new one at 3600 seconds (one
      // hour) from now.
      Strong date =
          reminder ? sel::objectForKey(reminder, CFSTR(kEntryFireDate))
                   : sel::dateWithTimeIntervalSinceNow(classObject("NSDate"), kNewReminderSeconds);
      openReminderEditor(key, delegate, date);
      return;
    }
    case 2:
      if (listController) {
        Strong sectionID = sb::sectionID(bulletin);  // the walk may free the bulletin's row
        sb::clearTarrowItemsInSection(listController, sectionID);
      }
      return;
    case 3:
      // The all-sections token matches every kept entry in clearTarrowItemsInSection.
      if (listController) sb::clearTarrowItemsInSection(listController, CFSTR(kAllSectionsToken));
      return;
    case 4:
      // Opens only while unlocked, and only when at least one reminder exists.
      if (!flags.deviceLocked && reminders && sel::count(reminders) > 0) openRemindersWindow();
      return;
    default:
      return;
  }
}

}  // namespace tarrow8
