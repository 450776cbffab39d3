/*
 * Turns an uploaded push payload into one `publish` line: the scenario language's reader parses
 * the payload, then each field is appended through scenarioWord, the form's own value winning over
 * the payload's.
 */
#include "sim/server/payload_upload.h"

#include "sim/language/apns_payload.h"
#include "sim/server/scenario_words.h"

namespace sim::server {

std::optional<std::string> publishLineFor(const PayloadUpload& upload, std::string& error) {
  std::string name = upload.fileName.empty() ? "payload.apns" : upload.fileName;
  auto payload = parseApnsPayloadFile(upload.payload, name, &error);
  if (!payload) return std::nullopt;
  std::string line = "publish " + scenarioWord(upload.id) + " " + scenarioWord(upload.app);
  // A key whose value is empty in both the form and the payload is left out of the line.
  auto add = [&line](const char* key, const std::string& own, const std::string& fromPayload) {
    const std::string& value = own.empty() ? fromPayload : own;
    if (!value.empty()) line += std::string(" ") + key + "=" + scenarioWord(value);
  };
  add("title", upload.title, payload->title);
  add("subtitle", upload.subtitle, payload->subtitle);
  add("message", upload.message, payload->message);
  add("sound", upload.sound, payload->sound);
  // The payload gives no date, so `date=` appears only when the form sends one.
  add("date", upload.date, "");
  return line;
}

}  // namespace sim::server
