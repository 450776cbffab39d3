// The banner a bulletin comes down as while the device is unlocked: a dark translucent strip
// over the top of the screen, its status bar included, with the application's icon, the
// bulletin's title (the application's name when it has none), its subtitle and its message,
// and the grabber that pulls Notification Center down.

#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"
#include "sim/screens/text_screens.h"

namespace sim {

void drawBanner(const BannerShot& banner, std::string& html) {
  const ScreenRow& row = banner.row;
  std::string application = applicationName(row.app);
  html += "<div class=\"banner\" data-bulletin=\"" + htmlText(row.bulletinID) + "\" title=\"" +
          htmlText(row.bulletinID + " · " + application) + "\">";
  drawApplicationIcon(row.app, 20, html);
  html += "<div class=\"banner-text\"><div class=\"banner-title\">" +
          htmlText(row.title.empty() ? application : row.title) + "</div>";
  if (!row.subtitle.empty())
    html += "<div class=\"banner-subtitle\">" + htmlText(row.subtitle) + "</div>";
  if (!row.message.empty())
    html += "<div class=\"banner-message\">" + htmlText(row.message) + "</div>";
  html += "</div><div class=\"grabber bottom\"></div></div>";
}

}  // namespace sim
