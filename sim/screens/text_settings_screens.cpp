/*
 * Turns the Settings app's snapshots into indented transcript lines: renderPane writes the pane's
 * title, then one line per row through describePaneRow, then its non-empty footers.
 * renderApplicationList writes each section with its check-marked applications, then the list's
 * problems.
 */
#include "sim/screens/text_settings_screens.h"

#include <ostream>

namespace sim {

namespace prefs = platform::preferences;

// The place is "[section.row]", then the label and the key in brackets when there is one; the
// state after the colon depends on the kind. For example, section 0, row 3, a switch that is on
// and greyed gives "[0.3] Keep After Unlock (saveForUnlock): on, greyed".
std::string describePaneRow(const prefs::PaneRow& row) {
  std::string text =
      "[" + std::to_string(row.section) + "." + std::to_string(row.row) + "] " + row.label;
  if (!row.key.empty()) text += " (" + row.key + ")";
  std::string state;
  switch (row.kind) {
    case prefs::RowKind::Switch:
      state = row.on ? "on" : "off";
      if (row.tint == prefs::SwitchTint::Red) state += ", red switch";
      if (row.tint == prefs::SwitchTint::Other) state += ", tinted switch";
      break;
    case prefs::RowKind::Link:
      state = "opens a list";
      break;
    // Rows that are neither a switch nor a link show their value as is, which may be empty.
    default:
      state = row.value;
  }
  // A greyed row with no other state reads "greyed" with no leading comma, and a row with no state
  // at all gets no colon.
  if (row.greyed) state += state.empty() ? "greyed" : ", greyed";
  return state.empty() ? text : text + ": " + state;
}

void renderPane(const prefs::PaneShot& pane, std::ostream& out) {
  out << "    pane \"" << pane.title << "\"" << (pane.onTop ? "" : " (under a list)") << ":\n";
  for (const prefs::PaneRow& row : pane.rows) out << "      " << describePaneRow(row) << "\n";
  for (std::size_t section = 0; section < pane.footers.size(); ++section) {
    // Footers are indexed by section number, so an empty footer prints nothing but keeps the
    // numbering of the later ones.
    if (!pane.footers[section].empty())
      out << "      footer of section " << section << ": " << pane.footers[section] << "\n";
  }
}

void renderApplicationList(const prefs::ListShot& list, std::ostream& out) {
  out << "    list \"" << list.title << "\":\n";
  for (const prefs::ListSection& section : list.sections) {
    // A section with no applications still prints its title, followed by "(none)".
    out << "      " << section.title << (section.rows.empty() ? ": (none)" : ":") << "\n";
    for (const prefs::ListRow& row : section.rows) {
      out << "        " << (row.checked ? "[x] " : "[ ] ") << row.name << "  "
          << row.bundleIdentifier << "\n";
    }
  }
  for (const std::string& problem : list.problems) out << "      problem: " << problem << "\n";
}

}  // namespace sim
