#pragma once
// Keeping the three stores across a respring, when the user switches it on
// (`keepAcrossRespring`): every run-loop turn that changed a store ends with one atomic save of
// all three to the saved file; a launch reads the file back before SpringBoard builds its lists,
// shows the kept notifications again and reschedules the reminders; switching it off deletes
// the file. With the setting off nothing here reads, writes or schedules anything.

#include "tweak/state/globals.h"

namespace tarrow8 {

// The saved file, and the name an unreadable one is kept under before the extension starts empty.
inline constexpr const char* kSavedStoresPath =
    "/var/mobile/Library/net.vornel.tarrow8.saved.plist";
inline constexpr const char* kUnreadableSavedStoresPath =
    "/var/mobile/Library/net.vornel.tarrow8.saved.plist.unreadable";
// The largest saved file: stores that need more are not saved, a larger file is not read. About
// 1,500 kept notifications fit; the bound keeps the slowest file to read at launch within 100 ms.
inline constexpr unsigned long long kMaxSavedStoresBytes = 1ull << 20;
// The line a kept notification that cannot be shown again after a launch is logged with.
inline constexpr int kRepresentLineAfterLaunch = 2101;

// Schedules one save at the end of this run-loop turn, unless one is scheduled already.
void scheduleSave();

// To be called after every change to a store: schedules a save while the setting is on. Cheap
// enough for the capture path (one flag test; a scheduled save makes the rest one more).
inline void storesChanged() {
  if (flags.keepAcrossRespring) scheduleSave();
}

// Writes the three stores to the saved file now, atomically. False when they could not be
// written (the old file is then whole) or are too large for kMaxSavedStoresBytes (the old file
// is then deleted, and the first such failure of a launch logged).
bool saveStoresNow();

// At launch, once the settings are loaded and the stores made: with the setting on, fills the
// stores from the saved file. A file that cannot be read is moved to kUnreadableSavedStoresPath
// (replacing an older one), one line is logged, and the stores stay empty.
void restoreSavedStores();

// Once SpringBoard's application has finished launching: shows the restored kept notifications
// on the lock screen and schedules the restored reminders (those due ring now).
void showRestoredStores();

// After each settings load: `wasOn` is the setting before it. Switched on, the stores are saved;
// switched off, the saved file is deleted. Nothing happens before restoreSavedStores has run.
void keepAcrossRespringLoaded(bool wasOn);

}  // namespace tarrow8
