#include "sim/screens/list_fit.h"

#include <cmath>

#include "platform/uikit/uidevice.h"

namespace sim {
namespace {

// Sizes from the stylesheet, in points.
constexpr double kRowPadding = 16;       // .row-content, top and bottom
constexpr double kRowMinimum = 34;       // .row-content's least height
constexpr double kRowBorder = 1;         // .row's bottom line
constexpr double kTitleLine = 18;        // .row-title
constexpr double kTextLine = 18.2;       // .row-subtitle at 14px, line-height 1.3
constexpr double kMessageLine = 18;      // .row-message
constexpr double kHeaderHeight = 34;     // .nc-header: padding 14 and its 20-point icon
constexpr double kTextInset = 52;        // .row-content's left and right padding
constexpr double kCharacterWidth = 8.5;  // a wide average character at 14px: rows fit

// How many lines `text` takes in a column `width` points wide: each of its lines wrapped.
double linesOf(const std::string& text, double width) {
  double perLine = std::max(1.0, std::floor(width / kCharacterWidth));
  double lines = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    double characters = 0;
    for (unsigned char c : line) characters += (c & 0xc0) != 0x80;  // UTF-8 lead bytes
    lines += std::max(1.0, std::ceil(characters / perLine));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

double rowHeight(const ScreenRow& row, double width) {
  double content = kTitleLine;
  if (!row.subtitle.empty()) content += kTextLine;
  if (!row.message.empty()) content += kMessageLine * linesOf(row.message, width - kTextInset);
  return std::max(kRowMinimum, content + kRowPadding) + kRowBorder;
}

std::string moreRows(std::size_t count, const char* where, const std::vector<std::string>& ids,
                     std::size_t from) {
  if (count == 0) return "";
  std::string text =
      "\u2026 " + std::to_string(count) + (count == 1 ? " more row " : " more rows ") + where + ":";
  for (std::size_t i = from; i < from + count && i < ids.size(); ++i)
    text += (i == from ? " " : ", ") + ids[i];
  return text;
}

}  // namespace

ShownWindow fitRows(const std::vector<double>& heights, double area,
                    std::optional<std::size_t> keep) {
  ShownWindow window{0, 0, heights.size()};
  // From the top: every row that fits, and the first one whatever its height.
  for (double used = 0;
       window.end < heights.size() && (window.end == 0 || used + heights[window.end] <= area);)
    used += heights[window.end++];
  if (keep && *keep < heights.size() && *keep >= window.end) {
    // Turned down to the kept row: as many rows above it as fit, it last.
    std::size_t first = *keep;
    double used = heights[first];
    while (first > 0 && used + heights[first - 1] <= area) used += heights[--first];
    window.first = first;
    window.end = *keep + 1;
  }
  return window;
}

ShownWindow shownRows(const std::vector<ScreenRow>& rows, bool lockScreen,
                      const std::string& keepBulletin) {
  namespace uikit = platform::uikit;
  bool pad = uikit::deviceIdiom() == uikit::UIUserInterfaceIdiomPad;
  CGRect screen = uikit::mainScreenBounds();
  // The lists' areas as the stylesheet places them (.lock-list, .nc-list and their pad forms).
  double width = screen.size.width - (pad ? (lockScreen ? 268 : 208) : 0);
  double area = screen.size.height - (lockScreen ? (pad ? 360 : 214) : 86);
  std::vector<double> heights;
  std::optional<std::size_t> keep;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    double height = rowHeight(rows[i], width);
    // Notification Center heads each run of an application's rows with its header.
    if (!lockScreen && (i == 0 || rows[i - 1].app != rows[i].app)) height += kHeaderHeight;
    heights.push_back(height);
    if (!keepBulletin.empty() && rows[i].bulletinID == keepBulletin) keep = i;
  }
  ShownWindow window = fitRows(heights, area, keep);
  // A list turned into a run of an application's rows heads its first row with the header too.
  if (!lockScreen && window.first > 0 && rows[window.first - 1].app == rows[window.first].app)
    window = fitRows(heights, area - kHeaderHeight, keep);
  return window;
}

std::string moreRowsAbove(const ShownWindow& window, const std::vector<std::string>& ids) {
  return moreRows(window.above(), "above", ids, 0);
}

std::string moreRowsBelow(const ShownWindow& window, const std::vector<std::string>& ids) {
  return moreRows(window.below(), "below", ids, window.end);
}

}  // namespace sim
