/*
 * Mirrors Notification Center's all-mode bulletin list into the lock-screen store keptItems. After
 * the original addition, notificationCenterAddBulletin stores a new lock-screen list item for the
 * bulletin. It skips bulletins the user removed, drops the entry of a section the filter rejects,
 * and does nothing while locked past the grace period. After the original removal,
 * notificationCenterRemoveBulletin forgets the user's removal and, under system removal, drops the
 * kept entry.
 */
#include "tweak/lockscreen/mirroring.h"

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsset.h"
#include "tweak/lockscreen/capture_filter.h"
#include "tweak/lockscreen/removal.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/state/entries.h"
#include "tweak/state/exception_log.h"
#include "tweak/state/globals.h"
#include "tweak/state/springboard_headers.h"

namespace tarrow8 {
namespace {

using platform::objc::callSaved;

constexpr const char* kAddMessage = "[Tarrow8] [Line %d]: BBServer publishBulletin Exception: %@";
constexpr int kAddLine = 777;
constexpr const char* kRemoveMessage =
    "[Tarrow8] [Line %d]: SBBulletinObserverViewController removeBulletin Exception: %@";
constexpr int kRemoveLine = 807;

// Only all-mode bulletin info is mirrored, and both hooks ignore any other info object.
bool isAllModeInfo(id info) {
  return sel::isKindOfClass(info, cachedClass("SBNotificationsAllModeBulletinInfo")) != NO;
}

bool lockedPastGrace() {
  return flags.deviceLocked && flags.gracePeriodOver;
}

}  // namespace

void notificationCenterAddBulletin(id self, SEL cmd, id info, id section, unsigned long feed) {
  callSaved(saved.addBulletinToSection, sb::addBulletin_toSection_forFeed, self, cmd, info, section,
            feed);
  if (!isAllModeInfo(info)) return;
  Strong bulletin = sb::representedBulletin(info);
  Strong bulletinID = sb::bulletinID(bulletin);
  // A bulletin the user removed from the lock screen is not brought back by Notification Center.
  if (bulletinID && sel::containsObject(removedBulletinIDs, bulletinID)) return;
  // A section the filter turns away also loses any entry it already had, even when mirroring is
  // off.
  if (!passesCaptureFilter(sb::sectionID(bulletin))) {
    if (bulletinID) dropKeptEntry(bulletinID);
    return;
  }
  if (!flags.enabled || !(flags.mirrorNotificationCenter || flags.includeNotificationCenter))
    return;
  // Locked past the grace period, Notification Center additions no longer reach the store.
  if (lockedPastGrace()) return;
  try {
    id item = sb::initWithBulletin_andObserver(sel::alloc(classObject("SBAwayBulletinListItem")),
                                               bulletin, sb::firstValidObserver(bulletin));
    // Adopt takes over the alloc/init reference, and any entry under the same ID is replaced.
    Strong owned = Strong::adopt(item);
    sel::setObject_forKey(keptItems, makeKeptItemEntry(owned), bulletinID);
    storesChanged();
  } catch (const NSException& e) {
    logException(kAddMessage, kAddLine, e);
  }
}

void notificationCenterRemoveBulletin(id self, SEL cmd, id info, id section) {
  callSaved(saved.removeBulletinFromSection, sb::removeBulletin_fromSection, self, cmd, info,
            section);
  if (!flags.enabled || !isAllModeInfo(info) || lockedPastGrace()) return;
  try {
    Strong bulletinID = sb::bulletinID(sb::representedBulletin(info));
    // The ID is no longer recorded as removed, so a later addition of the same bulletin is
    // mirrored again.
    sel::removeObject(removedBulletinIDs, bulletinID);
    storesChanged();
    // Otherwise the kept entry stays after Notification Center lets go of it.
    if (systemRemovalInForce()) dropKeptEntry(bulletinID);
  } catch (const NSException& e) {
    logException(kRemoveMessage, kRemoveLine, e);
  }
}

}  // namespace tarrow8
