// The phone's package manager at work: the device's system as the package manager sees it, the
// phone's own package installed when the phone is set up, and `install` / `uninstall`.

#include <map>

#include "platform/dispatch/run_loop.h"
#include "platform/packages/deb_archive.h"
#include "platform/preferences/settings_app.h"
#include "sim/phone/phone.h"
#include "sim/phone/shown_text.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using platform::packages::DebPackage;
using platform::packages::DebRead;
using platform::packages::PackageManager;

// Where the package holds the tweak library, relative to the package (and the device root).
constexpr const char* kPackagedExtension = "Library/MobileSubstrate/DynamicLibraries/Tarrow8.dylib";

// What the package manager knows of this phone: the host's architecture, the stand-ins in
// platform/ for the hooking library's loader, the preference loader and the application-list
// library as the packages a tweak depends on, and the folders that are the system's.
platform::packages::DeviceSystem phoneSystem() {
  platform::packages::DeviceSystem system;
  system.architecture = TARROW8_DEVICE_ARCHITECTURE;
  system.provided = {
      {"mobilesubstrate", "0.9.6301"}, {"preferenceloader", "2.2.3"}, {"applist", "1.5.13"}};
  system.keptFolders = {"Library",
                        "Library/MobileSubstrate",
                        "Library/MobileSubstrate/DynamicLibraries",
                        "Library/PreferenceLoader",
                        "Library/PreferenceLoader/Preferences",
                        "Library/PreferenceBundles"};
  return system;
}

// The package in `file`, read once per process while the file stays the same (every phone of a
// test run installs the same one).
DebRead readPackage(const fs::path& file) {
  struct Cached {
    fs::file_time_type time;
    std::uintmax_t size;
    DebRead read;
  };
  static std::map<std::string, Cached> cache;
  std::error_code ec;
  fs::path key = fs::absolute(file, ec);
  auto time = fs::last_write_time(file, ec);
  auto size = fs::file_size(file, ec);
  auto found = cache.find(key.string());
  if (!ec && found != cache.end() && found->second.time == time && found->second.size == size)
    return found->second.read;
  DebRead read = platform::packages::readDeb(file);
  if (!ec && read.package) cache[key.string()] = {time, size, read};
  return read;
}

// Copies every file of the folder `package` to the same place under `root`, as installing the
// package on the phone does. Returns "" or why it failed.
std::string copyFolder(const fs::path& package, const fs::path& root) {
  if (!fs::is_regular_file(package / kPackagedExtension)) {
    return "device package " + package.string() + " has no " + kPackagedExtension +
           " (build the project, or pass --package FILE.deb)";
  }
  std::error_code ec;
  fs::copy(package, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return "cannot install the device package into " + root.string() + ": " + ec.message();
  return "";
}

}  // namespace

std::string Phone::putPackage(const fs::path& file, bool own, std::string* done) {
  std::string error;
  if (fs::is_directory(file)) {
    error = copyFolder(file, root_);
    if (error.empty()) *done = "copied the folder " + file.string() + " into the device";
  } else {
    DebRead read = readPackage(file);
    if (!read.package) return "package " + file.string() + " refused: " + read.error;
    PackageManager manager(root_, phoneSystem());
    platform::packages::PackageChange change = manager.install(*read.package);
    if (!change.error.empty()) return "package " + file.string() + " refused: " + change.error;
    *done =
        change.replacedVersion.empty() ? "installed " + change.name + " " + change.version
        : change.replacedVersion == change.version
            ? "reinstalled " + change.name + " " + change.version
            : "replaced " + change.name + " " + change.replacedVersion + " with " + change.version;
    *done += " (" + countOf(change.files, "file", "files") + ")";
  }
  if (error.empty() && own && !extension_.empty()) {
    std::error_code ec;
    fs::copy_file(extension_, root_ / kPackagedExtension, fs::copy_options::overwrite_existing, ec);
    if (ec)
      error = "cannot put " + extension_.string() + " in place: " + ec.message();
    else
      *done += ", with the library " + extension_.filename().string();
  }
  return error;
}

void Phone::relaunchAfterPackages(std::string* done) {
  if (!springBoardRunning()) return;
  // The package manager's relaunch ends the applications that run, the Settings app with them,
  // which reads its entries again when it is next opened.
  auto& settings = platform::preferences::SettingsApp::shared();
  if (settings.running()) {
    settings.terminate();
    settingsShown_ = false;
    platform::RunLoop::main().runDue();
    *done += "; the Settings app ended";
  }
  respring();
}

std::string Phone::installPackage(const fs::path& file, std::string* done) {
  bool own = file.empty();
  fs::path package = own ? package_ : file;
  if (!fs::exists(package)) return "no package at " + package.string();
  std::string error = putPackage(package, own, done);
  if (!error.empty()) return error;
  relaunchAfterPackages(done);
  return "";
}

std::string Phone::uninstallPackage(const std::string& name, std::string* done) {
  PackageManager manager(root_, phoneSystem());
  platform::packages::PackageChange change = manager.remove(name);
  if (!change.error.empty()) return change.error;
  *done = "removed " + change.name + " " + change.version + " (" +
          countOf(change.files, "file", "files") + ")";
  relaunchAfterPackages(done);
  return "";
}

std::vector<platform::packages::InstalledPackage> Phone::installedPackages() const {
  return PackageManager(root_, phoneSystem()).installed();
}

}  // namespace sim
