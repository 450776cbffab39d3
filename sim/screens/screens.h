#pragma once
// What the phone's screens show right now, read from SpringBoard's own view objects (the
// lock-screen list's table and Notification Center's list), for the renderers to draw.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// The tag of the view the extension puts on a notification cell's label to mark a reminder (the
// blue dot); the screens find the dot by it.
inline constexpr long kReminderMarkerTag = 26425;

// One notification row as a person sees it.
struct ScreenRow {
  std::string bulletinID;  // "" for a row whose item has no bulletin
  std::string app;         // the bundle identifier
  std::string title;
  std::string subtitle;
  std::string message;
  double date = 0;  // seconds since the reference date
};

struct LockScreenShot {
  bool shown = false;           // the lock screen is up
  std::vector<ScreenRow> rows;  // top first
};

struct NotificationCenterShot {
  bool shown = false;
  std::vector<ScreenRow> rows;  // top first: applications by newest bulletin, newest first within
};

// The banner at the top of the screen while it is up.
struct BannerShot {
  ScreenRow row;           // the bulletin it shows
  double secondsLeft = 0;  // until it goes away by itself
};

// The screens of the running SpringBoard; nothing when SpringBoard is not running (or, for
// the banner, when no banner is up).
std::optional<LockScreenShot> lockScreenShot();
std::optional<NotificationCenterShot> notificationCenterShot();
std::optional<BannerShot> bannerShot();

// The bulletinIDs of the rows whose cell shows the blue reminder dot, in the lock screen's list
// (`lockScreen`) or Notification Center's; empty when that list is not on screen. With
// `redraw` the list's table is reloaded first, as the display draws it (unless one of its rows
// is swiped open); without, the cells are read as they were last laid out.
std::set<std::string> rowsWithReminderDot(bool lockScreen, bool redraw);

// The bulletinID of the row swiped open in the lock screen's list (`lockScreen`) or
// Notification Center's, or "" when none is.
std::string swipedRow(bool lockScreen);

// The bulletinIDs of `rows`, top first.
std::vector<std::string> rowIDs(const std::vector<ScreenRow>& rows);

}  // namespace sim
