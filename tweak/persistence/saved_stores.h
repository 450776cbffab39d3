#pragma once
// The saved file's contents: the three stores as one keyed archive of a dictionary, and the
// stores rebuilt from it. Kept bulletins and reminders' bulletins are keyed archives of their own
// (the form reminders already keep them in), dates stay dates:
//   {"version": 1,
//    "keptItems": {bulletinID: archived BBBulletin},
//    "removedBulletinIDs": [bulletinID],
//    "reminders": {bulletinID: {"fireDate": date, "title": string, "sectionID": string,
//                               "bulletin": archived BBBulletin}}}

#include <string>
#include <unordered_map>

#include "platform/objc/strong.h"

namespace tarrow8 {

inline constexpr long kSavedStoresVersion = 1;

// Remembers the archives of kept bulletins between saves, so that a save archives only the
// items kept since the last one. It holds each item it has an archive of, so an item's address
// names it for as long as the entry lives.
class KeptArchiveCache {
 public:
  // The archive of the bulletin `item` (an SBAwayBulletinListItem) shows; made on first ask.
  // Raises NSException when the bulletin cannot be archived.
  id archiveOf(id item);
  // Forgets the archives of items not asked for since the last call (those no longer kept).
  void keepOnlyAskedFor();

 private:
  struct Entry {
    platform::objc::Strong item;
    platform::objc::Strong archive;
  };
  std::unordered_map<id, Entry> entries_;
  std::unordered_map<id, Entry> asked_;
};

// The archive of the three stores, as the saved file holds it (NSData, autoreleased). Raises
// NSException when a kept item's bulletin cannot be archived.
id archiveOfStores(KeptArchiveCache& cache);

// The three stores read back from `data` (the saved file's bytes), ready to be installed: kept
// items rebuilt with initWithBulletin:andObserver: (no observer), reminder entries as the
// editor makes them. False and empty stores when the data does not hold a saved file of this
// version with every value of its type, or raises while it is read; *why then says what is wrong.
struct RestoredStores {
  platform::objc::Strong keptItems;           // NSMutableDictionary
  platform::objc::Strong removedBulletinIDs;  // NSMutableSet
  platform::objc::Strong reminders;           // NSMutableDictionary
};
bool readSavedStores(id data, RestoredStores* stores, std::string* why);

}  // namespace tarrow8
