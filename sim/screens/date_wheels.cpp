#include "sim/screens/date_wheels.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include <memory>

#include "platform/foundation/device_locale.h"

namespace sim {
namespace {

using platform::DateParts;
using platform::Region;

// The letters of `pattern` outside its quoted literals.
std::string unquotedLetters(const std::string& pattern) {
  std::string letters;
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') quoted = !quoted;
    if (!quoted) letters += c;
  }
  return letters;
}

// The locale's short time without its quoted literals ("h:mm a" in en_US, "HH:mm" in de_DE).
std::string shortTime(const Region& region) {
  return unquotedLetters(
      platform::datePattern(platform::DateStyle::None, platform::DateStyle::Short, region));
}

// The hour field of the locale's short time ("h" in en_US, "HH" in de_DE), so that the hour
// wheel shows hours as the locale's clock does.
std::string hourField(const std::string& time) {
  std::size_t at = time.find_first_of("hHkK");
  if (at == std::string::npos) return "HH";
  std::size_t end = time.find_first_not_of(time[at], at);
  return time.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The locale's pattern for a short weekday, month and day ("EEE MMM d" in en_US), without the
// commas a sentence would have: a wheel's cell is narrow.
std::string dayPattern(const Region& region) {
  std::string pattern = platform::patternFromTemplate("MMMEd", region);
  if (pattern.empty()) return "EEE MMM d";
  std::string kept;
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == ',') continue;
    kept += c;
  }
  return kept;
}

// "Today" in the locale's words, as a cell starts it.
std::string todayWord(const Region& region) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter formatter(
      icu::Locale(region.locale.c_str()), nullptr, UDAT_STYLE_LONG,
      UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
  icu::UnicodeString word;
  if (U_SUCCESS(status)) formatter.format(UDAT_DIRECTION_THIS, UDAT_ABSOLUTE_DAY, word, status);
  if (U_FAILURE(status) || word.isEmpty()) return "Today";
  std::string text;
  word.toUTF8String(text);
  return text;
}

bool sameDay(const DateParts& a, const DateParts& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// `parts` with the hour and minute set, as seconds in `region`'s time zone.
double at(DateParts parts, int hour, int minute, const Region& region) {
  parts.hour = hour;
  parts.minute = minute;
  return platform::secondsFromParts(parts, region);
}

}  // namespace

std::vector<Wheel> dateAndTimeWheels(double date, double now) {
  Region region = platform::deviceRegion();
  DateParts chosen = platform::dateParts(date, region);
  DateParts today = platform::dateParts(now, region);
  std::string time = shortTime(region), hours = hourField(time);
  bool twelveHours = hours[0] == 'h' || hours[0] == 'K';
  // AM/PM stands where the locale writes it: after the minutes in en_US, before the hour in
  // ko_KR.
  bool markerFirst = time.find('a') < time.find_first_of("hK");
  auto format = [&](double seconds, const std::string& pattern) {
    return platform::formatDatePattern(seconds, pattern, region);
  };
  auto wheel = [](const char* kind) { return Wheel{kind, {}}; };
  std::vector<Wheel> wheels;

  Wheel days = wheel("day");
  std::string dayFormat = dayPattern(region), todayText = todayWord(region);
  for (int k = -kWheelNeighbours; k <= kWheelNeighbours; ++k) {
    platform::DateAmounts step;
    step.day = k;
    double day = k == 0 ? date : platform::addToDate(date, step, false, region);
    bool isToday = sameDay(platform::dateParts(day, region), today);
    days.cells.push_back({isToday ? todayText : format(day, dayFormat), day, k == 0});
  }
  wheels.push_back(days);

  // The hour wheel of a 12-hour clock turns within the morning or the afternoon: AM/PM is a
  // wheel of its own.
  Wheel hourWheel = wheel("hour");
  int span = twelveHours ? 12 : 24, base = twelveHours && chosen.hour >= 12 ? 12 : 0;
  for (int k = -kWheelNeighbours; k <= kWheelNeighbours; ++k) {
    int hour = base + ((chosen.hour - base + k) % span + span) % span;
    double cell = at(chosen, hour, chosen.minute, region);
    hourWheel.cells.push_back({format(cell, hours), cell, k == 0});
  }
  wheels.push_back(hourWheel);

  Wheel minutes = wheel("minute");
  for (int k = -kWheelNeighbours; k <= kWheelNeighbours; ++k) {
    double cell = at(chosen, chosen.hour, (chosen.minute + k + 60) % 60, region);
    minutes.cells.push_back({format(cell, "mm"), cell, k == 0});
  }
  wheels.push_back(minutes);

  if (twelveHours) {
    // Two cells, the chosen one in the band: AM above PM, blanks around them.
    Wheel halves = wheel("ampm");
    bool afternoon = chosen.hour >= 12;
    double morning = at(chosen, chosen.hour % 12, chosen.minute, region);
    double evening = at(chosen, chosen.hour % 12 + 12, chosen.minute, region);
    halves.cells.assign(2 * kWheelNeighbours + 1, WheelCell{});
    std::size_t middle = kWheelNeighbours;
    std::size_t am = afternoon ? middle - 1 : middle;
    halves.cells[am] = {format(morning, "a"), morning, !afternoon};
    halves.cells[am + 1] = {format(evening, "a"), evening, afternoon};
    wheels.insert(markerFirst ? wheels.begin() + 1 : wheels.end(), halves);
  }
  return wheels;
}

std::string chosenWheelTexts(const std::vector<Wheel>& wheels) {
  std::string text;
  for (const Wheel& wheel : wheels) {
    for (const WheelCell& cell : wheel.cells) {
      if (!cell.chosen) continue;
      text += (text.empty() ? "" : " | ") + cell.text;
    }
  }
  return text;
}

}  // namespace sim
