#pragma once
// The JSON the live page and the server exchange (docs/live-page.md lists every message): the
// requests' bodies as the server reads them, and the events' data as the stream sends it.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/plist/plist_value.h"
#include "sim/language/scenario.h"
#include "sim/phone/phone.h"

namespace sim::server {

using Json = nlohmann::json;

// A request's body read as a JSON object, or nothing with `error` saying what is wrong with
// it ("the body is not JSON: ...", "the body is not a JSON object").
std::optional<Json> parseRequestBody(const std::string& body, std::string& error);

// The string member `key` of `object`; nothing with `error` set when it is missing or not a
// string. An absent optional member is "" when `required` is false.
std::optional<std::string> stringMember(const Json& object, const std::string& key, bool required,
                                        std::string& error);

// A property-list value as JSON: dates as "YYYY-MM-DDTHH:MM:SS" in the device's time zone,
// data as its size, numbers beyond 64 bits as strings.
Json plistToJson(const platform::plist::Value& value);

// The data of a "step" event: its number in the session, the command line as recorded, what
// the transcript printed, and whether it held.
Json stepEvent(const Step& step, const std::string& recordedLine);

// The data of a "phone" event: the screen drawn as HTML (html_screens.h), the device time,
// lock, display and Settings state, SpringBoard's launches, and the extension's flags, stores,
// reminders and loaded settings (null when it is not loaded).
Json phoneEvent(const Phone& phone);

// The body of an error answer: {"error": message}.
std::string errorBody(const std::string& message);

}  // namespace sim::server
