/*
 * Keeps the pane's settings as one mutable dictionary shared across the process. loadPaneSettings
 * replaces it with the file's contents, or with an empty dictionary when the file cannot be read,
 * and notes which happened. writePaneSettings writes the whole dictionary back.
 */
#include "settings/pane_settings.h"

#include <map>
#include <string>

#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/object.h"

namespace pane {

platform::objc::Strong paneSettings;

namespace {
bool readFromFile = false;
}  // namespace

id paneClass(const char* name) {
  static std::map<std::string, Class> classes;
  auto found = classes.find(name);
  // Each name is looked up once; an unknown name is cached as nil too.
  if (found == classes.end()) found = classes.emplace(name, objc_getClass(name)).first;
  return reinterpret_cast<id>(found->second);
}

bool booleanValue(id value, bool absent) {
  if (!value || !sel::respondsToSelector(value, sel::boolValue.sel())) return absent;
  return sel::boolValue(value) != NO;
}

void loadPaneSettings() {
  paneSettings.reset();
  id cls = paneClass("NSMutableDictionary");
  paneSettings = platform::objc::Strong::adopt(
      sel::initWithContentsOfFile(sel::alloc(cls), CFSTR(kSettingsPath)));
  // Taken before the empty fallback, so it reports whether the file itself was read.
  readFromFile = static_cast<bool>(paneSettings);
  if (!paneSettings) paneSettings = platform::objc::Strong::adopt(sel::new_(cls));
}

bool enabledWhenUnset() {
  return readFromFile;
}

bool writePaneSettings() {
  return sel::writeToFile_atomically(paneSettings, CFSTR(kSettingsPath), YES) != NO;
}

}  // namespace pane
