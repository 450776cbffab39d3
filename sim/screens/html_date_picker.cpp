// A date picker's wheels side by side, turned to its date: day, hour, minute and, where the
// locale's clock has twelve hours, AM/PM, each with its neighbours greyed above and below and
// its chosen cell in the band across the wheels.

#include "platform/foundation/clock.h"
#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsdate.h"
#include "platform/uikit/uidatepicker.h"
#include "sim/screens/date_wheels.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"

namespace sim {

void drawDatePicker(id picker, std::string& html) {
  double date = platform::dateSeconds(sel::date(picker));
  // The whole date, for what reads the picker rather than looks at it.
  html +=
      "<div class=\"date-picker\" aria-label=\"" +
      htmlText(platform::formatDate(date, platform::DateStyle::Short, platform::DateStyle::Short)) +
      "\"><div class=\"wheel-band\"></div>";
  for (const Wheel& wheel : dateAndTimeWheels(date, platform::DeviceClock::shared().nowSeconds())) {
    html += "<div class=\"wheel " + wheel.kind + "\">";
    for (const WheelCell& cell : wheel.cells) {
      if (!cell.date) {
        html += "<div class=\"wheel-blank\"></div>";
        continue;
      }
      // Each cell names the minute it turns the picker to, as `pick` takes it, so that a live
      // page can turn the wheels.
      html += std::string("<div class=\"wheel-row ") + (cell.chosen ? "chosen" : "near") +
              "\" data-date=\"" +
              htmlText(platform::formatDatePattern(*cell.date, "yyyy-MM-dd'T'HH:mm")) + "\">" +
              htmlText(cell.text) + "</div>";
    }
    html += "</div>";
  }
  html += "</div>";
}

}  // namespace sim
