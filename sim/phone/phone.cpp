/*
 * Builds and drives a simulated phone on process-wide singletons: the SpringBoard host, the
 * Settings app, the device clock and the main run loop. The constructor checks locale, time zone,
 * start time, package and extension, then picks or creates a device root, sets the clock, clears
 * shared platform state and installs the package; it throws, while every later action returns ""
 * or an error text. Nearly every action ends by running the main run loop's due work, so its
 * effects have landed before it returns. settingsShown_ records that the user is in the Settings
 * app, and placeSettingsApp moves the app to the front or back to match after boot, respring,
 * lock, unlock, wait and the pane actions. The setup setters work only while SpringBoard's launch
 * count still equals launchBase_, taken at construction.
 */
#include "sim/phone/phone.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/dispatch/darwin_notify_center.h"
#include "platform/dispatch/distributed_notification_center.h"
#include "platform/dispatch/reset.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_locale.h"
#include "platform/foundation/device_root.h"
#include "platform/foundation/format.h"
#include "platform/foundation/foundation_classes.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nslog.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/plist/plist_file.h"
#include "platform/foundation/plist/property_list_objects.h"
#include "platform/foundation/read_only_folders.h"
#include "platform/preferences/settings_app.h"
#include "platform/springboard/delivery_log.h"
#include "platform/springboard/extension_loader.h"
#include "platform/springboard/springboard_host.h"
#include "platform/springboard/springboard_ui.h"
#include "platform/uikit/uidevice.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using platform::preferences::SettingsApp;
using platform::springboard::SpringBoardHost;

// The Settings app's row for the extension's pane.
constexpr const char* kSettingsPaneLabel = "Tarrow8";

// Reads the running program's path through /proc/self/exe; when that link cannot be read, `file`
// is returned as given, relative to the working directory.
fs::path besideThisProgram(const char* file) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(file) : self.parent_path() / file;
}

fs::path freshTemporaryRoot() {
  std::random_device random;
  // Names join the process ID and a random number. create_directory returns false for a folder
  // that already exists, and the error code is swallowed, so a taken name or a failed attempt
  // simply moves on to the next try; after 100 tries it throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() /
        ("tarrow8-device-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) return candidate;
  }
  throw std::runtime_error("cannot create a temporary device root in " +
                           fs::temp_directory_path().string());
}

// The first and the last start the clock takes: its nanoseconds since 2001 fit in 64 bits from
// 1709 to 2293, and ten years of waiting must fit after the start.
constexpr const char* kEarliestStart = "1710-01-01 00:00";
constexpr const char* kLatestStart = "2283-12-31 23:59:59";

std::string unknownLocale(const std::string& locale) {
  return "unknown locale \"" + locale + "\" (try en_US, de_DE, fr_FR, ja_JP)";
}

std::string unknownTimeZone(const std::string& zone) {
  return "unknown time zone \"" + zone +
         "\" (use an Olson name such as UTC, Europe/Berlin, America/New_York)";
}

// Sets the virtual clock to `seconds`.
void setClock(double seconds) {
  // Seconds become integer device ticks: 1.5 becomes 1.5 × kNanosPerSecond, and the cast drops any
  // fraction of a tick.
  platform::DeviceClock::shared().setVirtual(
      static_cast<platform::DeviceTime>(seconds * static_cast<double>(platform::kNanosPerSecond)));
}

}  // namespace

std::optional<double> readStartTime(const std::string& text, std::string* error) {
  std::string spaced = text;
  // Index 10 is the character right after "YYYY-MM-DD", so "2026-12-09T08:00" becomes "2026-12-09
  // 08:00" before parsing.
  if (spaced.size() > 10 && spaced[10] == 'T') spaced[10] = ' ';
  auto start = platform::parseDeviceDateTime(spaced);
  // The bounds are parsed in the current device zone, like the start itself, and are dereferenced
  // unchecked, so both constants must parse. `error` may be null; it is then left untouched.
  auto earliest = platform::parseDeviceDateTime(kEarliestStart);
  auto latest = platform::parseDeviceDateTime(kLatestStart);
  if (!start) {
    if (error)
      *error = "start time \"" + text +
               "\" is not \"YYYY-MM-DD HH:MM[:SS]\" or \"YYYY-MM-DDTHH:MM[:SS]\"";
    return std::nullopt;
  }
  if (*start < *earliest || *start > *latest) {
    if (error)
      *error = "start time \"" + text + "\" is beyond what the device clock holds: give one from " +
               std::string(kEarliestStart) + " to " + kLatestStart;
    return std::nullopt;
  }
  return start;
}

Phone::Phone(const PhoneOptions& options) : options_(options) {
  // Locale and zone are set before the start time is read, because readStartTime parses in the
  // device's zone.
  if (!platform::setDeviceLocale(options.locale))
    throw std::runtime_error(unknownLocale(options.locale));
  if (!platform::setDeviceTimeZone(options.timeZone))
    throw std::runtime_error(unknownTimeZone(options.timeZone));
  std::string startError;
  auto start = readStartTime(options.startTime, &startError);
  if (!start) throw std::runtime_error(startError);
  package_ = options.package.empty() ? besideThisProgram(TARROW8_DEB_FILE) : options.package;
  extension_ = options.extension;
  if (!fs::exists(package_)) {
    throw std::runtime_error("no device package at " + package_.string() +
                             " (build the project, or pass --package FILE.deb)");
  }
  if (!options.extension.empty() && !fs::is_regular_file(options.extension)) {
    throw std::runtime_error("extension library " + options.extension.string() +
                             " not found (build the project, or pass --extension PATH)");
  }
  // A temporary root is marked so the destructor, or the failure path below, removes it; a given
  // root is made absolute and kept.
  if (options.deviceRoot.empty()) {
    root_ = freshTemporaryRoot();
    temporaryRoot_ = true;
  } else {
    root_ = fs::absolute(options.deviceRoot);
  }
  // The root must be set before putPackage, so the package is installed into this root.
  platform::setDeviceRoot(root_);
  start_ = *start;
  setClock(*start);
  // In live mode the virtual start is replaced: start_ becomes the wall-clock time now, so
  // elapsed() counts from construction.
  if (options.live) {
    platform::DeviceClock::shared().followWallClock();
    start_ = platform::DeviceClock::shared().nowSeconds();
  }
  // These registries and logs outlive a Phone, so each new phone clears what an earlier one left.
  platform::foundation::registerClasses();
  platform::dispatch::registerClasses();
  platform::dispatch::resetForNewDevice();
  platform::uikit::setDeviceIdiom(0);  // a new device is a phone until a scenario says otherwise
  platform::clearLog();
  platform::clearReadOnlyFolders();
  platform::springboard::DeliveryLog::shared().clear();
  // The host's launch count carries over from earlier phones; if an earlier phone launched
  // SpringBoard 3 times, launchBase_ is 3 and launchCount() starts at 0.
  launchBase_ = SpringBoardHost::shared().launchCount();
  std::string done;
  std::string error = putPackage(package_, true, &done);
  if (!error.empty()) {
    std::error_code ignored;
    if (temporaryRoot_) fs::remove_all(root_, ignored);  // no destructor runs after a throw
    throw std::runtime_error(error);
  }
}

Phone::~Phone() {
  // The Settings app ends before SpringBoard. The clock is then set virtual at its current time,
  // which stops a live clock from following the wall clock for the next phone.
  SettingsApp::shared().terminate();
  SpringBoardHost::shared().terminate();
  platform::DeviceClock::shared().setVirtual(platform::DeviceClock::shared().now());
  SpringBoardHost::shared().setLaunchListener(nullptr);
  platform::dispatch::resetForNewDevice();
  // Zero means no sink was added.
  if (logSink_) platform::removeLogSink(logSink_);
  if (temporaryRoot_) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

std::string Phone::setLocale(const std::string& locale, bool* kept) {
  *kept = options_.localeGiven;
  // *kept is set before this check, so the caller has it even when the too-late error comes first,
  // and that error wins over a kept value.
  if (launchBase_ != SpringBoardHost::shared().launchCount())
    return "the locale is set before boot (SpringBoard has launched)";
  if (*kept) return "";
  // On a refused name the locale in options_ is applied again, so the device ends on the last
  // accepted one.
  if (!platform::setDeviceLocale(locale)) {
    platform::setDeviceLocale(options_.locale);
    return unknownLocale(locale);
  }
  options_.locale = locale;
  return "";
}

std::string Phone::setTimeZone(const std::string& timeZone, bool* kept) {
  *kept = options_.timeZoneGiven;
  if (launchBase_ != SpringBoardHost::shared().launchCount())
    return "the time zone is set before boot (SpringBoard has launched)";
  if (*kept) return "";
  if (!platform::setDeviceTimeZone(timeZone)) {
    platform::setDeviceTimeZone(options_.timeZone);
    return unknownTimeZone(timeZone);
  }
  options_.timeZone = timeZone;
  // The start time, given or not, is read again in the new zone.
  if (!options_.live) {
    auto start = readStartTime(options_.startTime, nullptr);
    if (!start) return "the start time " + options_.startTime + " does not exist in " + timeZone;
    start_ = *start;
    setClock(*start);
  }
  return "";
}

std::string Phone::setStartTime(const std::string& startTime, bool* kept) {
  *kept = options_.startTimeGiven || options_.live;
  if (launchBase_ != SpringBoardHost::shared().launchCount())
    return "the start time is set before boot (SpringBoard has launched)";
  if (*kept) return "";
  std::string error;
  auto start = readStartTime(startTime, &error);
  if (!start) return error;
  options_.startTime = startTime;
  start_ = *start;
  setClock(*start);
  return "";
}

bool Phone::boot() {
  // The due work runs before the Settings app is placed, so whatever the launch set off has run
  // first.
  if (SpringBoardHost::shared().running()) return false;
  SpringBoardHost::shared().boot();
  platform::RunLoop::main().runDue();
  placeSettingsApp();
  return true;
}

void Phone::respring() {
  // Memory goes but files stay, so a Settings app still running is put back by placeSettingsApp.
  SpringBoardHost::shared().relaunch();
  platform::RunLoop::main().runDue();
  placeSettingsApp();
}

void Phone::lock() {
  SpringBoardHost::shared().lock();
  platform::RunLoop::main().runDue();
  placeSettingsApp();
}

void Phone::unlock() {
  SpringBoardHost::shared().unlock();
  platform::RunLoop::main().runDue();
  placeSettingsApp();
}

bool Phone::wake() {
  // Unlike lock and unlock, the Settings app is left where it is.
  bool woke = SpringBoardHost::shared().wake();
  platform::RunLoop::main().runDue();
  return woke;
}

namespace {

using platform::springboard::SpringBoardUI;

// Runs `action` on the running SpringBoard's screens as SpringBoard, then everything it made
// due. Returns "" or the action's error.
std::string onSpringBoard(const std::function<std::string(SpringBoardUI&)>& action) {
  SpringBoardUI* ui = SpringBoardUI::running();
  // Nothing runs and no due work is processed when no SpringBoard screens exist.
  if (!ui) return "SpringBoard is not running: put `boot` before this line";
  std::string error;
  {
    // The scope and pool end before runDue, so the action runs as SpringBoard's process and its
    // autoreleased objects are released before queued work runs.
    platform::ProcessScope scope(SpringBoardHost::shared().pid());
    platform::objc::AutoreleasePool pool;
    error = action(*ui);
  }
  platform::RunLoop::main().runDue();
  return error;
}

}  // namespace

std::string Phone::publish(const platform::springboard::BulletinContents& contents) {
  auto known = published_.find(contents.bulletinID);
  if (known != published_.end()) {
    // A repeat ID is compared with the date ignored: the earlier copy takes the new date, so a
    // republish differing only in date passes, and any other difference is refused.
    auto earlier = known->second;
    earlier.date = contents.date;
    if (!(earlier == contents)) {
      return "bulletin " + contents.bulletinID +
             " was published before with other contents; give this one a new ID";
    }
  }
  std::string error = onSpringBoard([&](SpringBoardUI& ui) {
    ui.publish(contents);
    return "";
  });
  // Recorded only on success, so a failed publish keeps the earlier contents.
  if (error.empty()) published_[contents.bulletinID] = contents;
  return error;
}

std::string Phone::withdraw(const std::string& bulletinID) {
  return onSpringBoard([&](SpringBoardUI& ui) -> std::string {
    if (!ui.withdraw(bulletinID))
      return "no application has bulletin " + bulletinID + " published (withdrawn already?)";
    return "";
  });
}

std::string Phone::openFromLockScreen(const std::string& bulletinID) {
  settingsShown_ = false;  // the bulletin's application comes to the front
  return onSpringBoard([&](SpringBoardUI& ui) { return ui.openFromLockScreen(bulletinID); });
}

std::string Phone::openFromNotificationCenter(const std::string& bulletinID) {
  settingsShown_ = false;
  return onSpringBoard(
      [&](SpringBoardUI& ui) { return ui.openFromNotificationCenter(bulletinID); });
}

std::string Phone::showNotificationCenter() {
  return onSpringBoard([](SpringBoardUI& ui) -> std::string {
    if (ui.notificationCenterVisible()) return "Notification Center is already shown";
    ui.showNotificationCenter();
    return "";
  });
}

std::string Phone::hideNotificationCenter() {
  return onSpringBoard([](SpringBoardUI& ui) -> std::string {
    if (!ui.notificationCenterVisible())
      return "Notification Center is not shown (a lock, an opened bulletin and the menu's Edit "
             "All Reminders put it away; the transcript says when)";
    ui.hideNotificationCenter();
    return "";
  });
}

std::string Phone::clearNotificationCenterSection(const std::string& sectionID,
                                                  std::size_t* cleared) {
  return onSpringBoard([&](SpringBoardUI& ui) -> std::string {
    if (!ui.notificationCenterVisible()) return "Notification Center is not shown (use nc show)";
    *cleared = ui.clearNotificationCenterSection(sectionID);
    if (*cleared == 0) return "Notification Center has no section for " + sectionID;
    return "";
  });
}

void Phone::pullToClear(const std::optional<std::string>& sectionID) {
  std::map<std::string, std::string> info;
  // Without a section the map stays empty, and postDistributed then posts nil user info.
  if (sectionID) info["sectionID"] = *sectionID;
  postDistributed(kPullToClearNotification, info);
}

std::vector<std::string> Phone::publishedIDs() const {
  std::vector<std::string> ids;
  // std::map keeps keys ordered, so the IDs come out sorted.
  for (const auto& [id, contents] : published_) ids.push_back(id);
  return ids;
}

const platform::springboard::BulletinContents* Phone::published(
    const std::string& bulletinID) const {
  auto known = published_.find(bulletinID);
  // Points into published_; a later publish of the same ID changes what it points to.
  return known == published_.end() ? nullptr : &known->second;
}

void Phone::wait(double seconds) {
  // runFor moves the clock and runs what falls due inside it; runDue then runs what those runs
  // queued. The Settings app is placed afterwards, in case the wait locked or relaunched.
  platform::RunLoop::main().runFor(seconds);
  platform::RunLoop::main().runDue();
  placeSettingsApp();
}

std::string Phone::openSettingsPane() {
  if (!springBoardRunning()) return "SpringBoard is not running (use boot first)";
  // Both checks come before any launch, so a refused open never starts the Settings app.
  if (locked()) return "the phone is locked: unlock it to open the Settings app";
  SettingsApp& app = SettingsApp::shared();
  std::string error;
  if (!app.running()) error = app.launch();
  if (error.empty()) {
    // settingsShown_ is set and the app put in front before openPane, so the pane opens in a
    // foreground app; a failed launch skips both.
    settingsShown_ = true;
    placeSettingsApp();
    error = app.openPane(kSettingsPaneLabel);
  }
  platform::RunLoop::main().runDue();
  placeSettingsApp();
  return error;
}

std::string Phone::closeSettingsPane() {
  SettingsApp& app = SettingsApp::shared();
  if (!settingsPaneShown()) return "the Settings pane is not shown (use settings-app open)";
  std::string error = app.closePane();
  // Cleared even when closePane returns an error.
  settingsShown_ = false;
  platform::RunLoop::main().runDue();
  placeSettingsApp();
  return error;
}

bool Phone::settingsPaneShown() const {
  const SettingsApp& app = SettingsApp::shared();
  // settingsShown_ alone stays true across a lock, so the app's foreground state is also required.
  return settingsShown_ && app.running() && app.inForeground();
}

void Phone::placeSettingsApp() {
  SettingsApp& app = SettingsApp::shared();
  // Never launches the app; it only moves a running one between foreground and background.
  if (!app.running()) return;
  // The front needs all three: the user in the app, SpringBoard running and the phone unlocked;
  // any other case sends a foreground app to the background.
  bool front = settingsShown_ && springBoardRunning() && !locked();
  if (front && !app.inForeground()) app.enterForeground();
  if (!front && app.inForeground()) app.enterBackground();
}

bool Phone::springBoardRunning() const {
  return SpringBoardHost::shared().running();
}
int Phone::launchCount() const {
  return SpringBoardHost::shared().launchCount() - launchBase_;
}
bool Phone::locked() const {
  return SpringBoardHost::shared().locked();
}

double Phone::elapsed() const {
  // start_ is reset by setStartTime and setTimeZone; with a start of 08:00 and a 5-second wait,
  // this gives 5.
  return platform::DeviceClock::shared().nowSeconds() - start_;
}

double Phone::now() const {
  return platform::DeviceClock::shared().nowSeconds();
}

std::string Phone::localTime() const {
  return platform::formatDatePattern(platform::DeviceClock::shared().nowSeconds(),
                                     "yyyy-MM-dd HH:mm:ss.SSS");
}

void Phone::postDarwin(const std::string& name) {
  platform::objc::AutoreleasePool pool;
  // The last argument asks for immediate delivery; runDue then runs whatever the observers queued.
  CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(),
                                       platform::nsstring(name), nullptr, nullptr, true);
  platform::RunLoop::main().runDue();
}

void Phone::postDistributed(const std::string& name,
                            const std::map<std::string, std::string>& userInfo) {
  {
    platform::objc::AutoreleasePool pool;
    platform::objc::Strong info;
    // An empty map leaves `info` empty, which is posted as nil user info.
    if (!userInfo.empty()) {
      info = platform::mutableDictionary();
      for (const auto& [key, value] : userInfo)
        platform::setObjectForKey(info, key, platform::nsstring(value));
    }
    sel::postNotificationName_object_userInfo_deliverImmediately(
        sel::defaultCenter(reinterpret_cast<id>(platform::NSDistributedNotificationCenterClass())),
        platform::nsstring(name), nil, info, YES);
  }
  platform::RunLoop::main().runDue();
}

std::optional<platform::plist::Value> Phone::extensionState() const {
  auto& host = SpringBoardHost::shared();
  if (!host.running()) return std::nullopt;
  // The diagnostics function is found by name in the loaded extension; Strong::adopt takes the
  // returned object's ownership without another retain, and the pool holds anything it
  // autoreleased until after the conversion.
  auto copy =
      reinterpret_cast<id (*)()>(host.extensions().symbol("Tarrow8", "Tarrow8CopyDiagnostics"));
  if (!copy) return std::nullopt;
  platform::objc::AutoreleasePool pool;
  platform::objc::Strong snapshot = platform::objc::Strong::adopt(copy());
  return platform::valueFromObject(snapshot);
}

void* Phone::extensionSymbol(const char* symbol) const {
  auto& host = SpringBoardHost::shared();
  return host.running() ? host.extensions().symbol("Tarrow8", symbol) : nullptr;
}

std::vector<std::string> Phone::loaderErrors() const {
  return SpringBoardHost::shared().extensions().errors();
}

void Phone::setLogListener(std::function<void(const std::string&, const std::string&)> listener) {
  // The earlier sink is removed first, so only the latest listener sees log lines.
  if (logSink_) platform::removeLogSink(logSink_);
  logSink_ = platform::addLogSink([listener = std::move(listener)](const platform::LogEntry& e) {
    listener(e.process, e.message);
  });
}

void Phone::setCrashListener(std::function<void(const std::string&, const std::string&)> listener) {
  // Replaces any earlier crash handler on the main run loop; the crashed process's ID is turned
  // into its name for the listener.
  platform::RunLoop::main().setCrashHandler(
      [listener = std::move(listener)](platform::ProcessId pid, const NSException& e) {
        listener(platform::processName(pid), e.what());
      });
}

}  // namespace sim
