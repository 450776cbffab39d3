#pragma once
// The phone's screens as text for the transcript: one function per screen, fed by what
// SpringBoard's own views show (screens.h).

#include <iosfwd>
#include <set>
#include <string>

#include "platform/springboard/delivery_log.h"
#include "sim/screens/screens.h"

namespace sim {

// The lock screen: whether it is up, then its rows top first with the blue reminder dot of the
// rows in `dotted` and what each last played. A list on screen shows the rows it holds whole
// and says how many more are below ("… 3 more rows below: m3, m2, m1").
void renderLockScreen(const LockScreenShot& screen, const std::set<std::string>& dotted,
                      std::ostream& out);
// Notification Center: whether it is shown, then its rows top first, with the dots of `dotted`,
// cut as the lock screen's.
void renderNotificationCenter(const NotificationCenterShot& screen,
                              const std::set<std::string>& dotted, std::ostream& out);
// The home screen: each page's icons by name in the device's language, a row of the page to a
// line, then the dock; `shownPage` counts from 1.
void renderHomeScreen(std::size_t shownPage, std::ostream& out);
// The banner while it is up: "banner (goes in 4s): m1  Messages  Anna: Lunch?  8:05 AM".
void renderBanner(const BannerShot& banner, std::ostream& out);
// One row: "m1  Messages  Anna: Lunch?  8:05 AM".
std::string describeRow(const ScreenRow& row);
// What a delivery did: "m1 played lights and sound \"ding\" on the lock screen".
std::string describeDelivery(const platform::springboard::Delivery& delivery);
// The application's name on the home screen, in the device's language, or its bundle identifier
// when not installed.
std::string applicationName(const std::string& bundleIdentifier);

}  // namespace sim
