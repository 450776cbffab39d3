/*
 * Reads request bodies as JSON objects and pulls string members out of them, putting a readable
 * reason in `error` whenever it returns nothing. It also builds event data: plistToJson walks a
 * property-list value recursively, phoneEvent uses it for the extension's state next to the
 * phone's drawn screen and flags, and stepEvent pairs a step with its recorded line.
 */
#include "sim/server/protocol.h"

#include <cmath>

#include "platform/foundation/device_locale.h"
#include "sim/screens/html_screens.h"

namespace sim::server {
namespace plist = platform::plist;

std::optional<Json> parseRequestBody(const std::string& body, std::string& error) {
  // Parsing without exceptions yields a discarded value on malformed text, so well-formed bodies
  // cost one parse.
  Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    // Parsed again only to say where it is wrong.
    try {
      (void)Json::parse(body);
    } catch (const Json::parse_error& e) {
      // The parser's message gives the byte position of the fault.
      error = std::string("the body is not JSON: ") + e.what();
      return std::nullopt;
    }
    error = "the body is not JSON";
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    error = "the body is not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

std::optional<std::string> stringMember(const Json& object, const std::string& key, bool required,
                                        std::string& error) {
  auto found = object.find(key);
  if (found == object.end()) {
    // An absent optional member reads as "", so the caller cannot tell it from an empty string.
    if (!required) return std::string();
    error = "the body has no \"" + key + "\"";
    return std::nullopt;
  }
  if (!found->is_string()) {
    error = "\"" + key + "\" is not a string";
    return std::nullopt;
  }
  return found->get<std::string>();
}

Json plistToJson(const plist::Value& value) {
  return std::visit(
      [](const auto& held) -> Json {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
          return held;
        } else if constexpr (std::is_same_v<T, plist::Integer>) {
          // toSigned gives a value only when it fits a signed 64-bit integer; otherwise the bits
          // go out as a decimal string, so no value is lost.
          if (auto i = held.toSigned()) return *i;
          return std::to_string(held.bits());
        } else if constexpr (std::is_same_v<T, double>) {
          // NaN and infinities have no JSON form, so they become null.
          return std::isfinite(held) ? Json(held) : Json(nullptr);
        } else if constexpr (std::is_same_v<T, plist::Date>) {
          return platform::formatDatePattern(held.secondsSince2001, "yyyy-MM-dd'T'HH:mm:ss");
        } else if constexpr (std::is_same_v<T, plist::Data>) {
          // Raw bytes are summarised by their count, e.g. "16 bytes".
          return std::to_string(held.size()) + " bytes";
        } else if constexpr (std::is_same_v<T, plist::Array>) {
          Json array = Json::array();
          for (const plist::Value& element : held) array.push_back(plistToJson(element));
          return array;
        } else if constexpr (std::is_same_v<T, plist::Dictionary>) {
          Json object = Json::object();
          for (const auto& [key, element] : held) object[key] = plistToJson(element);
          return object;
        } else {
          // The one alternative left is printed as "uid N".
          return "uid " + std::to_string(held.value);
        }
      },
      value.storage());
}

Json stepEvent(const Step& step, const std::string& recordedLine) {
  return {{"line", step.command.line},
          {"command", recordedLine},
          {"printed", step.printed},
          {"ok", step.ok}};
}

Json phoneEvent(const Phone& phone) {
  Json event = {{"screen", drawPhone(phone)},
                {"time", phone.localTime()},
                {"running", phone.springBoardRunning()},
                {"launches", phone.launchCount()},
                {"locked", phone.locked()},
                {"settingsShown", phone.settingsPaneShown()}};
  auto state = phone.extensionState();
  // A phone whose extension has no state sends null here, not an empty object.
  event["extension"] = state ? plistToJson(*state) : Json(nullptr);
  return event;
}

std::string errorBody(const std::string& message) {
  return Json{{"error", message}}.dump();
}

}  // namespace sim::server
