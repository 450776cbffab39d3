// A date picker's wheels, turned to its date: the minute before and the minute after it greyed
// above and below, as the wheels show their neighbours.

#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsdate.h"
#include "platform/uikit/uidatepicker.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"

namespace sim {

void drawDatePicker(id picker, std::string& html) {
  double date = platform::dateSeconds(sel::date(picker));
  auto shown = [](double seconds) {
    return htmlText(
        platform::formatDate(seconds, platform::DateStyle::Short, platform::DateStyle::Short));
  };
  // Each row names its minute as `pick` takes it, so that a live page can turn the wheels.
  auto row = [&](const char* kind, double seconds) {
    html += std::string("<div class=\"wheel-row ") + kind + "\" data-date=\"" +
            htmlText(platform::formatDatePattern(seconds, "yyyy-MM-dd'T'HH:mm")) + "\">" +
            shown(seconds) + "</div>";
  };
  html += "<div class=\"date-picker\">";
  row("near", date - 60);
  row("chosen", date);
  row("near", date + 60);
  html += "</div>";
}

}  // namespace sim
