/*
 * Shared helpers for touch commands: finding a bulletin's row and cell on the lock screen or in
 * Notification Center, naming the topmost screen layer and its buttons, finding the date picker an
 * alert carries, and deciding whether a modal layer swallows a touch. Layer lookups walk
 * uikit::screenStack() from its end backward, treating the end as the top. rowOf comes before
 * cellOf: rowOf picks the table and the row index from the screen's shot, and cellOf reloads that
 * table as SpringBoard and searches the cells it shows. Failures are reported through RunContext.
 */
#include "sim/language/screen_touches.h"

#include "platform/dispatch/run_loop.h"
#include "platform/foundation/device_locale.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/objc/class_builder.h"
#include "platform/springboard/notification_center.h"
#include "platform/springboard/springboard_ui.h"
#include "platform/uikit/uidatepicker.h"
#include "platform/uikit/uidevice.h"
#include "platform/uikit/uiview.h"
#include "sim/language/command_checks.h"
#include "sim/language/scenario_values.h"
#include "sim/screens/screens.h"

namespace sim {

namespace sb = platform::springboard;
namespace uikit = platform::uikit;

std::string plainTitle(std::string title) {
  // Both characters are several bytes in UTF-8, so the replaced length is the byte length of
  // `wide`.
  for (const char* wide : {"\u202f", "\u00a0"}) {
    for (std::size_t at; (at = title.find(wide)) != std::string::npos;)
      title.replace(at, std::string(wide).size(), " ");
  }
  return title;
}

std::optional<double> parseMinute(const std::string& text) {
  return parseDeviceTime(text, false);
}

std::string minuteText(double seconds) {
  // Writes the same shape parseMinute reads, e.g. "2026-12-09T08:00".
  return platform::formatDatePattern(seconds, "yyyy-MM-dd'T'HH:mm");
}

std::optional<RowOnScreen> rowOf(RunContext& c, const std::string& screen, const std::string& id) {
  sb::SpringBoardUI* ui = sb::SpringBoardUI::running();
  if (!ui) {
    c.requireSpringBoard();
    return std::nullopt;
  }
  RowOnScreen found;
  std::vector<std::string> ids;
  // Any screen name other than "lockscreen" is treated as Notification Center.
  if (screen == "lockscreen") {
    found.table = platform::objc::objectIvar(ui->listView(), "_tableView");
    ids = rowIDs(lockScreenShot()->rows);
  } else {
    if (!ui->notificationCenterVisible()) {
      c.fail("Notification Center is not shown (use nc show)");
      return std::nullopt;
    }
    found.table = sel::view(sb::bulletinListController(ui->notificationCenter()));
    ids = rowIDs(notificationCenterShot()->rows);
  }
  // The loop does not stop at a match, so an id listed twice gives its last index.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == id) found.row = static_cast<long>(i);
  }
  // `row` stays -1 when no id matched.
  if (found.row < 0) {
    c.fail(std::string(screen == "lockscreen" ? "the lock screen" : "Notification Center") +
           " shows no row " + id + "; it shows " + (ids.empty() ? "(none)" : joined(ids)));
    return std::nullopt;
  }
  return found;
}

id cellOf(const RowOnScreen& at) {
  // The table is reloaded as SpringBoard first so its shown cells reflect the current rows.
  asSpringBoard([&] { sel::reloadData(at.table); });
  for (const auto& shown : uikit::shownRows(at.table)) {
    // Only section 0 is searched; a row that is not currently shown gives nil.
    if (sel::row(shown.indexPath) == at.row && sel::section(shown.indexPath) == 0)
      return shown.cell;
  }
  return nil;
}

std::string layerName(const uikit::ScreenLayer& layer) {
  switch (layer.kind) {
    case uikit::ScreenLayerKind::Alert:
      return "the alert \"" + layer.title + "\"";
    case uikit::ScreenLayerKind::Sheet:
      return "the sheet \"" + layer.title + "\"";
    case uikit::ScreenLayerKind::SwipedRow:
      return "a swiped row";
    default:
      return layer.title.empty() ? "a window" : "the window \"" + layer.title + "\"";
  }
}

std::string buttonTitles(const uikit::ScreenLayer& layer) {
  std::vector<std::string> titles;
  for (const auto& b : layer.buttons) titles.push_back("\"" + b.title + "\"");
  return titles.empty() ? "no buttons" : joined(titles);
}

std::optional<uikit::ScreenLayer> topLayer() {
  auto stack = uikit::screenStack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    // Layers with neither buttons nor rows are skipped unless they are an alert or a sheet.
    if (!it->buttons.empty() || !it->rows.empty() || it->kind == uikit::ScreenLayerKind::Alert ||
        it->kind == uikit::ScreenLayerKind::Sheet)
      return *it;
  }
  return std::nullopt;
}

id shownPicker() {
  auto top = topLayer();
  if (!top || top->kind != uikit::ScreenLayerKind::Alert) return nil;
  return sel::isKindOfClass(top->accessoryView, uikit::UIDatePickerClass()) ? top->accessoryView
                                                                            : nil;
}

std::vector<std::string> listedIDs(const RunContext& c) {
  std::vector<std::string> ids;
  // Starts at 1 to skip argument 0.
  for (std::size_t i = 1; i < c.argCount(); ++i) ids.push_back(c.arg(i));
  return ids;
}

std::string shownList(const std::vector<std::string>& ids) {
  return ids.empty() ? "(none)" : joined(ids);
}

std::string modalRefusal() {
  bool pad = uikit::deviceIdiom() == uikit::UIUserInterfaceIdiomPad;
  auto stack = uikit::screenStack();
  // The whole stack is searched, so a modal layer under non-modal layers still refuses the touch.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->kind == uikit::ScreenLayerKind::Alert ||
        (it->kind == uikit::ScreenLayerKind::Sheet && !pad)) {
      return layerName(*it) + " is up and takes every touch until it is answered: tap one of " +
             buttonTitles(*it);
    }
    if (it->kind == uikit::ScreenLayerKind::Sheet) {
      std::string name = layerName(*it);
      // The Strong reference keeps the sheet alive while it is cancelled; runFor(0) then lets the
      // run loop handle the cancel before the refusal is returned.
      platform::objc::Strong sheet(it->object);
      uikit::cancelModal(sheet);
      platform::RunLoop::main().runFor(0);
      return "the touch landed outside " + name +
             ", which closed it as a touch outside a popover does and went no further; run the "
             "command again";
    }
  }
  return "";
}

}  // namespace sim
