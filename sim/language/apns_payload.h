#pragma once
// A push notification's payload in the JSON form a simulator's push command takes (an ".apns"
// file): the "aps" dictionary's alert (its title, subtitle and body, or one string for the body)
// and its sound (a name, or a dictionary with one), read into what a bulletin shows.

#include <optional>
#include <string>

namespace sim {

// What a payload gives a bulletin; a field the payload does not have stays empty.
struct ApnsPayload {
  std::string title;
  std::string subtitle;
  std::string message;  // aps.alert.body, or aps.alert when it is a string
  std::string sound;    // aps.sound, or aps.sound.name
};

// Reads the payload in `json`; nothing (with the reason in *error) when it is not JSON, has no
// "aps" dictionary, or a field has the wrong type.
std::optional<ApnsPayload> parseApnsPayload(const std::string& json, std::string* error);

// Reads the payload `text` of the file called `name`; nothing when it cannot be parsed, with the
// reason naming the file in *error ("payload file push.apns is not JSON").
std::optional<ApnsPayload> parseApnsPayloadFile(const std::string& text, const std::string& name,
                                                std::string* error);

// Where the payload file a scenario line names is: a relative `path` is taken from the folder of
// the scenario file `scenarioFile` when that is a file, else from the current folder.
std::string payloadPath(const std::string& scenarioFile, const std::string& path);

// Reads the payload file at `path` (a host path); nothing with the reason when it cannot be read
// or parsed.
std::optional<ApnsPayload> readApnsPayload(const std::string& path, std::string* error);

}  // namespace sim
