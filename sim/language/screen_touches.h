#pragma once
// A user's touches on what SpringBoard and the Settings app show, for the scenario commands of
// the actions menu and their expectations: finding a bulletin's row and its cell, what is on top
// (a sheet, an alert, a swiped row, a window with buttons or rows), the shown date picker, and
// running a touch as the process that shows what it lands on.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/process.h"
#include "platform/objc/object.h"
#include "platform/springboard/springboard_host.h"
#include "platform/uikit/screen_stack.h"
#include "sim/language/command_family.h"

namespace sim {

// Runs a user's gesture as SpringBoard, whose screen it lands on.
template <class Work>
auto asSpringBoard(Work work) {
  platform::ProcessScope scope(platform::springboard::SpringBoardHost::shared().pid());
  platform::objc::AutoreleasePool pool;
  return work();
}

// Runs a user's touch as the process that shows what it lands on (SpringBoard, or the Settings
// app for its own alerts).
template <class Work>
auto asOwner(const platform::uikit::ScreenLayer& layer, Work work) {
  if (layer.process == platform::kDeviceProcess) return asSpringBoard(work);
  platform::ProcessScope scope(layer.process);
  platform::objc::AutoreleasePool pool;
  return work();
}

// A title as a scenario writes it: the no-break spaces ICU puts in dates ("8:30\u202fAM") read
// as plain spaces.
std::string plainTitle(std::string title);

// "YYYY-MM-DDTHH:MM" in the device's time zone.
std::optional<double> parseMinute(const std::string& text);
// A device time as "YYYY-MM-DDTHH:MM".
std::string minuteText(double seconds);

// The table a screen shows its rows in, and the row of a bulletin in it.
struct RowOnScreen {
  id table = nil;
  long row = -1;
};

// The row of bulletin `id` on `screen` ("lockscreen" or "nc"); nothing (after reporting why)
// when SpringBoard does not run, the screen is not shown or has no such row.
std::optional<RowOnScreen> rowOf(RunContext& c, const std::string& screen, const std::string& id);

// The cell the table shows for the row, laid out as the screen draws it.
id cellOf(const RowOnScreen& at);

// "the alert \"Tarrow 8\"", "a swiped row", "the window \"...\"".
std::string layerName(const platform::uikit::ScreenLayer& layer);
// The layer's button titles, quoted and joined, or "no buttons".
std::string buttonTitles(const platform::uikit::ScreenLayer& layer);

// What is on top that has buttons or rows, or nothing.
std::optional<platform::uikit::ScreenLayer> topLayer();

// Why a touch on what lies under an alert or a sheet is refused: the alert (or, on a phone, the
// sheet) on screen takes every touch until it is answered; "" when none is up. A pad's sheet is
// a popover: the touch outside it cancels it (its delegate hears the cancel button) and is
// refused all the same.
std::string modalRefusal();

// The date picker of the alert on top, or nil.
id shownPicker();

// Every argument of an expectation after its name.
std::vector<std::string> listedIDs(const RunContext& c);
// `ids` joined, or "(none)".
std::string shownList(const std::vector<std::string>& ids);

}  // namespace sim
