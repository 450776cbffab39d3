/*
 * Validates and reads the text of XML integer, real, date and data elements, each function
 * returning an empty string on success and a message otherwise. Messages quote the offending text
 * through snippet(), so raw control bytes never reach them. The integer, real and date checks trim
 * surrounding XML whitespace with trimXmlSpace(), while checkDataText skips whitespace between
 * characters instead. Only parseIntegerText and parseDateText write an output, and only on
 * success.
 */
#include "platform/foundation/plist/plist_xml_text.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/foundation/plist/plist_date.h"

namespace platform::plist::detail {
// Cuts the text at 40 bytes and writes each byte outside printable ASCII (0x20..0x7E) as \xNN in
// lowercase hex; a tab becomes \x09 and a byte 0xC3 becomes \xc3.
std::string snippet(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text.substr(0, 40)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimXmlSpace(std::string_view s) {
  while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string parseIntegerText(std::string_view text, Integer* out) {
  // Built before trimming, so the message quotes the text as written, surrounding whitespace
  // included.
  const std::string bad = "malformed integer \"" + snippet(text) + "\"";
  std::string_view s = trimXmlSpace(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A 0x prefix needs at least one digit after it, so "0x" alone falls to the leading-zero test
  // and is refused, while a lone "0" passes both tests as decimal zero.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '0') {
    return bad;  // libplist would read it as octal
  }
  // Reached by empty text or a bare sign.
  if (s.empty()) return bad;
  std::uint64_t magnitude = 0;
  // A second sign or any stray character leaves end short of the text's end, as does a run with no
  // digits, for which from_chars returns the first pointer.
  const auto [end, status] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (end != s.data() + s.size()) return bad;
  // 2^63, the magnitude of INT64_MIN: "-9223372036854775808" passes and one more is refused.
  // Positive values are bounded by from_chars itself, which reports result_out_of_range past
  // 2^64-1.
  const std::uint64_t negativeLimit = static_cast<std::uint64_t>(INT64_MAX) + 1;
  if (status == std::errc::result_out_of_range || (negative && magnitude > negativeLimit)) {
    return "integer " + snippet(trimXmlSpace(text)) + " out of the 64-bit range";
  }
  // 0 - magnitude is the two's complement, INT64_MIN included.
  *out = negative ? Integer(static_cast<std::int64_t>(0 - magnitude))
                  : Integer::fromUnsigned(magnitude);
  return {};
}

std::string checkRealText(std::string_view text) {
  std::string_view s = trimXmlSpace(text);
  // The sign is stripped first because from_chars accepts no leading '+'; a second sign left after
  // stripping is refused by the front test below.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  double value = 0;
  const auto [end, status] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Magnitudes such as 1e400 report result_out_of_range but still consume all the text, so they
  // pass; any other error or leftover character is refused.
  if (s.empty() || s.front() == '-' || s.front() == '+' || end != s.data() + s.size() ||
      (status != std::errc() && status != std::errc::result_out_of_range)) {
    return "malformed real \"" + snippet(text) + "\"";
  }
  return {};
}

std::string parseDateText(std::string_view text, double* secondsSince2001) {
  const std::optional<double> seconds = parseXmlDate(trimXmlSpace(text));
  if (!seconds) return "malformed date \"" + snippet(text) + "\"";
  *secondsSince2001 = *seconds;
  return {};
}

// Counts every non-space character, '=' included, and refuses any alphabet character after the
// first '='. "QQ==" gives 4 symbols and 2 padding and passes; "QQ=A" fails at the A, and "QQ="
// fails on its count of 3.
std::string checkDataText(std::string_view text) {
  std::size_t symbols = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (isXmlSpace(c)) continue;
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=') {
      ++padding;
    } else if (!alphabet || padding > 0) {
      return "malformed base64 in <data>";
    }
    ++symbols;
  }
  if (symbols % 4 != 0 || padding > 2) return "malformed base64 in <data>";
  return {};
}

}  // namespace platform::plist::detail
