#pragma once
// Saved-store files for the tests and benchmarks of keeping the stores across a respring: the
// file the extension writes (built here from device objects, in the same form), and a corpus of
// hostile ones the extension must set aside without harm: truncated, not an archive, another
// version, wrong types at every level, reference cycles, graphs that expand exponentially,
// deep nesting, bulletins of the wrong identifier, and files far too large to read.
//
// REQUIRES for every function: a phone is set up and SpringBoard has launched (the device's
// classes exist), called inside an autorelease pool.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdata.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsnumber.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/plist/nskeyedarchiver.h"
#include "platform/foundation/plist/plist_file.h"
#include "platform/objc/strong.h"
#include "platform/springboard/bulletin.h"

namespace sim::saved_stores {

using platform::objc::Strong;
using Bytes = std::vector<std::uint8_t>;

// The saved file's path on the device, and the name an unreadable one is kept under.
inline constexpr const char* kPath = "/var/mobile/Library/net.vornel.tarrow8.saved.plist";
inline constexpr const char* kUnreadablePath =
    "/var/mobile/Library/net.vornel.tarrow8.saved.plist.unreadable";

// The keyed archive of `root`, as bytes.
inline Bytes archive(id root) {
  id data =
      sel::archivedDataWithRootObject(reinterpret_cast<id>(platform::NSKeyedArchiverClass()), root);
  return *platform::dataBytes(data);
}

// The archive (NSData) of a Messages bulletin `bulletinID` with `message`.
inline Strong bulletinArchive(const std::string& bulletinID,
                              const std::string& message = "Lunch?") {
  platform::springboard::BulletinContents c;
  c.bulletinID = bulletinID;
  c.sectionID = "com.apple.MobileSMS";
  c.title = "Anna";
  c.message = message;
  c.date = 0;
  Strong bulletin = platform::springboard::makeBulletin(c);
  return Strong(sel::archivedDataWithRootObject(
      reinterpret_cast<id>(platform::NSKeyedArchiverClass()), bulletin));
}

// A reminder entry as the file holds it.
inline Strong reminderEntry(id fireDate, id title, id sectionID, id bulletin) {
  Strong entry = platform::mutableDictionary();
  if (fireDate) platform::setObjectForKey(entry, "fireDate", fireDate);
  if (title) platform::setObjectForKey(entry, "title", title);
  if (sectionID) platform::setObjectForKey(entry, "sectionID", sectionID);
  if (bulletin) platform::setObjectForKey(entry, "bulletin", bulletin);
  return entry;
}

// The root dictionary of a saved file: `version`, and the three stores as given (any objects).
inline Strong root(id kept, id removed, id reminders, long long version = 1) {
  Strong r = platform::mutableDictionary();
  platform::setObjectForKey(r, "version", platform::nsnumber(version));
  if (kept) platform::setObjectForKey(r, "keptItems", kept);
  if (removed) platform::setObjectForKey(r, "removedBulletinIDs", removed);
  if (reminders) platform::setObjectForKey(r, "reminders", reminders);
  return r;
}

// A well-formed saved file: `kept` kept bulletins k0..., the removed IDs r0..., and `reminders`
// reminders m0... due `dueIn` seconds after the reference date `now` (one second apart).
inline Bytes wellFormed(int kept, int removed, int reminders, double now, double dueIn = 3600) {
  Strong keptItems = platform::mutableDictionary();
  for (int i = 0; i < kept; ++i) {
    std::string name = "k" + std::to_string(i);
    platform::setObjectForKey(keptItems, name, bulletinArchive(name));
  }
  Strong removedIDs = platform::mutableArray();
  for (int i = 0; i < removed; ++i)
    sel::addObject(removedIDs, platform::nsstring("r" + std::to_string(i)));
  Strong entries = platform::mutableDictionary();
  for (int i = 0; i < reminders; ++i) {
    std::string name = "m" + std::to_string(i);
    platform::setObjectForKey(
        entries, name,
        reminderEntry(platform::nsdate(now + dueIn + i), platform::nsstring("Anna"),
                      platform::nsstring("com.apple.MobileSMS"), bulletinArchive(name)));
  }
  return archive(root(keptItems, removedIDs, entries));
}

// One file of the hostile corpus: its bytes, or a folder, or a sparse file of `sparseSize` bytes.
struct HostileFile {
  std::string name;
  Bytes bytes;
  bool folder = false;
  std::uint64_t sparseSize = 0;
};

// Every hostile file; `now` is the device time, for dated entries.
inline std::vector<HostileFile> hostileCorpus(double now) {
  std::vector<HostileFile> corpus;
  auto add = [&](std::string name, Bytes bytes) { corpus.push_back({std::move(name), bytes}); };
  auto one = [](const char* key, id value) {
    Strong d = platform::mutableDictionary();
    platform::setObjectForKey(d, key, value);
    return d;
  };
  Strong empty = platform::mutableDictionary();
  Strong none = platform::mutableArray();
  Strong good = bulletinArchive("k0");
  Strong date = platform::nsdate(now + 60);
  Strong title = platform::nsstring("Anna");
  Strong app = platform::nsstring("com.apple.MobileSMS");

  // Not a whole archive.
  add("empty", {});
  add("garbage", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'});
  Bytes whole = wellFormed(3, 2, 2, now);
  add("truncated to half", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
  add("missing its last byte", Bytes(whole.begin(), whole.end() - 1));
  add("a property list that is no archive", platform::plist::toBinary(platform::plist::Value(1)));

  // Other versions and other roots.
  add("version 2", archive(root(empty, none, empty, 2)));
  add("version 0", archive(root(empty, none, empty, 0)));
  add("no version", [&] {
    Strong r = root(empty, none, empty);
    sel::removeObjectForKey(r, CFSTR("version"));
    return archive(r);
  }());
  add("version as a string", archive(one("version", platform::nsstring("1"))));
  add("root an array", archive(none));
  add("root a string", archive(platform::nsstring("stores")));

  // Wrong types at every level.
  add("kept items an array", archive(root(none, none, empty)));
  add("kept items missing", archive(root(nil, none, empty)));
  add("kept bulletin a string", archive(root(one("k0", title), none, empty)));
  add("kept bulletin not an archive",
      archive(root(one("k0", platform::nsdata(Bytes{1, 2, 3})), none, empty)));
  add("kept archive of a date",
      archive(root(one("k0", Strong(sel::archivedDataWithRootObject(
                                 reinterpret_cast<id>(platform::NSKeyedArchiverClass()), date))),
                   none, empty)));
  add("kept bulletin under another identifier", archive(root(one("k1", good), none, empty)));
  add("kept identifier a number", [&] {
    // The archiver writes string keys only; a number key is made by hand below.
    Strong kept = platform::mutableDictionary();
    sel::setObject_forKey(kept, good, platform::nsnumber(7LL));
    return archive(root(kept, none, empty));
  }());
  add("removed identifiers a dictionary", archive(root(empty, empty, empty)));
  add("removed identifier a number", [&] {
    Strong removed = platform::mutableArray();
    sel::addObject(removed, platform::nsnumber(7LL));
    return archive(root(empty, removed, empty));
  }());
  add("reminders an array", archive(root(empty, none, none)));
  add("reminder a string", archive(root(empty, none, one("m0", title))));
  add("reminder date a string",
      archive(root(empty, none, one("m0", reminderEntry(title, title, app, good)))));
  add("reminder without a title",
      archive(root(empty, none, one("m0", reminderEntry(date, nil, app, good)))));
  add("reminder application a date",
      archive(root(empty, none, one("m0", reminderEntry(date, title, date, good)))));
  add("reminder bulletin a string",
      archive(root(empty, none, one("m0", reminderEntry(date, title, app, title)))));

  // Graphs that never end or explode.
  add("reference cycle", [&] {
    Strong loop = platform::mutableArray();
    sel::addObject(loop, loop);
    Bytes out = archive(root(empty, loop, empty));
    sel::removeAllObjects(loop);  // breaks the cycle so that the array can go
    return out;
  }());
  add("kept bulletin archive with a cycle", [&] {
    Strong loop = platform::mutableDictionary();
    platform::setObjectForKey(loop, "self", loop);
    Bytes inner = archive(loop);
    sel::removeAllObjects(loop);
    return archive(root(one("k0", platform::nsdata(inner)), none, empty));
  }());
  add("exponential shared references", [&] {
    Strong level = platform::mutableArray();
    for (int i = 0; i < 64; ++i) {
      Strong up = platform::mutableArray();
      sel::addObject(up, level);
      sel::addObject(up, level);
      level = up;
    }
    return archive(root(empty, level, empty));
  }());
  add("one archive shared by many reminders", [&] {
    Strong big = bulletinArchive("m0", std::string(200000, 'x'));
    Strong reminders = platform::mutableDictionary();
    for (int i = 0; i < 2000; ++i)
      platform::setObjectForKey(reminders, "m" + std::to_string(i),
                                reminderEntry(date, title, app, big));
    return archive(root(empty, none, reminders));
  }());
  add("many kept bulletins, the last of another identifier", [&] {
    Strong kept = platform::mutableDictionary();
    int i = 0;
    for (; i < 1500; ++i) {
      std::string name = "k" + std::to_string(i);
      platform::setObjectForKey(kept, name, bulletinArchive(name));
    }
    platform::setObjectForKey(kept, "k" + std::to_string(i), good);
    return archive(root(kept, none, empty));
  }());

  // Too large, or no file at all.
  corpus.push_back({"just over 1 MiB", Bytes((std::size_t{1} << 20) + 1, 0)});
  corpus.push_back({"a sparse file of 1 GiB", {}, false, std::uint64_t{1} << 30});
  corpus.push_back({"a folder", {}, true});
  return corpus;
}

}  // namespace sim::saved_stores
