// Notification Center pulled down over the screen: the Today and Notifications tabs, and the
// rows its list shows whole, in the centre's order, under a header for each application with
// its clear button.

#include "platform/springboard/springboard_strings.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"
#include "sim/screens/text_screens.h"

namespace sim {

void drawNotificationCenter(const NotificationCenterShot& screen,
                            const std::vector<RowExtras>& extras, const DeviceFace&,
                            std::string& html) {
  using platform::springboard::springBoardText;
  using platform::springboard::SpringBoardText;
  html += "<div class=\"notification-center\"><div class=\"tabs\"><span>" +
          htmlText(springBoardText(SpringBoardText::TodayTab)) + "</span><span class=\"on\">" +
          htmlText(springBoardText(SpringBoardText::NotificationsTab)) + "</span></div>";
  ShownWindow window = shownRows(screen.rows, false, swipedBulletin(screen.rows, extras));
  html += std::string("<div class=\"nc-list") + (window.above() ? " turned" : "") + "\"" +
          moreRowsAttribute(window, screen.rows) + ">";
  if (screen.rows.empty())
    html += "<div class=\"nothing\">" +
            htmlText(springBoardText(SpringBoardText::NoNotifications)) + "</div>";
  // The centre groups an application's rows together: a header starts each run of them (and
  // the first row shown, when the list is turned into a run).
  for (std::size_t i = window.first; i < window.end; ++i) {
    const ScreenRow& row = screen.rows[i];
    if (i == window.first || screen.rows[i - 1].app != row.app) {
      if (i > window.first) html += "</div>";
      html += "<div class=\"nc-section\" data-application=\"" + htmlText(row.app) +
              "\"><div class=\"nc-header\">";
      drawApplicationIcon(row.app, 20, html);
      html += "<span class=\"nc-name\">" + htmlText(applicationName(row.app)) +
              "</span><span class=\"nc-clear\" title=\"clear\">&#215;</span></div>";
    }
    drawNotificationRow(row, i < extras.size() ? extras[i] : RowExtras{}, false, html);
  }
  if (window.end > window.first) html += "</div>";
  html += "</div><div class=\"grabber bottom\"></div></div>";
}

}  // namespace sim
