#pragma once
// What a command changed, as the transcript reports it after the command's own lines: the
// applications opened, what each delivery played, the lists' rows, Notification Center coming
// down or going away, the sheets, alerts and windows shown or closed, the reminders set, moved
// or done, and the pane's rows greyed or taking touches again.

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "sim/phone/phone.h"

namespace sim {

// A sheet, an alert or a window of SpringBoard as the report names and describes it.
struct ShownLayer {
  const void* object = nullptr;  // identifies the layer from one state to the next
  std::string name;              // "the sheet \"Work\"", "the alert \"Tarrow 8\""
  std::string contents;          // its message, picker, buttons and rows, one line
};

// What the screens and the extension showed at one moment.
struct ScreenState {
  std::vector<std::string> lockScreen;
  std::vector<std::string> notificationCenter;
  bool notificationCenterShown = false;
  std::size_t deliveries = 0;
  std::size_t openings = 0;
  int launches = 0;
  std::vector<ShownLayer> layers;           // bottom to top
  std::map<std::string, double> reminders;  // bulletinID -> fire date (device seconds)
  bool paneShown = false;                   // the Settings pane is on top
  // The pane's rows top first, by key (or identifier), and whether each is greyed.
  std::vector<std::pair<std::string, bool>> paneRowsGreyed;
};

// The state of `phone` now.
ScreenState captureScreenState(const Phone& phone);

// Prints, indented as the transcript is, what changed from `before` to `after` while the
// command `commandName` ran (the command's own lines already said some of it: `nc` says what
// it did to Notification Center).
void reportChanges(const ScreenState& before, const ScreenState& after,
                   const std::string& commandName, std::ostream& out);

// Reports SpringBoard's launches since the `launchesBefore`th, the loader's problems, and an
// extension that came up switched off with how to switch it on.
void reportLaunches(const Phone& phone, int launchesBefore, std::ostream& out);

// Why the extension offers no actions menu on a row (switched off, the menu off), with the
// setting that changes it; "" when it offers one or the extension is not loaded.
std::string actionsMenuOffReason(const Phone& phone);

// `text` with every line after the first indented by `indent`, so that a message of several
// lines stays in the transcript's column.
std::string indentedLines(const std::string& text, const std::string& indent);

// A fire date as the transcript and `expect reminder` write it: "2026-12-09T08:30:05" in the
// device's time zone.
std::string fireDateText(double seconds);

}  // namespace sim
