/*
 * Returns SpringBoard's fixed interface strings in the device's language, from a built-in table of
 * four languages. A language missing from the table falls back to English.
 */
#include "platform/springboard/springboard_strings.h"

#include <array>
#include <map>

#include "platform/foundation/device_locale.h"

namespace platform::springboard {
namespace {

// One language's SpringBoard.strings, in the order of SpringBoardText.
using Strings = std::array<std::string, 4>;

// The map is allocated once and never freed, so the references springBoardText returns stay valid
// for the whole process.
const std::map<std::string, Strings>& stringsByLanguage() {
  static const auto* table = new std::map<std::string, Strings>{
      {"en", {"slide to unlock", "Today", "Notifications", "No Notifications"}},
      {"de", {"Entsperren", "Heute", "Mitteilungen", "Keine Mitteilungen"}},
      {"fr", {"déverrouiller", "Aujourd’hui", "Notifications", "Aucune notification"}},
      {"ja", {"スライドでロック解除", "今日", "通知", "通知なし"}},
  };
  return *table;
}

}  // namespace

const std::string& springBoardText(SpringBoardText text, const std::string& language) {
  const auto& table = stringsByLanguage();
  auto strings = table.find(language);
  if (strings == table.end()) strings = table.find("en");
  // The enum's value indexes the language's array, so the strings must stay in SpringBoardText's
  // order. A language missing from the table, such as "es", gets the "en" array.
  return strings->second[static_cast<std::size_t>(text)];
}

const std::string& springBoardText(SpringBoardText text) {
  return springBoardText(text, deviceLanguage());
}

}  // namespace platform::springboard
