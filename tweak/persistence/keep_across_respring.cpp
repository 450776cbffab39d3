#include "tweak/persistence/keep_across_respring.h"

#include <string>

#include "platform/dispatch/dispatch.h"
#include "platform/foundation/collection_selectors.h"
#include "platform/foundation/nsdata.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsfilemanager.h"
#include "platform/foundation/nslog.h"
#include "platform/foundation/nsnumber.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/exception.h"
#include "tweak/actions/reminder_firing.h"
#include "tweak/lockscreen/represent.h"
#include "tweak/persistence/saved_stores.h"
#include "tweak/state/springboard_headers.h"

namespace tarrow8 {
namespace {

constexpr const char* kUnsavableMessage =
    "[Tarrow8] The notifications and reminders cannot be saved (%s); nothing is kept across a "
    "respring until they can be.";
constexpr const char* kUnreadableMessage =
    "[Tarrow8] The saved notifications and reminders cannot be read (%s); the file is kept as "
    "%s and nothing is restored.";

// constinit: set by the constructor, which may run before the library's dynamic initialisers.
constinit bool saveScheduled = false;
constinit bool restoreRan = false;
constinit bool restoredSomething = false;
constinit bool unsavableLogged = false;

KeptArchiveCache& archiveCache() {
  static KeptArchiveCache cache;
  return cache;
}

id fileManager() {
  return sel::defaultManager(classObject("NSFileManager"));
}

// Moves the unreadable file aside (an older copy goes first) and says so in the log.
void keepAside(const std::string& why) {
  id manager = fileManager();
  sel::removeItemAtPath_error(manager, CFSTR(kUnreadableSavedStoresPath), nullptr);
  if (!sel::moveItemAtPath_toPath_error(manager, CFSTR(kSavedStoresPath),
                                        CFSTR(kUnreadableSavedStoresPath), nullptr)) {
    // What cannot be moved aside is deleted, so that it cannot stop the next launch either.
    sel::removeItemAtPath_error(manager, CFSTR(kSavedStoresPath), nullptr);
  }
  NSLog(kUnreadableMessage, why.c_str(), kUnreadableSavedStoresPath);
}

// The saved file's bytes; nil (and *why set) when it is no regular file or too large to read.
id savedFileData(std::string* why) {
  id attributes =
      sel::attributesOfItemAtPath_error(fileManager(), CFSTR(kSavedStoresPath), nullptr);
  if (!sel::isEqual(sel::objectForKey(attributes, CFSTR(platform::kNSFileType)),
                    CFSTR(platform::kNSFileTypeRegular))) {
    *why = "it is not a file";
    return nil;
  }
  id size = sel::objectForKey(attributes, CFSTR(platform::kNSFileSize));
  if (sel::unsignedLongLongValue(size) > kMaxSavedStoresBytes) {
    *why = "it is larger than " + std::to_string(kMaxSavedStoresBytes) + " bytes";
    return nil;
  }
  id data = sel::dataWithContentsOfFile(classObject("NSData"), CFSTR(kSavedStoresPath));
  if (!data) *why = "it cannot be read";
  return data;
}

}  // namespace

void scheduleSave() {
  if (saveScheduled) return;
  saveScheduled = true;
  dispatch_async(dispatch_get_main_queue(), [] {
    saveScheduled = false;
    if (flags.keepAcrossRespring) saveStoresNow();
  });
}

bool saveStoresNow() {
  platform::objc::AutoreleasePool pool;
  id data = nil;
  std::string tooLarge;
  try {
    data = archiveOfStores(archiveCache());
    if (sel::length(data) > kMaxSavedStoresBytes)
      tooLarge = "they need more than " + std::to_string(kMaxSavedStoresBytes) + " bytes";
  } catch (const NSException& e) {
    tooLarge = e.reason();  // past the largest archive the device writes
  }
  if (!tooLarge.empty()) {
    // An older file would bring back at the next launch what is no longer so: it goes. Said
    // once per launch.
    sel::removeItemAtPath_error(fileManager(), CFSTR(kSavedStoresPath), nullptr);
    if (!unsavableLogged) NSLog(kUnsavableMessage, tooLarge.c_str());
    unsavableLogged = true;
    return false;
  }
  // A write that fails leaves the older file whole; the next change tries again.
  return sel::writeToFile_atomically(data, CFSTR(kSavedStoresPath), YES) != NO;
}

void restoreSavedStores() {
  restoreRan = true;
  if (!flags.keepAcrossRespring) return;
  if (!sel::fileExistsAtPath(fileManager(), CFSTR(kSavedStoresPath))) return;
  platform::objc::AutoreleasePool pool;
  std::string why;
  RestoredStores restored;
  id data = savedFileData(&why);
  if (!data || !readSavedStores(data, &restored, &why)) {
    keepAside(why);
    return;
  }
  keptItems = restored.keptItems;
  removedBulletinIDs = restored.removedBulletinIDs;
  reminders = restored.reminders;
  restoredSomething = true;
}

void showRestoredStores() {
  if (!restoredSomething) return;
  restoredSomething = false;
  // Once the launch is over and the lock screen up, as after an unlock.
  if (flags.enabled && listController && sel::count(keptItems) > 0) {
    dispatch_async(dispatch_get_main_queue(), [controller = Strong(listController)] {
      representKeptItems(controller, kRepresentLineAfterLaunch);
    });
  }
  // Those that fell due while SpringBoard was down ring now; the timer waits for the next one.
  if (sel::count(reminders) > 0) rescheduleReminders();
}

void keepAcrossRespringLoaded(bool wasOn) {
  if (!restoreRan || wasOn == flags.keepAcrossRespring) return;
  if (flags.keepAcrossRespring) {
    scheduleSave();
  } else {
    sel::removeItemAtPath_error(fileManager(), CFSTR(kSavedStoresPath), nullptr);
  }
}

}  // namespace tarrow8
