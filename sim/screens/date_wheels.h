#pragma once
// The wheels of a date-and-time picker as iOS 8 lays them out for the device's locale: the day
// ("Today" on the current day), the hour, the minute, and AM/PM where the locale's clock has
// twelve hours. Both drawings of the picker read them.

#include <optional>
#include <string>
#include <vector>

namespace sim {

// How many neighbours a wheel shows above and below its chosen cell.
inline constexpr int kWheelNeighbours = 2;

// One cell of a wheel: its text and the date the picker shows when that cell is turned into the
// band; a blank cell (no date) fills a wheel with fewer choices, as AM/PM has.
struct WheelCell {
  std::string text;
  std::optional<double> date;  // seconds since the reference date
  bool chosen = false;
};

// One wheel: its kind ("day", "hour", "minute" or "ampm") and its cells, top to bottom, the
// chosen one in the middle (kWheelNeighbours cells on each side).
struct Wheel {
  std::string kind;
  std::vector<WheelCell> cells;
};

// The wheels of a picker turned to `date` on a device whose clock reads `now` (both seconds
// since the reference date), in the device's locale and time zone. The hour and minute wheels
// turn round without changing the day or the other wheels, as the picker's wheels do.
std::vector<Wheel> dateAndTimeWheels(double date, double now);

// The chosen cells' texts, wheel by wheel: "Today | 8 | 05 | AM".
std::string chosenWheelTexts(const std::vector<Wheel>& wheels);

}  // namespace sim
