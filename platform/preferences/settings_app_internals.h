#pragma once
// What the files of SettingsApp share: one launch's state, and how its messages quote labels.

#include <map>
#include <string>
#include <vector>

#include "platform/objc/object.h"
#include "platform/preferences/preference_bundle.h"
#include "platform/preferences/preference_entries.h"
#include "platform/preferences/settings_app.h"

namespace platform::preferences {

// What one launch made: its bundles, its window and navigation stack, and the panes it opened.
struct SettingsApp::State {
  BundleLoader bundles;
  std::vector<PreferenceEntry> entries;
  objc::Strong window;
  objc::Strong navigation;
  objc::Strong root;
  std::map<std::string, objc::Strong> panes;  // by entry label
  std::string openError;                      // why the last tap on an entry opened nothing
};

// `items` joined with commas, or "none".
inline std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? "none" : text;
}

// `text` in double quotes.
inline std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace platform::preferences
