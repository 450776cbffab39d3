/*
 * Reads and writes the literal syntax of scenario lines: splitting a line into words with quotes
 * and escapes, durations built from unit-tagged parts, device times, UTC dates and property-list
 * values. parseDuration and durationProblem both run readDuration, so the texts one accepts are
 * exactly those for which the other reports no reason. parseValue tries its forms in a fixed
 * order, from quoted text through keywords and prefixes to numbers. formatValue writes booleans,
 * integers, dates and data in the forms parseValue reads, and empty containers as its "array" and
 * "dict" keywords.
 */
#include "sim/language/scenario_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_locale.h"
#include "platform/foundation/format.h"
#include "platform/foundation/plist/plist_date.h"

namespace sim {
namespace {

// Returns -1 for any character that is not a hex digit; every caller checks both digits of a pair
// before combining them.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Seconds since the reference date of "YYYY-MM-DDTHH:MM:SSZ" (UTC), or nothing.
std::optional<double> parseUtcDate(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail = 0;
  // Exactly six conversions are required; a seventh, filling `tail`, means characters follow the
  // "Z" and the text is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  // Only rough ranges are checked here; a day that the month does not have is caught after timegm.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC, not the local zone, and normalizes `tm` in place, which the
  // day check on the next line relies on.
  std::time_t t = timegm(&tm);
  if (tm.tm_mday != d) return std::nullopt;  // e.g. February 30th rolled over
  // Moves from the 1970 epoch to the 2001 reference date, so "2001-01-01T00:00:00Z" gives 0.
  return static_cast<double>(t) - static_cast<double>(platform::kSecondsFrom1970To2001);
}

}  // namespace

// A quote may start inside a word and text may follow it: a"b c"d is the single word "ab cd" with
// quoteAt 1.
std::optional<std::vector<Word>> splitWords(const std::string& line, std::string* error) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // "#" starts a comment, except "#N" after the command word (tap #2: a button by its index).
    bool index = !words.empty() && i + 1 < line.size() &&
                 std::isdigit(static_cast<unsigned char>(line[i + 1]));
    // The loop ends at the end of the line or at a comment, so an empty or comment-only line gives
    // an empty list, not an error.
    if (i >= line.size() || (line[i] == '#' && !index)) break;
    Word word;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
      if (line[i] != '"') {
        word.text.push_back(line[i++]);
        continue;
      }
      // Only the first quote is recorded; x"y""z" keeps quoteAt 1.
      if (word.quoteAt == std::string::npos) word.quoteAt = word.text.size();
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word.text.push_back(c);
          continue;
        }
        // A backslash at the very end leaves `closed` false, so it is reported as an unclosed
        // quote.
        if (i >= line.size()) break;
        char e = line[i++];
        switch (e) {
          case 'n':
            word.text.push_back('\n');
            break;
          case 't':
            word.text.push_back('\t');
            break;
          case '"':
            word.text.push_back('"');
            break;
          case '\\':
            word.text.push_back('\\');
            break;
          case 'x': {
            int hi = i < line.size() ? hexDigit(line[i]) : -1;
            int lo = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) {
              if (error) *error = "\\x needs two hex digits, e.g. \\x00";
              return std::nullopt;
            }
            // Two digits make one byte, e.g. \x41 gives 4*16+1 = 65.
            word.text.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
            break;
          }
          default:
            if (error)
              *error = std::string("unknown escape \\") + e + " (use \\\" \\\\ \\n \\t or \\xNN)";
            return std::nullopt;
        }
      }
      if (!closed) {
        if (error) *error = "a quoted text is not closed (add the closing \")";
        return std::nullopt;
      }
    }
    // An empty quoted word ("") is still kept, with empty text and quoteAt 0.
    words.push_back(std::move(word));
  }
  return words;
}

namespace {

// The longest duration accepted: ten years of 366 days.
constexpr double kLongestDuration = 366.0 * 24 * 3600 * 10;

// The units of a duration, largest first, with their seconds.
constexpr std::pair<const char*, double> kUnits[] = {{"h", 3600}, {"ms", 1e-3}, {"m", 60},
                                                     {"s", 1},    {"us", 1e-6}, {"ns", 1e-9}};

// The unit `text` starts with at `at` (the longest that fits: "ms" before "m"), or null.
const std::pair<const char*, double>* unitAt(const std::string& text, std::size_t at) {
  const std::pair<const char*, double>* found = nullptr;
  for (const auto& unit : kUnits) {
    std::size_t length = std::char_traits<char>::length(unit.first);
    // A remainder shorter than the unit never compares equal; "2ms" matches both "m" and "ms", and
    // the longer one wins, so it is never read as minutes followed by seconds.
    if (text.compare(at, length, unit.first) == 0 &&
        (!found || length > std::char_traits<char>::length(found->first)))
      found = &unit;
  }
  return found;
}

// The seconds in a duration, or nothing with the reason in *why. A duration is one or more
// parts, each a number and its unit, the units from the largest down: "1h30m", "2m500ms".
std::optional<double> readDuration(const std::string& text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<double> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Worked example "1h30m": "1" with h adds 3600 and sets lastScale to 3600, then "30" with m (60
  // < 3600) adds 1800, giving 5400.
  double seconds = 0;
  double lastScale = 0;
  std::size_t at = 0;
  // The body runs at least once, so an empty text fails on its empty number.
  do {
    std::size_t unitStart = at;
    while (unitStart < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[unitStart])) || text[unitStart] == '.'))
      ++unitStart;
    std::string number = text.substr(at, unitStart - at);
    // Refuses "", ".5", "5." and "1.2.3"; a minus sign is not a digit, so "-5s" fails here too.
    if (number.empty() || number.front() == '.' || number.back() == '.' ||
        number.find('.') != number.rfind('.'))
      return fail("bad duration \"" + text +
                  "\": write a number followed by ns, us, ms, s, m or h, e.g. 250ms or 1h30m");
    const auto* unit = unitAt(text, unitStart);
    // A bare number such as "250" gets a reason suggesting "250s".
    if (!unit && unitStart == text.size())
      return fail("duration \"" + text + "\" has no unit: add ns, us, ms, s, m or h, e.g. " + text +
                  "s");
    // The unknown unit is reported up to the next digit, so "5xyz3s" names "xyz".
    if (!unit) {
      std::size_t end = unitStart;
      while (end < text.size() && !std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      return fail("duration \"" + text + "\" has an unknown unit \"" +
                  text.substr(unitStart, end - unitStart) + "\": use ns, us, ms, s, m or h");
    }
    // Each scale must be strictly smaller than the one before, so both "1m2m" and "30s1m" are
    // refused.
    if (lastScale != 0 && unit->second >= lastScale)
      return fail("duration \"" + text +
                  "\" must give its parts from the largest unit down, each once, e.g. 1h30m");
    lastScale = unit->second;
    // The number holds only digits and at most one inner dot, so strtod reads all of it.
    seconds += std::strtod(number.c_str(), nullptr) * unit->second;
    at = unitStart + std::char_traits<char>::length(unit->first);
  } while (at < text.size());
  // isfinite catches overflow from a very long digit string; the limit is 366*24*3600*10 =
  // 316,224,000 seconds, or 87840 hours.
  if (!std::isfinite(seconds) || seconds > kLongestDuration)
    return fail("duration \"" + text + "\" is too long: the longest is 87840h (ten years)");
  return seconds;
}

}  // namespace

std::optional<double> parseDeviceTime(const std::string& text, bool withSeconds) {
  // Without seconds the text must be exactly "YYYY-MM-DDTHH:MM", 16 characters; with seconds only
  // the "T" and the minimum length are checked here, and the rest is left to parseDeviceDateTime.
  if (text.size() < 16 || text[10] != 'T' || (!withSeconds && text.size() != 16))
    return std::nullopt;
  std::string spaced = text;
  // parseDeviceDateTime is given the same text with a space in place of the "T".
  spaced[10] = ' ';
  return platform::parseDeviceDateTime(spaced);
}

std::optional<double> parseDuration(const std::string& text) {
  return readDuration(text, nullptr);
}

// `why` is written only on failure, so it stays "" when the text reads as a duration.
std::string durationProblem(const std::string& text) {
  std::string why;
  readDuration(text, &why);
  return why;
}

std::optional<platform::plist::Value> parseValue(const std::string& text, bool quoted,
                                                 std::string* error) {
  using platform::plist::Value;
  auto fail = [&](std::string why) -> std::optional<Value> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // A quoted literal is text even when it reads "42" or "true".
  if (quoted) return Value(text);
  if (text == "true" || text == "YES" || text == "yes") return Value(true);
  if (text == "false" || text == "NO" || text == "no") return Value(false);
  if (text == "array") return Value(platform::plist::Array{});
  if (text == "dict") return Value(platform::plist::Dictionary{});
  // rfind(prefix, 0) == 0 tests for a leading prefix; "string:" gives unquoted text that would
  // otherwise be a keyword, e.g. string:true is the text "true".
  if (text.rfind("string:", 0) == 0) return Value(text.substr(7));
  if (text.rfind("date:", 0) == 0) {
    auto seconds = parseUtcDate(text.substr(5));
    if (!seconds) return fail("date \"" + text.substr(5) + "\" is not YYYY-MM-DDTHH:MM:SSZ");
    return Value(platform::plist::Date{*seconds});
  }
  if (text.rfind("data:", 0) == 0) {
    std::string hex = text.substr(5);
    // The odd-length check comes first, so hex[i + 1] below is always in range.
    if (hex.size() % 2 != 0) return fail("data needs an even number of hex digits");
    platform::plist::Data bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0)
        return fail("data \"" + hex + "\" has a character that is not a hex digit");
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return Value(std::move(bytes));
  }
  std::int64_t integer = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
  // The whole text must be consumed: "1.5" stops at the dot and goes on to the real reading below,
  // which gives 1.5.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return Value(integer);
  // An integer too large for 64 bits is reported rather than read as a real.
  if (ec == std::errc::result_out_of_range)
    return fail("integer " + text + " does not fit in 64 bits");
  char* realEnd = nullptr;
  double real = std::strtod(text.c_str(), &realEnd);
  // The first-character test keeps words such as "nan" from being read by strtod; isfinite refuses
  // "-inf" and overflowing exponents.
  if (!text.empty() && realEnd == text.c_str() + text.size() && std::isfinite(real) &&
      (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.')) {
    return Value(real);
  }
  return fail(
      "\"" + text +
      "\" is not a value: write true/false, a number, \"quoted text\", date:YYYY-MM-DDTHH:MM:SSZ, "
      "data:HEX, array or dict");
}

std::string formatValue(const platform::plist::Value& value) {
  using namespace platform::plist;
  switch (value.kind()) {
    case Kind::Boolean:
      return value.as<bool>() ? "true" : "false";
    case Kind::Integer:
      return value.as<Integer>().toString();
    case Kind::Real:
      // %g keeps six significant digits and drops a trailing ".0", so 2.5 prints "2.5" and 1.0
      // prints "1".
      return platform::formatString("%g", value.as<double>());
    case Kind::String:
      return "\"" + value.as<std::string>() + "\"";
    case Kind::Date: {
      // A binary file may hold any finite number of seconds; beyond the years 0000..9999 the
      // date is shown as that number.
      double seconds = value.as<Date>().secondsSince2001;
      if (detail::xmlDateFits(seconds)) return "date:" + detail::formatXmlDate(seconds);
      return platform::formatString("date:(%g seconds from 2001-01-01T00:00:00Z)", seconds);
    }
    case Kind::Data: {
      std::string out = "data:";
      // Each byte becomes two lowercase hex digits, e.g. bytes 0x0a 0xff give "data:0aff", which
      // parseValue reads back.
      for (std::uint8_t b : value.as<Data>()) out += platform::formatString("%02x", b);
      return out;
    }
    case Kind::Array: {
      const auto& a = value.as<Array>();
      if (a.empty()) return "array";
      std::string out = "(";
      // Elements are formatted recursively and joined with ", ".
      for (std::size_t i = 0; i < a.size(); ++i) out += (i ? ", " : "") + formatValue(a[i]);
      return out + ")";
    }
    case Kind::Dictionary: {
      const auto& d = value.as<Dictionary>();
      if (d.empty()) return "dict";
      std::string out = "{";
      bool first = true;
      // Entries come out in the order the Dictionary iterates them.
      for (const auto& [k, v] : d) {
        out += (first ? "" : ", ") + k + "=" + formatValue(v);
        first = false;
      }
      return out + "}";
    }
    case Kind::Uid:
      return "uid:" + std::to_string(value.as<Uid>().value);
  }
  // Reached only when kind() gives none of the cases above.
  return "?";
}

}  // namespace sim
