// The home screen, what is under everything once the device is unlocked: SpringBoard's pages of
// icons (the one it shows in front, the first after an unlock), the page dots and the dock below
// them. The sizes are worked out from the screen's height so that the grid ends above the dots and
// the dots above the dock, and are written on the elements themselves.

#include <algorithm>

#include "platform/foundation/installed_applications.h"
#include "platform/springboard/home_screen_layout.h"
#include "platform/springboard/springboard_ui.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"

namespace sim {
namespace {

namespace sb = platform::springboard;

// Where the parts of the home screen go on a device of `face`'s idiom and height, in points.
struct HomeGeometry {
  double icon = 60;       // an icon's side
  double gridTop = 26;    // below the status bar
  double gridSide = 0;    // the margin left and right of the columns
  double rowHeight = 84;  // an icon, its name and the gap to the next row
  double dotsTop = 0;     // the page dots' strip
  double dotsHeight = 12;
  double dockTop = 0;
  double dockHeight = 96;
};

HomeGeometry geometryOf(const DeviceFace& face, int rows) {
  HomeGeometry g;
  if (face.pad) {
    g.icon = 76;
    g.gridTop = 60;
    g.gridSide = 80;
    g.rowHeight = 160;
    g.dockHeight = 112;
  }
  g.dockTop = face.height - g.dockHeight;
  g.dotsTop = g.dockTop - 8 - g.dotsHeight;
  // A shorter screen packs the rows closer rather than letting the last one slide under.
  g.rowHeight = std::min(g.rowHeight, (g.dotsTop - 4 - g.gridTop) / std::max(rows, 1));
  return g;
}

void drawIcon(const std::string& bundleIdentifier, double size, std::string& html) {
  const auto* app = platform::installedApplication(bundleIdentifier);
  if (!app) return;
  html += "<div class=\"home-icon\" data-application=\"" + htmlText(bundleIdentifier) + "\">";
  drawApplicationIcon(bundleIdentifier, size, html);
  html += "<span class=\"home-name\">" + htmlText(platform::localizedDisplayName(*app)) +
          "</span></div>";
}

}  // namespace

void drawHomeScreen(const DeviceFace& face, std::string& html) {
  const sb::HomeScreenLayout layout = sb::homeScreenLayout();
  const HomeGeometry g = geometryOf(face, layout.rows);
  // The page SpringBoard shows (the first after an unlock); the others wait beside it.
  const sb::SpringBoardUI* ui = sb::SpringBoardUI::running();
  const std::size_t shown = std::min(ui ? ui->homeScreenPage() : 0, layout.pages.size() - 1);
  html += "<div class=\"home-screen wallpaper\">";
  for (std::size_t page = 0; page < layout.pages.size(); ++page) {
    html += "<div class=\"home-page" + std::string(page == shown ? " shown" : "") +
            "\" data-page=\"" + std::to_string(page + 1) + "\" style=\"top:" + px(g.gridTop) +
            ";left:" + px(g.gridSide) + ";right:" + px(g.gridSide) +
            ";grid-template-columns:repeat(" + std::to_string(layout.columns) +
            ",1fr);grid-template-rows:repeat(" + std::to_string(layout.rows) + "," +
            px(g.rowHeight) + ")\">";
    for (const std::string& bundleIdentifier : layout.pages[page])
      drawIcon(bundleIdentifier, g.icon, html);
    html += "</div>";
  }
  html += "<div class=\"page-dots\" style=\"top:" + px(g.dotsTop) + ";height:" + px(g.dotsHeight) +
          "\">";
  for (std::size_t page = 0; page < layout.pages.size(); ++page)
    html += std::string("<span class=\"page-dot") + (page == shown ? " on" : "") +
            "\" data-page=\"" + std::to_string(page + 1) + "\"></span>";
  html += "</div><div class=\"dock\" style=\"top:" + px(g.dockTop) + ";height:" + px(g.dockHeight) +
          "\">";
  for (const std::string& bundleIdentifier : layout.dock) drawIcon(bundleIdentifier, g.icon, html);
  html += "</div></div>";
}

}  // namespace sim
