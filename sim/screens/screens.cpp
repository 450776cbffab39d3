/*
 * Reads the running SpringBoard's lock screen, Notification Center and banner into plain ScreenRow
 * values for the renderers. Each list's rows come from its bulletin list, converted in order by
 * rowsOf. rowsWithReminderDot and swipedRow find that list's table view and map a table row index
 * in it straight to the same index in those rows. That mapping is why rowsOf keeps an empty row
 * for a bulletin without contents rather than dropping it. When SpringBoardUI::running() is null,
 * every reader returns nothing or empty.
 */
#include "sim/screens/screens.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/objc/object.h"
#include "platform/springboard/bulletin.h"
#include "platform/springboard/lock_screen_manager.h"
#include "platform/springboard/notification_cell.h"
#include "platform/springboard/notification_center.h"
#include "platform/springboard/springboard_host.h"
#include "platform/springboard/springboard_ui.h"
#include "platform/uikit/screen_stack.h"
#include "platform/uikit/uiview.h"
#include "platform/uikit/uiviewcontroller.h"

namespace sim {
namespace {

using platform::springboard::SpringBoardUI;

// One row per bulletin, in the list's order; a bulletin whose contents can't be read becomes an
// all-empty row, which describeRow prints as "(a row without a bulletin)".
std::vector<ScreenRow> rowsOf(const std::vector<id>& bulletins) {
  std::vector<ScreenRow> rows;
  for (id bulletin : bulletins) {
    auto contents = platform::springboard::bulletinContents(bulletin);
    if (!contents) {
      rows.push_back({});
      continue;
    }
    // Positional, in ScreenRow's field order: the bulletin's sectionID fills the app field.
    rows.push_back({contents->bulletinID, contents->sectionID, contents->title, contents->subtitle,
                    contents->message, contents->date});
  }
  return rows;
}

}  // namespace

// The rows are read even when the lock screen is down; shown then is false, and the renderers list
// every row.
std::optional<LockScreenShot> lockScreenShot() {
  SpringBoardUI* ui = SpringBoardUI::running();
  if (!ui) return std::nullopt;
  return LockScreenShot{platform::springboard::lockScreenIsUp(), rowsOf(ui->lockScreenBulletins())};
}

std::optional<NotificationCenterShot> notificationCenterShot() {
  SpringBoardUI* ui = SpringBoardUI::running();
  if (!ui) return std::nullopt;
  return NotificationCenterShot{ui->notificationCenterVisible(),
                                rowsOf(ui->notificationCenterBulletins())};
}

std::optional<BannerShot> bannerShot() {
  SpringBoardUI* ui = SpringBoardUI::running();
  auto banner = ui ? ui->shownBanner() : std::nullopt;
  if (!banner) return std::nullopt;
  const auto& b = banner->bulletin;
  // Time left is the banner's end time minus the device clock's now, both in seconds: an end of
  // 105.3 at now 102 gives 3.3.
  return BannerShot{{b.bulletinID, b.sectionID, b.title, b.subtitle, b.message, b.date},
                    banner->until - platform::DeviceClock::shared().nowSeconds()};
}

std::set<std::string> rowsWithReminderDot(bool lockScreen, bool redraw) {
  namespace sb = platform::springboard;
  SpringBoardUI* ui = SpringBoardUI::running();
  if (!ui) return {};
  id table = nil;
  std::vector<ScreenRow> rows;
  if (lockScreen) {
    // Nothing when the lock screen is down or its list view is absent; the table is read from the
    // list view's _tableView ivar.
    if (!platform::springboard::lockScreenIsUp() || !ui->listView()) return {};
    table = platform::objc::objectIvar(ui->listView(), "_tableView");
    rows = rowsOf(ui->lockScreenBulletins());
  } else {
    // Notification Center's list loads the first time the centre comes down: never load it here.
    id controller = sb::bulletinListController(ui->notificationCenter());
    if (!ui->notificationCenterVisible() || !controller || !sel::isViewLoaded(controller))
      return {};
    table = sel::view(controller);
    rows = rowsOf(ui->notificationCenterBulletins());
  }
  if (!table) return {};
  // True when the screen stack holds a swiped-open row layer on this very table, in which case no
  // reload is done.
  bool swiped = false;
  for (const auto& layer : platform::uikit::screenStack())
    swiped |= layer.kind == platform::uikit::ScreenLayerKind::SwipedRow && layer.object == table;
  // Both scopes last until the function returns, so every message below runs under SpringBoard's
  // process and an autorelease pool.
  platform::ProcessScope scope(sb::SpringBoardHost::shared().pid());
  platform::objc::AutoreleasePool pool;
  if (redraw && !swiped) sel::reloadData(table);
  std::set<std::string> marked;
  // Only cells the table currently shows are read. Rows outside section 0, or past the bulletin
  // list, are skipped. A dot counts when the label holds a subview with the marker tag other than
  // the label itself (viewWithTag may return its receiver), not hidden and over half opaque.
  for (const auto& shown : platform::uikit::shownRows(table)) {
    auto row = static_cast<std::size_t>(sel::row(shown.indexPath));
    if (sel::section(shown.indexPath) != 0 || row >= rows.size()) continue;
    id label = sb::sbsel::primaryLabel(shown.cell);
    id dot = label ? sel::viewWithTag(label, kReminderMarkerTag) : nil;
    if (dot && dot != label && !sel::isHidden(dot) && sel::alpha(dot) > 0.5)
      marked.insert(rows[row].bulletinID);
  }
  return marked;
}

// Unlike rowsWithReminderDot, this doesn't require the list to be on screen or Notification Center
// to be visible, only its view to be loaded. It returns the first swiped-row layer on this table
// whose row index falls inside the bulletin list.
std::string swipedRow(bool lockScreen) {
  SpringBoardUI* ui = SpringBoardUI::running();
  if (!ui) return "";
  id table = nil;
  std::vector<ScreenRow> rows;
  if (lockScreen) {
    if (!ui->listView()) return "";
    table = platform::objc::objectIvar(ui->listView(), "_tableView");
    rows = rowsOf(ui->lockScreenBulletins());
  } else {
    id controller = platform::springboard::bulletinListController(ui->notificationCenter());
    if (!controller || !sel::isViewLoaded(controller)) return "";
    table = sel::view(controller);
    rows = rowsOf(ui->notificationCenterBulletins());
  }
  for (const auto& layer : platform::uikit::screenStack()) {
    if (layer.kind != platform::uikit::ScreenLayerKind::SwipedRow || layer.object != table)
      continue;
    auto row = static_cast<std::size_t>(sel::row(layer.indexPath));
    if (row < rows.size()) return rows[row].bulletinID;
  }
  return "";
}

// Same length and order as rows, so an index into one is an index into the other; rows without a
// bulletin give "".
std::vector<std::string> rowIDs(const std::vector<ScreenRow>& rows) {
  std::vector<std::string> ids;
  for (const ScreenRow& row : rows) ids.push_back(row.bulletinID);
  return ids;
}

}  // namespace sim
