/*
 * Implements the word checks that the scenario command rules share. Each one returns an empty
 * string when the word passes, and otherwise a message that quotes the word, so a rule's check can
 * return the first non-empty result as it is.
 */
#include "sim/language/command_checks.h"

#include "platform/packages/control_file.h"

namespace sim {

bool isOneOf(const std::string& word, std::initializer_list<const char*> options) {
  for (const char* o : options) {
    if (word == o) return true;
  }
  return false;
}

std::string joined(std::initializer_list<const char*> options) {
  std::string out;
  for (const char* o : options) out += (out.empty() ? "" : ", ") + std::string(o);
  return out;
}

std::string joined(const std::vector<std::string>& options) {
  std::string out;
  for (const std::string& o : options) out += (out.empty() ? "" : ", ") + o;
  return out;
}

std::string checkBool(const std::string& word) {
  return isOneOf(word, {"true", "false"}) ? "" : "\"" + word + "\" must be true or false";
}

std::string checkCount(const std::string& word) {
  // At most nine digits keeps any accepted count below one billion, so the later std::stoul and
  // std::stol calls on such a word cannot overflow. An empty word and "12a" both fail.
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
    return "\"" + word + "\" must be a whole number";
  return "";
}

std::string checkDevicePath(const std::string& word) {
  return !word.empty() && word[0] == '/'
             ? ""
             : "\"" + word + "\" must be an absolute device path such as /var/mobile/x.plist";
}

std::string checkPackageName(const std::string& word) {
  return platform::packages::isPackageName(word)
             ? ""
             : "\"" + word +
                   "\" is no package name (lower-case letters, digits, \".\", \"+\" and \"-\", "
                   "such as net.vornel.tarrow8)";
}

std::string checkAssignments(const std::vector<Word>& words, std::size_t from,
                             bool valuesAreStrings) {
  for (std::size_t i = from; i < words.size(); ++i) {
    const Word& w = words[i];
    std::size_t eq = w.text.find('=');
    // Rejects a word with no "=", one that starts with "=" (an empty key), and one whose quote
    // marker comes before the "=" (the key part is quoted).
    if (eq == std::string::npos || eq == 0 || (w.quoteAt != std::string::npos && w.quoteAt < eq))
      return "\"" + w.text + "\" must be KEY=VALUE";
    if (valuesAreStrings) continue;
    std::string error;
    // Only the text after the first "=" is parsed as a scenario literal, along with whether the
    // word held a quote. The literal's own parse error is returned unchanged.
    if (!parseValue(w.text.substr(eq + 1), w.quoteAt != std::string::npos, &error)) return error;
  }
  return "";
}

}  // namespace sim
