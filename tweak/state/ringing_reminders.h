#pragma once
// The reminders on their way to the lock screen. A kept alarm delivered again is silenced, so that
// re-presenting it does not ring twice; a reminder exists to ring, so its delivery is not.

#include <objc/objc.h>

namespace tarrow8 {

// Marks `bulletinID` as a reminder being published; its next delivery to the lock screen rings.
void markRingingReminder(id bulletinID);
// Whether a delivery of `bulletinID` is a marked reminder; the mark is used up either way.
bool takeRingingReminder(id bulletinID);

}  // namespace tarrow8
