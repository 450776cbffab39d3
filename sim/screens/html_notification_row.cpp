// A notification row as both of SpringBoard's lists show it, with the extension's reminder dot
// where the cell carries it and the row actions of a row swiped open.

#include "platform/foundation/device_locale.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"
#include "sim/screens/text_screens.h"

namespace sim {
namespace {

// The width of one row action's button, as UIKit sizes a short title.
constexpr double kActionWidth = 74;

}  // namespace

// Pairs rows and extras by index and stops at the shorter of the two, so it returns the ID of the
// first row in list order whose extras carry actions. It returns "" when no row has any.
std::string swipedBulletin(const std::vector<ScreenRow>& rows,
                           const std::vector<RowExtras>& extras) {
  for (std::size_t i = 0; i < rows.size() && i < extras.size(); ++i) {
    if (!extras[i].actions.empty()) return rows[i].bulletinID;
  }
  return "";
}

std::string moreRowsAttribute(const ShownWindow& window, const std::vector<ScreenRow>& rows) {
  std::vector<std::string> ids = rowIDs(rows);
  // The two notes are joined with "; " only when both are present. An empty note above leaves the
  // note below on its own. The joined value is escaped as a whole.
  std::string above = moreRowsAbove(window, ids), below = moreRowsBelow(window, ids);
  if (above.empty() && below.empty()) return "";
  return " data-more=\"" + htmlText(above + (above.empty() || below.empty() ? "" : "; ") + below) +
         "\"";
}

void drawNotificationRow(const ScreenRow& row, const RowExtras& extras, bool onLockScreen,
                         std::string& html) {
  std::string application = applicationName(row.app);
  // A row with neither a bulletin ID nor an application gets a placeholder and nothing else: no
  // title, time or actions.
  if (row.bulletinID.empty() && row.app.empty()) {
    html += "<div class=\"row empty\">(a row without a bulletin)</div>";
    return;
  }
  // A row counts as swiped open exactly when it has actions, so the class, the action bar and the
  // shift below all depend on that one test.
  bool swiped = !extras.actions.empty();
  html += std::string("<div class=\"row") + (swiped ? " swiped" : "") + "\" data-bulletin=\"" +
          htmlText(row.bulletinID) + "\" title=\"" +
          htmlText(row.bulletinID + " · " + application) + "\">";
  if (swiped) {
    html += "<div class=\"row-actions\">";
    // actionColours is read at the same index as actions, so it must hold a colour for every
    // action.
    for (std::size_t i = 0; i < extras.actions.size(); ++i) {
      html += "<span class=\"row-action\" style=\"width:" + px(kActionWidth) +
              ";background:" + extras.actionColours[i] + "\">" + htmlText(extras.actions[i].title) +
              "</span>";
    }
    html += "</div>";
  }
  html += "<div class=\"row-content\"";
  // The content slides left by the buttons' combined width to uncover the bar behind it. With
  // three actions that is 3 × 74 = 222 points.
  if (swiped)
    html += " style=\"transform:translateX(-" +
            px(kActionWidth * static_cast<double>(extras.actions.size())) + ")\"";
  html += ">";
  // Only the lock screen's look draws the application icon, at 20 points.
  if (onLockScreen) drawApplicationIcon(row.app, 20, html);
  // A bulletin without a title shows its application in the title's place.
  std::string title = row.title.empty() ? application : row.title;
  html += "<div class=\"row-title\"><span class=\"title\">" + htmlText(title) + "</span>";
  // The application's name is added beside the title only when the title is the bulletin's own, so
  // it never appears twice.
  if (!row.title.empty())
    html += "<span class=\"application\">" + htmlText(application) + "</span>";
  // Shows the time of day alone, short style, with no date.
  html += "<span class=\"time\">" +
          htmlText(platform::formatDate(row.date, platform::DateStyle::None,
                                        platform::DateStyle::Short)) +
          "</span></div>";
  if (!row.subtitle.empty())
    html += "<div class=\"row-subtitle\">" + htmlText(row.subtitle) + "</div>";
  if (!row.message.empty())
    html += "<div class=\"row-message\">" + htmlText(row.message) + "</div>";
  // Each dot is placed absolutely, from the cell's top left, in the colour read from the cell.
  for (const ReminderDot& dot : extras.dots) {
    html += "<span class=\"reminder-dot\" title=\"reminder\" style=\"left:" + px(dot.x) +
            ";top:" + px(dot.y) + ";width:" + px(dot.width) + ";height:" + px(dot.height) +
            ";background:" + dot.colour + "\"></span>";
  }
  html += "</div></div>";
}

}  // namespace sim
