#pragma once
// SpringBoard's own texts on the lock screen and in Notification Center, as its localized
// SpringBoard.strings give them in each language the device can be set to.

#include <string>

namespace platform::springboard {

// The texts SpringBoard shows of its own.
enum class SpringBoardText {
  SlideToUnlock,     // the lock screen's slider
  TodayTab,          // Notification Center's first tab
  NotificationsTab,  // Notification Center's second tab
  NoNotifications,   // Notification Center with no rows
};

// `text` in `language` ("de", "ja"); English when SpringBoard has no strings for that language.
const std::string& springBoardText(SpringBoardText text, const std::string& language);
// `text` in the device's language.
const std::string& springBoardText(SpringBoardText text);

}  // namespace platform::springboard
