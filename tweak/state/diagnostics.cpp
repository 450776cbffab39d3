/*
 * Builds a dictionary snapshot of the extension's state for inspection: the flags as numbers, the
 * sorted IDs in each of the three stores, each reminder's fire date, the settings dictionary and
 * the names of the SpringBoard objects currently held. The helper turns a dictionary's keys or a
 * set's members into a sorted array of strings, so the output order does not depend on hashing.
 * The exported function hands its snapshot out through `leak()`, so the caller takes that
 * reference.
 */
#include "tweak/state/diagnostics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsnumber.h"
#include "platform/foundation/nsset.h"
#include "platform/foundation/nsstring.h"
#include "tweak/state/globals.h"

namespace tarrow8 {
namespace {

// The store's keys (or members) as a sorted array of strings.
Strong sortedIDs(id store, bool isSet) {
  Strong result = platform::mutableArray();
  if (!store) return result;
  Strong ids = isSet ? Strong(sel::allObjects(store)) : Strong(sel::allKeys(store));
  std::vector<std::string> names;
  // Keys that give no UTF-8 text are listed under the fallback "?".
  for (const Strong& key : platform::arrayElements(ids)) names.push_back(platform::utf8(key, "?"));
  // Sorting compares bytes, so "Z" sorts before "a".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) sel::addObject(result, platform::nsstring(name));
  return result;
}

}  // namespace
}  // namespace tarrow8

extern "C" id Tarrow8CopyDiagnostics() {
  using namespace tarrow8;
  // Temporaries drain with the pool, while the snapshot outlives it because `snapshot` holds its
  // own reference.
  platform::objc::AutoreleasePool pool;
  Strong snapshot = platform::mutableDictionary();
  Strong flagValues = platform::mutableDictionary();
  // `manualRemoval` is reported in the settings key's sense, the negation of the stored
  // `automaticRemoval`.
  const std::pair<const char*, bool> rows[] = {
      {"deviceLocked", flags.deviceLocked},
      {"enabled", flags.enabled},
      {"mirrorNotificationCenter", flags.mirrorNotificationCenter},
      {"includeNotificationCenter", flags.includeNotificationCenter},
      {"enableNotificationActions", flags.enableNotificationActions},
      {"saveForUnlock", flags.saveForUnlock},
      {"saveForNotificationCenter", flags.saveForNotificationCenter},
      {"manualRemoval", !flags.automaticRemoval},
      {"enableAllApps", flags.enableAllApps},
      {"gracePeriodOver", flags.gracePeriodOver},
      {"keepAcrossRespring", flags.keepAcrossRespring},
  };
  for (const auto& [name, value] : rows)
    platform::setObjectForKey(flagValues, name, platform::nsnumber(value));
  platform::setObjectForKey(snapshot, "flags", flagValues);
  platform::setObjectForKey(snapshot, "keptItems", sortedIDs(keptItems, false));
  platform::setObjectForKey(snapshot, "removedBulletinIDs", sortedIDs(removedBulletinIDs, true));
  platform::setObjectForKey(snapshot, "reminders", sortedIDs(reminders, false));
  Strong dates = platform::mutableDictionary();
  // Only entries that have a `fireDate` and a string key are added to the dates.
  for (const Strong& key : platform::arrayElements(reminders ? sel::allKeys(reminders) : nil)) {
    id fireDate =
        sel::objectForKey(sel::objectForKey(reminders, key), platform::nsstring("fireDate"));
    if (fireDate && platform::isString(key))
      platform::setObjectForKey(dates, platform::utf8(key), fireDate);
  }
  platform::setObjectForKey(snapshot, "reminderDates", dates);
  // Left out entirely while no settings have been loaded.
  if (preferences) platform::setObjectForKey(snapshot, "preferences", preferences);
  Strong remembered = platform::mutableArray();
  const std::pair<const char*, const Strong*> held[] = {
      {"listController", &listController},
      {"listObserver", &listObserver},
      {"listView", &listView},
      {"bulletinServer", &bulletinServer},
      {"bulletinViewController", &bulletinViewController},
  };
  // Only the names of objects being held are listed, never the objects themselves.
  for (const auto& [name, object] : held) {
    if (*object) sel::addObject(remembered, platform::nsstring(name));
  }
  platform::setObjectForKey(snapshot, "remembered", remembered);
  return snapshot.leak();
}
