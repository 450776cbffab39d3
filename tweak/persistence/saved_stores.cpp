/*
 * Converts the three stores (kept items, removed bulletin identifiers and reminders) to and from
 * one keyed archive of a dictionary, and rebuilds them from it. archiveOfStores builds the root
 * dictionary with a version number and gets each kept item's bulletin archive through
 * KeptArchiveCache, so items unchanged since an earlier save reuse the archive made then.
 * readSavedStores decodes the root and checks the version and the type of every value through
 * Reader, which rebuilds kept items and reminder entries. Reader refuses the whole file on its
 * first bad value, and readSavedStores then hands back empty stores rather than partly filled
 * ones.
 */
#include "tweak/persistence/saved_stores.h"

#include "platform/foundation/collection_selectors.h"
#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdata.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsnumber.h"
#include "platform/foundation/nsset.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/exception.h"
#include "tweak/state/entries.h"
#include "tweak/state/globals.h"
#include "tweak/state/springboard_headers.h"
#include "tweak/state/uikit_headers.h"

namespace tarrow8 {
namespace {

// Keys of the root dictionary, written by archiveOfStores and read by Reader; a file lacking any
// of them fails to read, because its value comes back nil and fails the type check.
constexpr const char* kVersionKey = "version";
constexpr const char* kKeptKey = "keptItems";
constexpr const char* kRemovedKey = "removedBulletinIDs";
constexpr const char* kRemindersKey = "reminders";

// Nil gives false without sending a message, so every check below refuses a missing value as well
// as one of the wrong type.
bool isKind(id object, const char* className) {
  return object && sel::isKindOfClass(object, cachedClass(className)) != NO;
}

// A reminder entry as the file holds it: the four values the editor stored, nothing else.
Strong savedReminder(id entry) {
  // Only these four values are copied: anything else the entry holds is not saved.
  // makeReminderEntry rebuilds the entry from these four when the file is read.
  Strong saved = newInstance("NSMutableDictionary");
  for (const char* key : {kEntryFireDate, kEntryTitle, kEntrySectionID, kEntryBulletin}) {
    // An absent value is skipped rather than set, since NSMutableDictionary does not accept nil.
    if (id value = sel::objectForKey(entry, CFSTR(key)))
      sel::setObject_forKey(saved, value, CFSTR(key));
  }
  return saved;
}

// Reads the saved form back; every check below refuses the whole file.
class Reader {
 public:
  Reader(RestoredStores* stores, std::string* why) : stores_(stores), why_(why) {}

  bool read(id data) {
    // The bulletins' archives are inside the file once each: together they cannot be larger
    // than it, however often a hostile file refers to one of them.
    budget_ = static_cast<unsigned long>(sel::length(data));
    // Unarchiving malformed data may raise NSException; readSavedStores catches it and records its
    // reason.
    id root = ui::unarchiveObjectWithData(classObject("NSKeyedUnarchiver"), data);
    if (!isKind(root, "NSDictionary")) return fail("the file holds no dictionary");
    id version = sel::objectForKey(root, CFSTR(kVersionKey));
    // Version 1 is the only one accepted; a file written under any other value is refused whole
    // rather than read in part.
    if (!isKind(version, "NSNumber") || sel::longLongValue(version) != kSavedStoresVersion)
      return fail("the file is of another version");
    // The && stops at the first part that fails, so later parts are not read and *why_ keeps the
    // first reason.
    return readKept(sel::objectForKey(root, CFSTR(kKeptKey))) &&
           readRemoved(sel::objectForKey(root, CFSTR(kRemovedKey))) &&
           readReminders(sel::objectForKey(root, CFSTR(kRemindersKey)));
  }

 private:
  // Records the reason and returns false, so callers can write `return fail(...)` or `ok =
  // fail(...)`.
  bool fail(const char* reason) {
    *why_ = reason;
    return false;
  }

  // Counts `archive` against the budget; false when it is no data or the budget is spent.
  bool spend(id archive) {
    if (!isKind(archive, "NSData")) return false;
    unsigned long length = sel::length(archive);
    // The length is compared before it is subtracted, so the unsigned budget never wraps. For
    // example, in a 10,000-byte file, two archives of 4,000 bytes leave 2,000, and a third
    // reference to a 4,000-byte archive is refused.
    if (length > budget_) return false;
    budget_ -= length;
    return true;
  }

  bool readKept(id kept) {
    if (!isKind(kept, "NSDictionary")) return fail("the kept notifications are no dictionary");
    bool ok = true;
    // The block cannot return false out of the enumeration, so `ok` carries the result and *stop
    // ends the enumeration at the first failure.
    sel::enumerateKeysAndObjectsUsingBlock(kept, [&](id key, id archive, BOOL* stop) {
      if (!platform::isString(key) || !spend(archive)) {
        ok = fail("a kept notification is not an archive under its identifier");
      } else {
        id bulletin = ui::unarchiveObjectWithData(classObject("NSKeyedUnarchiver"), archive);
        // The archived bulletin's identifier must equal its key, so no bulletin can be filed under
        // another's identifier.
        if (!isKind(bulletin, "BBBulletin") || !sel::isEqual(sb::bulletinID(bulletin), key)) {
          ok = fail("a kept notification's archive holds no bulletin of its identifier");
        } else {
          // The item is rebuilt with no observer; adopt takes over the reference from alloc and
          // init.
          Strong item = Strong::adopt(sb::initWithBulletin_andObserver(
              sel::alloc(classObject("SBAwayBulletinListItem")), bulletin, nil));
          sel::setObject_forKey(stores_->keptItems, makeKeptItemEntry(item), key);
        }
      }
      if (!ok) *stop = YES;
    });
    return ok;
  }

  bool readRemoved(id removed) {
    if (!isKind(removed, "NSArray")) return fail("the removed identifiers are no array");
    for (const Strong& bulletinID : platform::arrayElements(removed)) {
      // Identifiers added before a non-string stay in the set only until readSavedStores replaces
      // the stores with empty ones.
      if (!platform::isString(bulletinID)) return fail("a removed identifier is no string");
      sel::addObject(stores_->removedBulletinIDs, bulletinID);
    }
    return true;
  }

  bool readReminders(id saved) {
    if (!isKind(saved, "NSDictionary")) return fail("the reminders are no dictionary");
    bool ok = true;
    sel::enumerateKeysAndObjectsUsingBlock(saved, [&](id key, id entry, BOOL* stop) {
      // Each lookup is guarded, so objectForKey: is never sent to something that is not a
      // dictionary.
      bool dictionary = isKind(entry, "NSDictionary");
      id fireDate = dictionary ? sel::objectForKey(entry, CFSTR(kEntryFireDate)) : nil;
      id title = dictionary ? sel::objectForKey(entry, CFSTR(kEntryTitle)) : nil;
      id sectionID = dictionary ? sel::objectForKey(entry, CFSTR(kEntrySectionID)) : nil;
      id archive = dictionary ? sel::objectForKey(entry, CFSTR(kEntryBulletin)) : nil;
      if (!platform::isString(key) || !isKind(fireDate, "NSDate") || !platform::isString(title) ||
          !platform::isString(sectionID) || !spend(archive)) {
        ok = fail("a reminder lacks its date, title, application or archive");
        *stop = YES;
        return;
      }
      sel::setObject_forKey(stores_->reminders,
                            makeReminderEntry(fireDate, title, sectionID, archive), key);
    });
    return ok;
  }

  RestoredStores* stores_;
  std::string* why_;
  unsigned long budget_ = 0;
};

}  // namespace

id KeptArchiveCache::archiveOf(id item) {
  // There are three cases. An item archived at an earlier save moves from entries_ to asked_. One
  // asked for already in this save is answered from asked_. Any other item has its active bulletin
  // archived now and is recorded in asked_.
  auto known = entries_.find(item);
  if (known != entries_.end()) {
    // The archive is read out before the entry is moved; the moved Entry keeps it alive.
    id archive = known->second.archive;
    asked_.emplace(item, std::move(known->second));
    entries_.erase(known);
    return archive;
  }
  auto asked = asked_.find(item);
  if (asked != asked_.end()) return asked->second.archive;
  // Archiving may raise; nothing is then recorded for the item.
  Strong archive =
      ui::archivedDataWithRootObject(classObject("NSKeyedArchiver"), sb::activeBulletin(item));
  // The Entry holds the item strongly, so its address cannot be reused by another object while the
  // entry lives.
  asked_.emplace(item, Entry{Strong(item), archive});
  return archive;
}

void KeptArchiveCache::keepOnlyAskedFor() {
  // Afterwards, entries_ holds exactly the items asked for in this save; those no longer kept are
  // released.
  entries_ = std::move(asked_);
  // A moved-from map is valid but unspecified, so it is cleared explicitly.
  asked_.clear();
}

id archiveOfStores(KeptArchiveCache& cache) {
  Strong root = newInstance("NSMutableDictionary");
  sel::setObject_forKey(root, platform::nsnumber(static_cast<long long>(kSavedStoresVersion)),
                        CFSTR(kVersionKey));
  Strong kept = newInstance("NSMutableDictionary");
  sel::enumerateKeysAndObjectsUsingBlock(keptItems, [&](id key, id entry, BOOL*) {
    // The key is the bulletin identifier; the cache is keyed by the list item the entry holds
    // under kEntryBulletin.
    sel::setObject_forKey(kept, cache.archiveOf(sel::objectForKey(entry, CFSTR(kEntryBulletin))),
                          key);
  });
  // This must follow the enumeration: calling it earlier would discard archives still to be asked
  // for.
  cache.keepOnlyAskedFor();
  sel::setObject_forKey(root, kept, CFSTR(kKeptKey));
  // The set is written as an array; readRemoved rebuilds it into an NSMutableSet.
  sel::setObject_forKey(root, sel::allObjects(removedBulletinIDs), CFSTR(kRemovedKey));
  Strong saved = newInstance("NSMutableDictionary");
  sel::enumerateKeysAndObjectsUsingBlock(reminders, [&](id key, id entry, BOOL*) {
    sel::setObject_forKey(saved, savedReminder(entry), key);
  });
  sel::setObject_forKey(root, saved, CFSTR(kRemindersKey));
  return ui::archivedDataWithRootObject(classObject("NSKeyedArchiver"), root);
}

bool readSavedStores(id data, RestoredStores* stores, std::string* why) {
  // New containers are made first, so that Reader fills only these and never stores installed
  // earlier.
  stores->keptItems = newInstance("NSMutableDictionary");
  stores->removedBulletinIDs = newInstance("NSMutableSet");
  stores->reminders = newInstance("NSMutableDictionary");
  // Any NSException raised while reading ends up as the failure reason instead of leaving the
  // function.
  try {
    if (Reader(stores, why).read(data)) return true;
  } catch (const NSException& e) {
    *why = e.reason();
  }
  *stores = RestoredStores{newInstance("NSMutableDictionary"), newInstance("NSMutableSet"),
                           newInstance("NSMutableDictionary")};
  return false;
}

}  // namespace tarrow8
