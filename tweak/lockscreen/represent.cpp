/*
 * Puts kept bulletins back on the lock-screen list after it has been emptied: after clearing for
 * Notification Center, when the list appears with the device unlocked but the lock UI up, and
 * after a launch. scheduleRepresent waits a quarter second on the main queue. representKeptItems
 * then walks keptItems newest first, adding each item to the controller again or republishing
 * alarm bulletins through the bulletin server. An exception from one entry is logged and the walk
 * goes on.
 */
#include "tweak/lockscreen/represent.h"

#include <algorithm>
#include <vector>

#include "platform/dispatch/dispatch.h"
#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/state/entries.h"
#include "tweak/state/exception_log.h"
#include "tweak/state/globals.h"
#include "tweak/state/springboard_headers.h"

namespace tarrow8 {
namespace {

using platform::objc::callSaved;

constexpr const char* kRepresentMessage =
    "[Tarrow8] [Line %d]: SBLockScreenNotificationListController viewWillAppear Exception: %@";
constexpr unsigned long kLockScreenDestination = 4;
// 250000000 ns is 0.25 s.
constexpr std::int64_t kRepresentDelay = 250000000;  // nanoseconds

void scheduleRepresent(id controller, int line) {
  dispatch_after(dispatch_time(DISPATCH_TIME_NOW, kRepresentDelay), dispatch_get_main_queue(),
                 [controller = Strong(controller), line] { representKeptItems(controller, line); });
}

// One kept entry and the date that orders it.
struct Ordered {
  Strong entry;
  Strong date;
};

// The kept entries, newest first: a comes before b when b's date compares earlier than a's.
std::vector<Ordered> newestFirst() {
  std::vector<Ordered> entries;
  for (const Strong& entry : platform::arrayElements(sel::allValues(keptItems))) {
    id item = sel::objectForKey(entry, CFSTR(kEntryBulletin));
    entries.push_back({entry, sb::date(item)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Ordered& a, const Ordered& b) { return sel::compare(b.date, a.date) == -1; });
  return entries;
}

void representEntry(id controller, id entry) {
  id item = sel::objectForKey(entry, CFSTR(kEntryBulletin));
  id bulletin = sb::activeBulletin(item);
  id sectionID = sb::sectionID(bulletin);
  // Alarm bulletins go through the bulletin server to the lock-screen destination instead of being
  // added as a row. Without a server they are skipped.
  if (sel::isEqual(sectionID, CFSTR("com.apple.mobiletimer"))) {
    if (!bulletinServer) return;
    sb::publishBulletin_destinations_alwaysToLockScreen(bulletinServer, sb::activeBulletin(item),
                                                        kLockScreenDestination, YES);
    return;
  }
  // Re-added with lights and sirens off and no reply block, so representing makes no sound.
  sb::addItem_forBulletin_playLightsAndSirens_withReply(controller, item, sb::activeBulletin(item),
                                                        NO, nullptr);
}

}  // namespace

void listViewWillAppear(id self, SEL cmd, BOOL animated) {
  if (!flags.enabled) {
    callSaved(saved.listViewWillAppear, sb::viewWillAppear, self, cmd, animated);
    return;
  }
  BOOL uiLocked = sb::isUILocked(sb::sharedInstance(classObject("SBLockScreenManager")));
  // This holds only when the device flag says unlocked while the lock-screen UI is still up. The
  // queued block runs after this method and the original have returned.
  if (!flags.deviceLocked && uiLocked && flags.enabled &&
      (flags.saveForUnlock || flags.mirrorNotificationCenter))
    scheduleRepresent(self, kRepresentLineAfterUnlock);
  callSaved(saved.listViewWillAppear, sb::viewWillAppear, self, cmd, animated);
}

void clearItemsForNotificationCenter(id self, SEL cmd) {
  callSaved(saved.clearItemsForNotificationCenter, sb::clearItemsForNotificationCenter, self, cmd);
  // When kept items are to survive clearing, they come back after the delay. Otherwise keptItems
  // is emptied along with the list and the change is saved.
  if (flags.enabled && (flags.mirrorNotificationCenter || flags.saveForNotificationCenter)) {
    scheduleRepresent(self, kRepresentLineAfterClearing);
    return;
  }
  // A nil store is left alone, but storesChanged still runs.
  if (keptItems) sel::removeAllObjects(keptItems);
  storesChanged();
}

void representKeptItems(id controller, int line) {
  platform::objc::AutoreleasePool pool;
  // newestFirst works on a snapshot, so entries added or removed while representing do not disturb
  // the loop.
  for (const Ordered& ordered : newestFirst()) {
    try {
      representEntry(controller, ordered.entry);
    } catch (const NSException& e) {
      logException(kRepresentMessage, line, e);
    }
  }
}

}  // namespace tarrow8
