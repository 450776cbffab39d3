/*
 * Wraps SpringBoard's lock-screen list, bulletin server and delivery methods. Most wrappers run
 * the saved original first and then remember the object or record what was captured;
 * deliverBulletin runs it last. The remembered listController, listObserver, listView and
 * bulletinServer are globals the rest of the tweak uses to show, remove and publish kept
 * bulletins. captureAddedItem keeps a copy of lock-screen items that pass the filter, and
 * deliverBulletin withholds sound from a kept alarm's re-delivery unless it rings as a reminder.
 */
#include "tweak/lockscreen/capture.h"

#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "tweak/lockscreen/capture_filter.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/state/entries.h"
#include "tweak/state/globals.h"
#include "tweak/state/ivars.h"
#include "tweak/state/ringing_reminders.h"

namespace tarrow8 {

using platform::objc::callSaved;

void listControllerLoadView(id self, SEL cmd) {
  callSaved(saved.listLoadView, sb::loadView, self, cmd);
  // A class without the variable leaves no observer to remember.
  listObserver = ivarValue(self, "_observer");
  listController = self;
}

id listViewInitWithFrame(id self, SEL cmd, CGRect frame) {
  id view = callSaved(saved.listViewInitWithFrame, sb::initWithFrame, self, cmd, frame);
  listView = view;
  return view;
}

id bulletinServerInit(id self, SEL cmd) {
  id server = callSaved(saved.serverInit, sb::init, self, cmd);
  bulletinServer = server;
  return server;
}

void captureAddedItem(id self, SEL cmd, id item) {
  callSaved(saved.updateModelAndViewForAdditionOfItem, sb::updateModelAndViewForAdditionOfItem,
            self, cmd, item);
  // The original has already run, so SpringBoard's list gets the item even when the tweak is off.
  if (!flags.enabled) return;
  if (!sel::isKindOfClass(item, cachedClass("SBAwayBulletinListItem"))) return;
  id bulletin = sb::activeBulletin(item);
  if (!bulletin || !sel::isKindOfClass(bulletin, cachedClass("BBBulletin"))) return;
  id bulletinID = sb::bulletinID(bulletin);
  if (!bulletinID) return;
  // Fullscreen bulletins and sections the capture filter turns away are not kept. Any earlier
  // entry under the same ID is removed and the change saved.
  bool kept =
      !sb::wantsFullscreenPresentation(bulletin) && passesCaptureFilter(sb::sectionID(bulletin));
  if (!kept) {
    sel::removeObjectForKey(keptItems, bulletinID);
    storesChanged();
    return;
  }
  if (sel::objectForKey(keptItems, bulletinID)) return;  // the first captured item stays
  // The store holds its own copy of the item, adopting the reference copy returns.
  Strong copy = Strong::adopt(sel::copy(item));
  sel::setObject_forKey(keptItems, makeKeptItemEntry(copy), bulletinID);
  storesChanged();
}

void deliverBulletin(id self, SEL cmd, id observer, id bulletin, unsigned long feed, BOOL play,
                     sb::ReplyBlock reply) {
  bool silence = false;
  if (sel::isKindOfClass(bulletin, cachedClass("BBBulletin"))) {
    id bulletinID = sb::bulletinID(bulletin);
    // Every delivery uses up its reminder mark, so that none is left for a later re-presenting.
    bool reminderRinging = takeRingingReminder(bulletinID);
    // Sound is withheld only for a kept bulletin from com.apple.mobiletimer that is not ringing as
    // a reminder. Every other delivery passes play through unchanged.
    silence = flags.enabled && bulletinID && !reminderRinging &&
              sel::objectForKey(keptItems, bulletinID) &&
              sel::isEqual(sb::sectionID(bulletin), CFSTR("com.apple.mobiletimer"));
  }
  callSaved(saved.observerAddBulletin,
            sb::observer_addBulletin_forFeed_playLightsAndSirens_withReply, self, cmd, observer,
            bulletin, feed, silence ? NO : play, std::move(reply));
}

}  // namespace tarrow8
