// The phone's files as the simulator's commands reach them: the settings file rewritten as the
// settings pane does, files written, deleted and read at device paths, folders made read-only.

#include <fstream>
#include <stdexcept>

#include "platform/foundation/device_root.h"
#include "platform/foundation/plist/plist_file.h"
#include "platform/foundation/read_only_folders.h"
#include "sim/phone/phone.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Throws std::runtime_error rather than returning when the path does not resolve, so every method
// below passes that exception on for a path it cannot map.
fs::path hostPath(const std::string& devicePath) {
  auto path = platform::resolveDevicePath(devicePath);
  if (!path) throw std::runtime_error("\"" + devicePath + "\" is not an absolute device path");
  return *path;
}

}  // namespace

std::string Phone::changeSettings(
    const std::map<std::string, std::optional<platform::plist::Value>>& changes, bool notify) {
  fs::path path = hostPath(kSettingsFile);
  // A missing or unreadable settings file, or one whose top is not a dictionary, is replaced by a
  // dictionary holding only the changes rather than merged.
  platform::plist::Value contents{platform::plist::Dictionary{}};
  if (auto existing = platform::plist::readFile(path);
      existing.value && existing.value->is<platform::plist::Dictionary>()) {
    contents = *existing.value;
  }
  auto& entries = contents.as<platform::plist::Dictionary>();
  for (const auto& [key, value] : changes) {
    // A change with a value sets its key and one without removes it; erasing a key that is absent
    // does nothing.
    if (value)
      entries[key] = *value;
    else
      entries.erase(key);
  }
  std::error_code ec;
  // A failure to make the folder is dropped; only the write's error reaches the caller.
  fs::create_directories(path.parent_path(), ec);
  auto written = platform::plist::writeFileAtomically(path, contents);
  if (!written.ok) return written.error;
  // The notification goes out only after a successful write, so anything it wakes reads the new
  // contents.
  if (notify) postDarwin(kPreferencesNotification);
  return "";
}

std::string Phone::writeFile(const std::string& devicePath, const std::string& contents) {
  fs::path path = hostPath(devicePath);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  out.close();
  // The stream state checked after close covers failures in opening, writing and flushing; trunc
  // discards any earlier contents.
  return out ? "" : "cannot write " + devicePath;
}

void Phone::setFolderReadOnly(const std::string& devicePath, bool readOnly) {
  platform::setFolderReadOnly(hostPath(devicePath), readOnly);
}

bool Phone::deleteFile(const std::string& devicePath) {
  std::error_code ec;
  // With an error_code, fs::remove returns false both when nothing was there and when removal
  // failed.
  return fs::remove(hostPath(devicePath), ec);
}

std::optional<platform::plist::Value> Phone::readPropertyList(const std::string& devicePath) const {
  auto result = platform::plist::readFile(hostPath(devicePath));
  // The reader's error is dropped here; propertyListProblem returns it.
  return result.value;
}

std::string Phone::propertyListProblem(const std::string& devicePath) const {
  fs::path path = hostPath(devicePath);
  std::string error = platform::plist::readFile(path).error;
  // The reader names the host's file; the device's name is the one the user knows.
  if (error.rfind(path.string(), 0) == 0) error.replace(0, path.string().size(), devicePath);
  return error;
}

bool Phone::fileExists(const std::string& devicePath) const {
  // Without an error_code, fs::exists throws filesystem_error when the status cannot be read.
  return fs::exists(hostPath(devicePath));
}

}  // namespace sim
