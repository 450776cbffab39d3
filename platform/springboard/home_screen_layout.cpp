/*
 * Builds the icon layout a device shows before anyone rearranges it. The dock takes the idiom's
 * fixed list, keeping only applications that are installed and not hidden. The pages then take the
 * stock applications in their fixed order, followed by every other visible installed application
 * in installed-list order, skipping any already placed. The resulting order is cut into pages of
 * columns × rows icons.
 */
#include "platform/springboard/home_screen_layout.h"

#include <algorithm>
#include <array>

#include "platform/foundation/installed_applications.h"
#include "platform/uikit/uidevice.h"

namespace platform::springboard {
namespace {

// The dock of a new phone and of a new pad.
constexpr std::array<const char*, 4> kPhoneDock = {"com.apple.mobilephone", "com.apple.mobilemail",
                                                   "com.apple.mobilesafari", "com.apple.Music"};
constexpr std::array<const char*, 4> kPadDock = {"com.apple.MobileSMS", "com.apple.mobilemail",
                                                 "com.apple.mobilesafari", "com.apple.Music"};

// The stock applications in the order a new device's first page shows them; the other
// applications follow in the order of the installed list.
constexpr std::array<const char*, 16> kStockOrder = {
    "com.apple.MobileSMS",  "com.apple.mobilecal", "com.apple.mobileslideshow",
    "com.apple.camera",     "com.apple.weather",   "com.apple.mobiletimer",
    "com.apple.Maps",       "com.apple.videos",    "com.apple.mobilenotes",
    "com.apple.reminders",  "com.apple.stocks",    "com.apple.gamecenter",
    "com.apple.AppStore",   "com.apple.Health",    "com.apple.Passbook",
    "com.apple.Preferences"};

// A null result means the application is not installed; a hidden one is installed but gets no
// icon.
bool listed(const InstalledApplication* app) {
  return app && !app->hidden;
}

}  // namespace

HomeScreenLayout homeScreenLayout() {
  HomeScreenLayout layout;
  bool pad = uikit::deviceIdiom() == uikit::UIUserInterfaceIdiomPad;
  for (const char* bundleIdentifier : pad ? kPadDock : kPhoneDock) {
    if (listed(installedApplication(bundleIdentifier))) layout.dock.push_back(bundleIdentifier);
  }
  std::vector<std::string> order;
  // Skips anything already in the dock or already placed, so each application gets a single place
  // even though stock applications turn up again in the installed list.
  auto place = [&](const std::string& bundleIdentifier) {
    if (std::find(layout.dock.begin(), layout.dock.end(), bundleIdentifier) != layout.dock.end() ||
        std::find(order.begin(), order.end(), bundleIdentifier) != order.end())
      return;
    order.push_back(bundleIdentifier);
  };
  for (const char* bundleIdentifier : kStockOrder) {
    if (listed(installedApplication(bundleIdentifier))) place(bundleIdentifier);
  }
  for (const InstalledApplication& app : installedApplications()) {
    if (!app.hidden) place(app.bundleIdentifier);
  }
  // With the default 4 × 5 grid, a page holds 20 icons, so 45 applications fill pages of 20, 20
  // and 5.
  const std::size_t perPage = static_cast<std::size_t>(layout.columns * layout.rows);
  for (std::size_t i = 0; i < order.size(); i += perPage) {
    layout.pages.emplace_back(
        order.begin() + static_cast<std::ptrdiff_t>(i),
        order.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), i + perPage)));
  }
  // With nothing to place, the loop adds no page, so one empty page keeps the promise that a
  // layout always has a page.
  if (layout.pages.empty()) layout.pages.emplace_back();
  return layout;
}

}  // namespace platform::springboard
