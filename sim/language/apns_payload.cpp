/*
 * Reads an APNs-style JSON payload into a title, subtitle, message and sound. parseApnsPayload
 * requires an aps dictionary at the root. It accepts alert as plain text or as a dictionary, and
 * sound as text or as a dictionary with a name. readApnsPayload reads a file, and
 * parseApnsPayloadFile puts the file's name before any error. payloadPath resolves a relative
 * payload path against the scenario file's folder.
 */
#include "sim/language/apns_payload.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "sim/language/scenario_source.h"

namespace sim {
namespace {

using nlohmann::json;

// The string at `key` of `object` into *out; false (with *error) when it is there but not text.
bool readText(const json& object, const char* key, const std::string& where, std::string* out,
              std::string* error) {
  auto found = object.find(key);
  // Missing and null keys leave *out untouched and count as success.
  if (found == object.end() || found->is_null()) return true;
  if (!found->is_string()) {
    if (error) *error = where + key + " must be a string";
    return false;
  }
  *out = found->get<std::string>();
  return true;
}

}  // namespace

std::optional<ApnsPayload> parseApnsPayload(const std::string& text, std::string* error) {
  // With exceptions off, bad JSON gives a discarded value instead of throwing.
  json payload = json::parse(text, nullptr, false);
  if (payload.is_discarded()) {
    if (error) *error = "is not JSON";
    return std::nullopt;
  }
  auto aps = payload.is_object() ? payload.find("aps") : payload.end();
  if (!payload.is_object() || aps == payload.end() || !aps->is_object()) {
    if (error) *error = "has no \"aps\" dictionary";
    return std::nullopt;
  }
  ApnsPayload read;
  auto alert = aps->find("alert");
  if (alert != aps->end() && alert->is_string()) {
    // A plain string alert fills only the message; in the dictionary form, body fills it.
    read.message = alert->get<std::string>();
  } else if (alert != aps->end() && alert->is_object()) {
    if (!readText(*alert, "title", "aps.alert.", &read.title, error) ||
        !readText(*alert, "subtitle", "aps.alert.", &read.subtitle, error) ||
        !readText(*alert, "body", "aps.alert.", &read.message, error))
      return std::nullopt;
  } else if (alert != aps->end() && !alert->is_null()) {
    if (error) *error = "aps.alert must be a string or a dictionary";
    return std::nullopt;
  }
  auto sound = aps->find("sound");
  if (sound != aps->end() && sound->is_object()) {
    if (!readText(*sound, "name", "aps.sound.", &read.sound, error)) return std::nullopt;
  } else if (sound != aps->end() && !readText(*aps, "sound", "aps.", &read.sound, error)) {
    return std::nullopt;
  }
  return read;
}

std::string payloadPath(const std::string& scenarioFile, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Absolute paths, and scenario files that are not regular files, leave the path as it is.
  // Otherwise "s/a.scn" with "p.json" gives "s/p.json".
  if (path.empty() || path[0] == '/' || !fs::is_regular_file(scenarioFile, ec)) return path;
  return (fs::path(scenarioFile).parent_path() / path).string();
}

std::optional<ApnsPayload> readApnsPayload(const std::string& path, std::string* error) {
  ScenarioSource source = readScenarioFile(path);
  if (!source.text) {
    if (error) *error = "cannot read payload file " + displayText(path) + ": " + source.error;
    return std::nullopt;
  }
  return parseApnsPayloadFile(*source.text, path, error);
}

std::optional<ApnsPayload> parseApnsPayloadFile(const std::string& text, const std::string& name,
                                                std::string* error) {
  std::string why;
  auto payload = parseApnsPayload(text, &why);
  if (!payload && error) *error = "payload file " + displayText(name) + " " + why;
  return payload;
}

}  // namespace sim
