#include "sim/server/payload_upload.h"

#include <cstdio>

#include "sim/language/apns_payload.h"

namespace sim::server {

std::string scenarioWord(const std::string& text) {
  bool plain = !text.empty();
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || ch == '"' || ch == '\\' || ch == '#') plain = false;
  }
  if (plain) return text;
  std::string word = "\"";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      word += '\\';
      word += ch;
    } else if (ch == '\n') {
      word += "\\n";
    } else if (ch == '\t') {
      word += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      word += escaped;
    } else {
      word += ch;
    }
  }
  return word + "\"";
}

std::optional<std::string> publishLineFor(const PayloadUpload& upload, std::string& error) {
  std::string name = upload.fileName.empty() ? "payload.apns" : upload.fileName;
  auto payload = parseApnsPayloadFile(upload.payload, name, &error);
  if (!payload) return std::nullopt;
  std::string line = "publish " + scenarioWord(upload.id) + " " + scenarioWord(upload.app);
  auto add = [&line](const char* key, const std::string& own, const std::string& fromPayload) {
    const std::string& value = own.empty() ? fromPayload : own;
    if (!value.empty()) line += std::string(" ") + key + "=" + scenarioWord(value);
  };
  add("title", upload.title, payload->title);
  add("subtitle", upload.subtitle, payload->subtitle);
  add("message", upload.message, payload->message);
  add("sound", upload.sound, payload->sound);
  add("date", upload.date, "");
  return line;
}

}  // namespace sim::server
