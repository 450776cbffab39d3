// What the Settings app shows and how a user touches it: a pane's rows and footers read from its
// cells, its switches and links, and the application lists with their check marks.

#include <algorithm>
#include <map>

#include "platform/dispatch/reset.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/foundation_classes.h"
#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/preferences/applist/application_list.h"
#include "platform/preferences/preferences_classes.h"
#include "platform/preferences/pslistcontroller.h"
#include "platform/preferences/psspecifier.h"
#include "platform/preferences/pstablecell.h"
#include "platform/preferences/settings_app.h"
#include "platform/preferences/settings_app_internals.h"
#include "platform/uikit/uikit_classes.h"

namespace platform::preferences {
namespace {

using objc::Strong;

// Sorts a specifier's cell type into the kinds a test acts on. Both link cell types count as Link,
// so openList accepts either. Every other type, group cells included, falls to Other.
RowKind kindOf(long cellType) {
  switch (cellType) {
    case PSSwitchCell:
      return RowKind::Switch;
    case PSLinkCell:
    case PSLinkListCell:
      return RowKind::Link;
    case PSStaticTextCell:
      return RowKind::StaticText;
    case PSTitleValueCell:
      return RowKind::TitleValue;
    case PSButtonCell:
      return RowKind::Button;
    default:
      return RowKind::Other;
  }
}

// Only a colour whose components read back as exactly 1, 0, 0 with alpha 1 counts as Red. A colour
// whose components cannot be read, or a red at any other alpha, is Other.
SwitchTint tintOf(id color) {
  if (!color) return SwitchTint::Default;
  uikit::ColorComponents c;
  if (uikit::colorComponents(color, &c) && c.red == 1 && c.green == 0 && c.blue == 0 &&
      c.alpha == 1)
    return SwitchTint::Red;
  return SwitchTint::Other;
}

// The first table in `controller`'s view (nil when its view is not loaded).
id tableOf(id controller) {
  // The loaded check comes first because asking a UIKit controller for its view would load it, so
  // reading a pane never creates views it has not yet shown.
  if (!controller || !sel::isViewLoaded(controller)) return nil;
  id found = nil;
  uikit::forEachViewInTree(sel::view(controller), [&](id view) {
    if (!found && objc::isKindOf(view, uikit::UITableViewClass())) found = view;
  });
  return found;
}

// A row of a pane as its cell shows it.
PaneRow describeRow(const uikit::ShownTableRow& shown) {
  // Reads everything from the shown cell: the label and value from its text labels, the key,
  // identifier and kind from its specifier, and greying from whether the cell takes touches.
  PaneRow row;
  row.section = sel::section(shown.indexPath);
  row.row = sel::row(shown.indexPath);
  id cell = shown.cell;
  row.label = utf8(sel::text(sel::textLabel(cell)));
  row.value = utf8(sel::text(sel::detailTextLabel(cell)));
  // A cell that does not answer specifier leaves the key and identifier empty and the kind Other,
  // so such a row never passes the Switch or Link checks of toggle and openList.
  id specifier =
      objc::respondsTo(cell, sel::specifier.sel()) ? sel::specifier(cell) : static_cast<id>(nil);
  if (specifier) {
    row.key = utf8(sel::propertyForKey(specifier, CFSTR("key")));
    row.identifier = utf8(sel::identifier(specifier));
    row.kind = kindOf(sel::cellType(specifier));
  }
  // Greyed is true when the cell refuses touches or when its switch is disabled, so a disabled
  // switch in a touchable cell still counts as greyed.
  row.greyed = !uikit::takesTouches(cell);
  id control = objc::respondsTo(cell, sel::control.sel()) ? sel::control(cell) : nil;
  if (objc::isKindOf(control, uikit::UISwitchClass())) {
    row.on = sel::isOn(control) != NO;
    row.tint = tintOf(sel::onTintColor(control));
    if (!sel::isEnabled(control)) row.greyed = true;
  }
  return row;
}

}  // namespace

// A pane's row as shown: what it says, its cell, its table and its index path.
struct SettingsApp::FoundPaneRow {
  // Carries the read row together with the objects needed to act on it: the cell for its switch,
  // and the table and index path for selecting the row.
  PaneRow row;
  id cell = nil;
  id table = nil;
  id indexPath = nil;
};

// Reads the pane even while a list covers it and reports that through onTop. It runs inside the
// Settings process scope, with a pool that releases the objects made while reading.
std::string SettingsApp::pane(PaneShot* shot) const {
  if (std::string error = whenRunning(); !error.empty()) return error;
  ProcessScope scope(pid_);
  objc::AutoreleasePool pool;
  id pane = openPaneController();
  if (!pane) return "no pane is open: open one first";
  PaneShot read;
  read.title = utf8(sel::title(pane));
  read.onTop = sel::topViewController(state_->navigation) == pane;
  id table = tableOf(pane);
  for (const uikit::ShownTableRow& shown : uikit::shownRows(table))
    read.rows.push_back(describeRow(shown));
  // Each section gets a footer entry, "" when the data source does not answer the footer question,
  // so footers lines up with section numbers. A pane without a table has no footers.
  long sections = table ? sel::numberOfSections(table) : 0;
  for (long section = 0; section < sections; ++section) {
    const auto& question = sel::tableView_titleForFooterInSection;
    id source = sel::dataSource(table);
    read.footers.push_back(
        objc::respondsTo(source, question.sel()) ? utf8(question(source, table, section)) : "");
  }
  // With a null shot the call only reports whether a pane is open.
  if (shot) *shot = std::move(read);
  return "";
}

// The pane's row whose specifier answers `matches`, if the pane is on top and shows one.
std::string SettingsApp::findPaneRow(const std::function<bool(const PaneRow&)>& matches,
                                     const std::string& what, FoundPaneRow* found) const {
  // Unlike pane, acting on a row needs the pane on top: a row under a covering list is not
  // touchable.
  id pane = openPaneController();
  if (!pane) return "no pane is open: open one first";
  if (sel::topViewController(state_->navigation) != pane)
    return "a list covers the pane: go back to it first";
  id table = tableOf(pane);
  std::vector<std::string> known;
  // The first match wins. The keys of the rows passed over feed the failure message: rows keyed a
  // and b give "(its rows with keys: a, b)", and no keyed rows give "none".
  for (const uikit::ShownTableRow& shown : uikit::shownRows(table)) {
    PaneRow row = describeRow(shown);
    if (matches(row)) {
      *found = {row, shown.cell, table, shown.indexPath};
      return "";
    }
    if (!row.key.empty()) known.push_back(row.key);
  }
  return "the pane shows no row " + what + " (its rows with keys: " + joined(known) + ")";
}

// Runs as the Settings process, so an exception from the switch's action is the app's crash. Only
// the first row with that key is tried, and it must be a switch that is not greyed.
std::string SettingsApp::toggle(const std::string& key) {
  return asSettings([&]() -> std::string {
    FoundPaneRow found;
    std::string error = findPaneRow([&](const PaneRow& r) { return r.key == key; },
                                    "that edits " + quoted(key), &found);
    if (!error.empty()) return error;
    const PaneRow& row = found.row;
    if (row.kind != RowKind::Switch)
      return "the row " + quoted(row.label) + " (" + key + ") is not a switch";
    if (row.greyed)
      return "the row " + quoted(row.label) + " (" + key + ") is greyed: it takes no touches";
    return uikit::flipSwitch(sel::control(found.cell));
  });
}

// Matches by the specifier's identifier, then taps the row through the table's selection.
std::string SettingsApp::openList(const std::string& specifierID) {
  return asSettings([&]() -> std::string {
    FoundPaneRow found;
    std::string error = findPaneRow([&](const PaneRow& r) { return r.identifier == specifierID; },
                                    "with the identifier " + quoted(specifierID), &found);
    if (!error.empty()) return error;
    const PaneRow& row = found.row;
    if (row.kind != RowKind::Link)
      return "the row " + quoted(row.label) + " (" + specifierID + ") is not a link";
    if (row.greyed)
      return "the row " + quoted(row.label) + " (" + specifierID +
             ") is greyed: it takes no touches";
    // Success is judged by the navigation stack: if the top controller is the same object after
    // the tap, nothing was pushed, and that is reported as an error.
    id before = sel::topViewController(state_->navigation);
    if (std::string tapped = uikit::selectRow(found.table, found.indexPath); !tapped.empty())
      return tapped;
    if (sel::topViewController(state_->navigation) == before)
      return "tapping " + quoted(row.label) + " opened nothing (the Settings app's log says why)";
    return "";
  });
}

// Reads the application list only when it is the top controller. Its problems come from the list
// itself, oldest first.
std::string SettingsApp::list(ListShot* shot) const {
  if (std::string error = whenRunning(); !error.empty()) return error;
  ProcessScope scope(pid_);
  objc::AutoreleasePool pool;
  id top = sel::topViewController(state_->navigation);
  if (!objc::isKindOf(top, ALApplicationListControllerClass()))
    return "no application list is open: open one from the pane first";
  ListShot read;
  read.title = utf8(sel::title(top));
  read.problems = applicationListProblems(top);
  id table = tableOf(top);
  long sections = table ? sel::numberOfSections(table) : 0;
  // Sections are built first from the header titles so rows can be filed by index path. A row
  // whose section falls outside that count is skipped rather than indexing past the vector.
  for (long section = 0; section < sections; ++section)
    read.sections.push_back(
        {utf8(sel::tableView_titleForHeaderInSection(top, table, section)), {}});
  for (const uikit::ShownTableRow& shown : uikit::shownRows(table)) {
    long section = sel::section(shown.indexPath);
    if (section < 0 || section >= sections) continue;
    ListRow row;
    row.bundleIdentifier = applicationListBundleIdentifier(top, section, sel::row(shown.indexPath));
    row.name = utf8(sel::text(sel::textLabel(shown.cell)));
    // A row counts as checked when the cell's accessory is the checkmark, the same test check uses
    // after its tap.
    row.checked = sel::accessoryType(shown.cell) == uikit::UITableViewCellAccessoryCheckmark;
    row.iconBundleIdentifier = uikit::imageBundleIdentifier(sel::image(sel::imageView(shown.cell)));
    read.sections[static_cast<std::size_t>(section)].rows.push_back(std::move(row));
  }
  if (shot) *shot = std::move(read);
  return "";
}

// Taps only when the mark differs from the one asked for, then judges the tap by the mark itself.
// If the mark is unchanged and a new problem appeared, that problem is returned: two problems
// before and three after returns the third.
std::string SettingsApp::check(const std::string& bundleIdentifier, bool checked) {
  return asSettings([&]() -> std::string {
    id top = sel::topViewController(state_->navigation);
    if (!objc::isKindOf(top, ALApplicationListControllerClass()))
      return "no application list is open: open one from the pane first";
    id table = tableOf(top);
    for (const uikit::ShownTableRow& shown : uikit::shownRows(table)) {
      long section = sel::section(shown.indexPath);
      long row = sel::row(shown.indexPath);
      if (applicationListBundleIdentifier(top, section, row) != bundleIdentifier) continue;
      // The cell is retained so its mark can still be read after the tap's selection handling has
      // run.
      Strong cell(shown.cell);
      auto marked = [&] {
        return sel::accessoryType(cell) == uikit::UITableViewCellAccessoryCheckmark;
      };
      if (marked() == checked)
        return bundleIdentifier + " is " + (checked ? "checked" : "unchecked") + " already";
      // Problems are counted before the tap so that only a problem the tap added is reported.
      std::size_t problems = applicationListProblems(top).size();
      if (std::string error = uikit::selectRow(table, shown.indexPath); !error.empty())
        return error;
      if (marked() == checked) return "";
      auto now = applicationListProblems(top);
      return now.size() > problems ? now.back()
                                   : "the tap left the mark of " + bundleIdentifier + " as it was";
    }
    return "the open list shows no " + bundleIdentifier;
  });
}

}  // namespace platform::preferences
