#include "tweak/lockscreen/removal.h"

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsset.h"
#include "platform/foundation/nsstring.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/state/entries.h"
#include "tweak/state/exception_log.h"
#include "tweak/state/globals.h"

namespace tarrow8 {
namespace {

using platform::objc::callSaved;

constexpr const char* kClearMessage = "[Tarrow8] [Line %d]: clearItems 1 Exception: %@";
constexpr int kClearLine = 1191;
constexpr const char* kHandleActionMessage =
    "[Tarrow8] [Line %d]: SBLockScreenNotificationListView _handleAction Exception: %@";
constexpr int kHandleActionLine = 1463;
constexpr const char* kWithdrawMessage =
    "[Tarrow8] [Line %d]: BBServer withdrawBulletinID Exception: %@";
constexpr int kWithdrawLine = 1677;

bool isBulletin(id object) {
  return sel::isKindOfClass(object, cachedClass("BBBulletin")) != NO;
}

// Forgets a kept bulletin and records it as removed by the user. The ID is held: the entry that
// leaves may be the last owner of the bulletin it came from.
void forgetAsRemoved(id bulletinID) {
  Strong held = bulletinID;
  sel::removeObjectForKey(keptItems, held);
  sel::addObject(removedBulletinIDs, held);
  storesChanged();
}

}  // namespace

void dropKeptEntry(id bulletinID) {
  Strong held = bulletinID;
  Strong entry = sel::objectForKey(keptItems, held);
  if (!entry) return;
  sel::removeObjectForKey(keptItems, held);
  storesChanged();
  // While unlocked the lock-screen list is hidden, not empty: the row put back there for this
  // entry would come up again at the next lock.
  if (!flags.deviceLocked && listController)
    sb::updateModelAndViewForRemovalOfItem(listController,
                                           sel::objectForKey(entry, CFSTR(kEntryBulletin)));
}

void dropKeptEntryAsRemoved(id bulletinID) {
  Strong held = bulletinID;
  dropKeptEntry(held);
  sel::addObject(removedBulletinIDs, held);
  storesChanged();
}

bool systemRemovalInForce() {
  return flags.automaticRemoval || flags.mirrorNotificationCenter;
}

void lockScreenRemoveBulletin(id self, SEL cmd, id observer, id bulletin) {
  // The kept entry may be the bulletin's last owner; SpringBoard still needs it afterwards.
  Strong held = bulletin;
  if (flags.enabled && isBulletin(held)) {
    if (id bulletinID = sb::bulletinID(held)) forgetAsRemoved(bulletinID);
  }
  callSaved(saved.observerRemoveBulletin, sb::observer_removeBulletin, self, cmd, observer,
            held.get());
}

void lockScreenHandleAction(id self, SEL cmd, id action, id bulletin) {
  Strong held = bulletin;  // alive after the row that presents it has gone
  callSaved(saved.listViewHandleAction, sb::handleAction_forBulletin, self, cmd, action,
            held.get());
  if (!flags.enabled || !isBulletin(held)) return;
  Strong bulletinID = sb::bulletinID(held);
  if (!sel::objectForKey(keptItems, bulletinID)) return;
  if (flags.deviceLocked && listController) {
    try {
      sb::observer_removeBulletin(listController, listObserver, held);
      sb::updateModelAndViewForRemovalOfItem(listController,
                                             sel::objectForKey(keptItems, bulletinID));
    } catch (const NSException& e) {
      logException(kHandleActionMessage, kHandleActionLine, e);
    }
    return;
  }
  dropKeptEntryAsRemoved(bulletinID);
}

void clearTarrowItemsInSection(id, SEL, id section) {
  // The section often comes from a bulletin whose row this walk takes away.
  Strong sectionID = section;
  Strong snapshot = Strong::adopt(sel::copy(keptItems));
  for (const Strong& key : platform::arrayElements(sel::allKeys(snapshot))) {
    try {
      id item = sel::objectForKey(sel::objectForKey(snapshot, key), CFSTR(kEntryBulletin));
      bool matches =
          sel::isEqual(sectionID, CFSTR(kAllSectionsToken)) ||
          (sectionID && sel::isEqual(sb::sectionID(sb::activeBulletin(item)), sectionID));
      if (!matches) continue;
      forgetAsRemoved(key);
      Strong bulletin = sb::activeBulletin(item);
      sb::observer_removeBulletin(listController, listObserver, bulletin);
    } catch (const NSException& e) {
      logException(kClearMessage, kClearLine, e);
    }
  }
}

void withdrawBulletinID(id self, SEL cmd, id withdrawnID) {
  Strong bulletinID = withdrawnID;  // may be owned by the bulletin whose entry leaves below
  callSaved(saved.withdrawBulletinID, sb::withdrawBulletinID, self, cmd, bulletinID.get());
  if (!flags.enabled || !systemRemovalInForce()) return;
  sel::removeObject(removedBulletinIDs, bulletinID);
  storesChanged();
  if (!sel::objectForKey(keptItems, bulletinID)) return;
  if (flags.deviceLocked && listController) {
    try {
      id item = sel::objectForKey(sel::objectForKey(keptItems, bulletinID), CFSTR(kEntryBulletin));
      Strong bulletin = sb::activeBulletin(item);
      sb::observer_removeBulletin(listController, listObserver, bulletin);
    } catch (const NSException& e) {
      logException(kWithdrawMessage, kWithdrawLine, e);
    }
    return;
  }
  dropKeptEntry(bulletinID);
}

BOOL notificationCenterHandleAction(id self, SEL cmd, id action, id bulletin,
                                    sb::CompletionBlock completion) {
  Strong held = bulletin;
  BOOL handled = callSaved(saved.handleActionForBulletinWithCompletion,
                           sb::handleAction_forBulletin_withCompletion, self, cmd, action,
                           held.get(), std::move(completion));
  if (flags.enabled && handled && isBulletin(held)) {
    if (Strong bulletinID = sb::bulletinID(held)) {
      sel::removeObject(removedBulletinIDs, bulletinID);
      storesChanged();
      if (systemRemovalInForce()) dropKeptEntry(bulletinID);
    }
  }
  return handled;
}

}  // namespace tarrow8
