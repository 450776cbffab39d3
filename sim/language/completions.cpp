/*
 * Computes the candidate words for a scenario command's next argument from the command word and
 * the count of arguments already typed. Fixed words come from the settings key table, the command
 * names and the show/expect form names. Live words come from the installed applications that are
 * not hidden, the phone's published bulletin IDs and the buttons of the top screen layer. A null
 * phone, or one where SpringBoard is not running, yields no bulletins or buttons, so fixed words
 * still complete before boot.
 */
#include "sim/language/completions.h"

#include "platform/foundation/installed_applications.h"
#include "platform/springboard/home_screen_layout.h"
#include "sim/language/command_checks.h"
#include "sim/language/scenario.h"
#include "sim/language/screen_touches.h"

namespace sim {
namespace {

// The keys the settings pane edits (and `settings`, `toggle` and `expect setting` name).
const std::vector<std::string> kSettingKeys = {"enabled",
                                               "enableNotificationActions",
                                               "mirrorNotificationCenter",
                                               "saveForUnlock",
                                               "saveForNotificationCenter",
                                               "manualRemoval",
                                               "includeNotificationCenter",
                                               "enableAllApps"};

// Hidden applications are skipped, and the rest keep the order of the installed list.
std::vector<std::string> applications() {
  std::vector<std::string> ids;
  for (const auto& app : platform::installedApplications()) {
    if (!app.hidden) ids.push_back(app.bundleIdentifier);
  }
  return ids;
}

std::vector<std::string> bulletins(const Phone* phone) {
  return phone ? phone->publishedIDs() : std::vector<std::string>{};
}

// The titles of the buttons on top, quoted where they hold a space, and their indexes.
std::vector<std::string> buttonsOnScreen(const Phone* phone) {
  std::vector<std::string> words;
  if (!phone || !phone->springBoardRunning()) return words;
  auto top = topLayer();
  if (!top) return words;
  for (std::size_t i = 0; i < top->buttons.size(); ++i) {
    std::string title = plainTitle(top->buttons[i].title);
    // A title containing a space is wrapped in quotes so that the completed text stays one
    // argument. "Remind me" becomes "\"Remind me\"", while "Dismiss" stays bare.
    words.push_back(title.find(' ') == std::string::npos ? title : "\"" + title + "\"");
  }
  // The index words come after all the titles. Three buttons add #0, #1 and #2, which is the #N
  // form that tap accepts.
  for (std::size_t i = 0; i < top->buttons.size(); ++i) words.push_back("#" + std::to_string(i));
  return words;
}

// Takes the list by value, so the shared key table is copied and stays unchanged. Here it turns
// each settings key into a "KEY=" prefix.
std::vector<std::string> withSuffix(std::vector<std::string> words, const char* suffix) {
  for (auto& w : words) w += suffix;
  return words;
}

}  // namespace

std::vector<std::string> argumentWords(const std::vector<std::string>& before, const Phone* phone) {
  if (before.empty()) return {};
  const std::string& command = before[0];
  // Index of the argument being completed: with before = {"publish", "ID"} it is 2, so the
  // application list is offered.
  const std::size_t position = before.size();  // 1: the first argument
  auto nth = [&](std::size_t i) { return i < before.size() ? before[i] : std::string(); };
  if (command == "help" && position == 1) {
    std::vector<std::string> words = commandNames();
    words.insert(words.end(), {"help", "save-html", "quit", "exit"});
    return words;
  }
  if (command == "show" && position == 1) return subRuleWords(false);
  // settings takes KEY=VALUE words at every position, so every position offers each key with "="
  // attached. unset likewise offers the bare keys at every position.
  if (command == "settings") return withSuffix(kSettingKeys, "=");
  if (command == "unset") return kSettingKeys;
  if (command == "toggle" && position == 1) return kSettingKeys;
  // At position 1 of publish (the new bulletin's ID) no rule matches, and the final check returns
  // nothing.
  if (command == "publish" && position == 2) return applications();
  if (command == "publish" && position > 2)
    return {"title=", "subtitle=", "message=", "date=", "sound=", "payload=", "fullscreen"};
  if (isOneOf(command, {"pull-to-clear", "check", "uncheck"}) && position == 1)
    return applications();
  if (isOneOf(command, {"withdraw", "long-press"}) && position == 1) return bulletins(phone);
  if (isOneOf(command, {"open", "swipe"}))
    return position == 1   ? std::vector<std::string>{"lockscreen", "nc"}
           : position == 2 ? bulletins(phone)
                           : std::vector<std::string>{};
  // Of the nc subcommands, only clear takes a further argument, which is an application.
  if (command == "nc")
    return position == 1                        ? std::vector<std::string>{"show", "hide", "clear"}
           : position == 2 && nth(1) == "clear" ? applications()
                                                : std::vector<std::string>{};
  if (command == "tap" && position == 1) return buttonsOnScreen(phone);
  if (command == "device" && position == 1) return {"phone", "pad"};
  if (command == "home-page" && position == 1) {
    std::vector<std::string> pages;
    for (std::size_t page = 1; page <= platform::springboard::homeScreenLayout().pages.size();
         ++page)
      pages.push_back(std::to_string(page));
    return pages;
  }
  if (command == "settings-app" && position == 1) return {"open", "close"};
  if (command == "open-list" && position == 1) return {"whitelist", "blacklist"};
  if (command == "post" && position == 1) return {"darwin", "distributed"};
  // Every command other than expect has no completions beyond those above. From here on, the form
  // word before[1] selects the words for expect.
  if (command != "expect") return {};
  if (position == 1) return subRuleWords(true);
  const std::string& form = before[1];
  if (isOneOf(form, {"setting", "loaded"}) && position == 2) return kSettingKeys;
  if (form == "row" && position == 2) {
    std::vector<std::string> rows = kSettingKeys;
    rows.insert(rows.end(), {"whitelist", "blacklist"});
    return rows;
  }
  if (form == "row" && position == 3)
    return {"on", "off", "greyed", "active", "red", "default-tint"};
  if (form == "flag" && position == 2) {
    std::vector<std::string> flags = kSettingKeys;
    flags.insert(flags.end(), {"deviceLocked", "gracePeriodOver"});
    return flags;
  }
  if (form == "count" && position == 2) return {"keptItems", "removedBulletinIDs", "reminders"};
  if (form == "actions")
    return position == 2   ? std::vector<std::string>{"lockscreen", "nc"}
           : position == 3 ? bulletins(phone)
                           : std::vector<std::string>{};
  // These forms list bulletin IDs, so bulletins are offered at every position after the form word.
  if (isOneOf(form, {"lockscreen", "nc", "kept", "removed"})) return bulletins(phone);
  if (isOneOf(form, {"played", "silent", "marker", "reminder", "sound"}) && position == 2)
    return bulletins(phone);
  // The button forms likewise list titles at every position, and those come from the top layer.
  if (isOneOf(form, {"sheet", "alert", "buttons"})) return buttonsOnScreen(phone);
  return {};
}

}  // namespace sim
