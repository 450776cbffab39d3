/*
 * Turns text into one word the scenario parser reads back unchanged: left bare when it has no
 * space, control byte, quote, backslash or '#', otherwise quoted with escapes.
 */
#include "sim/server/scenario_words.h"

#include <cstdio>

namespace sim::server {

std::string scenarioWord(const std::string& text) {
  // Empty text is never plain, so it comes out as "" and still counts as a word.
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
      // Other control bytes become two-digit hex escapes, e.g. byte 0x1B as \x1b.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      word += escaped;
    } else {
      word += ch;
    }
  }
  return word + "\"";
}

}  // namespace sim::server
