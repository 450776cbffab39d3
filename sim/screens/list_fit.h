#pragma once
// Which rows of a long list the screen shows whole: the lists of the lock screen and of
// Notification Center show as many whole rows as their area holds and leave the rest below
// (or above, when the list was turned to show a row further down), never a row cut through.
// Heights are estimated from the stylesheet's sizes (html_style.cpp) and the texts' lengths;
// the stylesheet also keeps any row the estimate misjudges from being drawn cut.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/screens/screens.h"

namespace sim {

// The rows [first, end) of a list that its area shows whole.
struct ShownWindow {
  std::size_t first = 0;
  std::size_t end = 0;
  std::size_t total = 0;
  std::size_t above() const { return first; }
  std::size_t below() const { return total - end; }
};

// The rows of heights `heights` (points, top first) an area `area` points high shows whole,
// from the top; when row `keep` would not be shown, the list is turned just far enough to show
// it at the bottom. The first row shown is always shown, even when taller than the area.
ShownWindow fitRows(const std::vector<double>& heights, double area,
                    std::optional<std::size_t> keep = std::nullopt);

// The window of the lock screen's list or Notification Center's (`lockScreen` false) on the
// device's main screen, keeping the row of `keepBulletin` (a row swiped open) in it.
ShownWindow shownRows(const std::vector<ScreenRow>& rows, bool lockScreen,
                      const std::string& keepBulletin = "");

// What the rows left out of `window` are: "… 2 more rows above: m1, m2" or "" when none is.
// `ids` are the list's bulletinIDs, top first.
std::string moreRowsAbove(const ShownWindow& window, const std::vector<std::string>& ids);
std::string moreRowsBelow(const ShownWindow& window, const std::vector<std::string>& ids);

}  // namespace sim
