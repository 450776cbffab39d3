/*
 * Writes the phone's screens as indented text lines: the home screen's pages and dock, the banner,
 * the lock screen and Notification Center. A list on screen shows the same whole rows the drawn
 * page shows, through shownRows turned to any swiped-open row, with "… N more rows above/below"
 * lines for the rest. A hidden list shows every row. The caller passes the dotted bulletinIDs, and
 * only the lock screen adds what each bulletin's last delivery played.
 */
#include "sim/screens/text_screens.h"

#include <ostream>

#include "platform/foundation/device_locale.h"
#include "platform/foundation/installed_applications.h"
#include "platform/springboard/home_screen_layout.h"
#include "sim/screens/list_fit.h"

namespace sim {
namespace {

using platform::springboard::Delivery;
using platform::springboard::DeliveryLog;

// "" when the bulletin was never delivered; otherwise " [silent]", " [lights]", or " [lights,
// sound "name"]" when a sound was played.
std::string played(const std::string& bulletinID) {
  const Delivery* last = DeliveryLog::shared().lastDelivery(bulletinID);
  if (!last) return "";
  if (!last->played) return "  [silent]";
  return last->sound.empty() ? "  [lights]" : "  [lights, sound \"" + last->sound + "\"]";
}

// The rows `window` shows, the dot of those in `dotted`, with what each last played when
// `withDeliveries`, and how many are left out above and below.
void renderRows(const std::vector<ScreenRow>& rows, const ShownWindow& window,
                const std::set<std::string>& dotted, bool withDeliveries, std::ostream& out) {
  // An empty list prints only this line, whatever the window holds.
  if (rows.empty()) {
    out << "      (no notifications)\n";
    return;
  }
  std::vector<std::string> ids = rowIDs(rows);
  if (std::string above = moreRowsAbove(window, ids); !above.empty())
    out << "      " << above << "\n";
  // Only rows [first, end) are printed; the lines before and after name the rows left out by their
  // bulletinIDs.
  for (std::size_t i = window.first; i < window.end; ++i) {
    const ScreenRow& row = rows[i];
    out << "      " << describeRow(row)
        << (dotted.count(row.bulletinID) ? "  [blue reminder dot]" : "")
        << (withDeliveries ? played(row.bulletinID) : "") << "\n";
  }
  if (std::string below = moreRowsBelow(window, ids); !below.empty())
    out << "      " << below << "\n";
}

// Every row of a list that is not on screen; the rows a list on screen shows whole (turned to
// the row swiped open).
ShownWindow windowOf(const std::vector<ScreenRow>& rows, bool shown, bool lockScreen) {
  // swipedRow is asked only for a list on screen, so a hidden list is never turned.
  return shown ? shownRows(rows, lockScreen, swipedRow(lockScreen))
               : ShownWindow{0, rows.size(), rows.size()};
}

}  // namespace

// Installed: its localized display name; empty identifier: "(no application)"; otherwise the
// identifier as it is.
std::string applicationName(const std::string& bundleIdentifier) {
  const auto* app = platform::installedApplication(bundleIdentifier);
  return app                        ? platform::localizedDisplayName(*app)
         : bundleIdentifier.empty() ? "(no application)"
                                    : bundleIdentifier;
}

void renderHomeScreen(std::size_t shownPage, std::ostream& out) {
  const auto layout = platform::springboard::homeScreenLayout();
  auto names = [&](auto from, auto to) {
    std::string line;
    for (auto it = from; it != to; ++it) line += (line.empty() ? "" : ", ") + applicationName(*it);
    return line;
  };
  // shownPage is printed as the caller gives it, while the pages below are numbered from 1.
  out << "    home screen, page " << shownPage << " of " << layout.pages.size() << " shown:\n";
  const auto columns = static_cast<std::ptrdiff_t>(layout.columns);
  for (std::size_t page = 0; page < layout.pages.size(); ++page) {
    const auto& icons = layout.pages[page];
    out << "      page " << page + 1 << ":" << (icons.empty() ? " (no icons)" : "") << "\n";
    for (auto row = icons.begin(); row != icons.end();) {
      // Icons are cut into rows of layout.columns: with 4 columns, 10 icons print as 4, 4 and 2.
      auto end = icons.end() - row > columns ? row + columns : icons.end();
      out << "        " << names(row, end) << "\n";
      row = end;
    }
  }
  out << "      dock: "
      << (layout.dock.empty() ? "(empty)" : names(layout.dock.begin(), layout.dock.end())) << "\n";
}

// With title "Hi", subtitle "Re" and message "Ok", the row reads "id  App  Hi - Re: Ok  time".
// With no title or subtitle, it reads "id  App  Ok  time". The time uses no date style and the
// short time style.
std::string describeRow(const ScreenRow& row) {
  if (row.bulletinID.empty() && row.app.empty()) return "(a row without a bulletin)";
  std::string text = row.bulletinID + "  " + applicationName(row.app);
  std::string heading = row.title;
  if (!row.subtitle.empty()) heading += (heading.empty() ? "" : " - ") + row.subtitle;
  if (!heading.empty()) text += "  " + heading;
  if (!row.message.empty()) text += (heading.empty() ? "  " : ": ") + row.message;
  text +=
      "  " + platform::formatDate(row.date, platform::DateStyle::None, platform::DateStyle::Short);
  return text;
}

std::string describeDelivery(const Delivery& delivery) {
  // Example: "b1 played lights and sound "x" as a banner"; any other screen value reads " on the "
  // followed by that value.
  std::string where = delivery.screen == "banner" ? " as a banner" : " on the " + delivery.screen;
  if (!delivery.played) return delivery.bulletinID + " shown silently" + where;
  return delivery.bulletinID + " played lights" +
         (delivery.sound.empty() ? "" : " and sound \"" + delivery.sound + "\"") + where;
}

void renderBanner(const BannerShot& banner, std::ostream& out) {
  // Whole seconds, rounded up: a banner with half a second left still "goes in 1s".
  auto left = static_cast<long>(banner.secondsLeft);
  // 3.2 truncates to 3, and 3 < 3.2 raises it to 4; 3.0 stays 3; -0.5 truncates to 0 and stays 0.
  if (static_cast<double>(left) < banner.secondsLeft) ++left;
  out << "    banner (goes in " << left << "s): " << describeRow(banner.row) << "\n";
}

void renderLockScreen(const LockScreenShot& screen, const std::set<std::string>& dotted,
                      std::ostream& out) {
  // The count covers every row of the list, not only those the window shows.
  out << "    lock screen (" << (screen.shown ? "up" : "down: the device is unlocked") << "), "
      << screen.rows.size() << (screen.rows.size() == 1 ? " row" : " rows") << ", top first:\n";
  renderRows(screen.rows, windowOf(screen.rows, screen.shown, true), dotted, true, out);
}

void renderNotificationCenter(const NotificationCenterShot& screen,
                              const std::set<std::string>& dotted, std::ostream& out) {
  out << "    Notification Center (" << (screen.shown ? "shown" : "hidden") << "), "
      << screen.rows.size() << (screen.rows.size() == 1 ? " row" : " rows") << ", top first:\n";
  // Notification Center's rows leave out the delivery notes that the lock screen's rows carry.
  renderRows(screen.rows, windowOf(screen.rows, screen.shown, false), dotted, false, out);
}

}  // namespace sim
