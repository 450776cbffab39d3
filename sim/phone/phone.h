#pragma once
// The simulated phone: a device root, the virtual clock, the notification centres, SpringBoard
// with the installed extension, and the user's and the Settings app's actions on it.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/plist/plist_value.h"
#include "platform/objc/strong.h"
#include "platform/packages/package_manager.h"
#include "platform/springboard/bulletin.h"

namespace sim {

struct PhoneOptions {
  // Folder that holds the device's files; empty: a fresh temporary folder, removed at the end.
  std::filesystem::path deviceRoot;
  // The device package: the Debian package of both deliverables, which the device's package
  // manager installs into the device root, or a folder laid out as installed (Library/...),
  // copied into it. Empty: the .deb the build put beside the running program.
  std::filesystem::path package;
  // A tweak library to install instead of the package's; empty: the package's own.
  std::filesystem::path extension;
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  // Device time the clock starts at, as "YYYY-MM-DD HH:MM[:SS]" (or with a "T" for the space)
  // in the time zone.
  std::string startTime = "2026-12-09 08:00";
  // Which of locale, timeZone and startTime were given by the user (options on the command
  // line): a scenario's own setup lines do not change those.
  bool localeGiven = false, timeZoneGiven = false, startTimeGiven = false;
  // Follow the host's wall clock instead of the virtual one (startTime is then ignored).
  bool live = false;
};

class Phone {
 public:
  // Sets the device up (root, clock, locale, extension installed) without launching
  // SpringBoard. Throws std::runtime_error with a message saying what to fix.
  explicit Phone(const PhoneOptions& options);
  // Ends SpringBoard, empties the device's centres and run loop, removes a temporary root.
  ~Phone();
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;

  // The device's setup, before SpringBoard first launches: each returns "" or why not (a bad
  // name or time, too late). One given by the user (PhoneOptions::*Given) stays as it is, and
  // *kept is set. A new time zone reads the start time again in that zone.
  std::string setLocale(const std::string& locale, bool* kept);
  std::string setTimeZone(const std::string& timeZone, bool* kept);
  std::string setStartTime(const std::string& startTime, bool* kept);
  const PhoneOptions& options() const { return options_; }

  // Launches SpringBoard (its extensions load first). Returns false when it already runs.
  bool boot();
  // Relaunches SpringBoard: memory is gone, files stay. REQUIRES: running.
  void respring();
  void lock();
  void unlock();
  // Turns the display on; returns false when it was already on.
  bool wake();
  // Lets `seconds` of device time pass, running everything that falls due.
  void wait(double seconds);

  // The user opens the Settings app on the extension's pane: the app starts when it does not
  // run, comes to the front, and shows the pane (the pane's viewWillAppear: runs each time).
  // Returns "" or why not: SpringBoard not running, the phone locked, the pane would not load
  // (the Settings app's loader errors name the files).
  std::string openSettingsPane();
  // The user leaves the pane for the home screen; the Settings app stays in the background and
  // keeps the pane's controller. Returns "" or an error (the pane is not shown).
  std::string closeSettingsPane();
  // Whether the user is in the Settings app (on the pane or a list it opened) and it is on
  // screen: not while the phone is locked, nor after another application came up.
  bool settingsPaneShown() const;

  bool springBoardRunning() const;
  // How many times SpringBoard has launched on this phone.
  int launchCount() const;
  bool locked() const;
  // Seconds since the phone was set up.
  double elapsed() const;
  // The device time, in seconds since the reference date.
  double now() const;
  // The device's local time, "2026-12-09 08:00:05.250".
  std::string localTime() const;

  // Rewrites the settings file with `changes` applied (a missing file starts empty; a key whose
  // value is nullopt is removed), as the settings pane does, and posts its Darwin notification.
  // Returns "" or an error.
  std::string changeSettings(
      const std::map<std::string, std::optional<platform::plist::Value>>& changes,
      bool notify = true);
  // Writes `contents` as the whole file at `devicePath`. Returns "" or an error.
  std::string writeFile(const std::string& devicePath, const std::string& contents);
  // Makes the device folder `devicePath` refuse every write inside it, or take writes again.
  void setFolderReadOnly(const std::string& devicePath, bool readOnly);
  // Deletes the file at `devicePath`, if any; returns whether there was one.
  bool deleteFile(const std::string& devicePath);
  // The settings file's contents, or nothing when it cannot be read.
  std::optional<platform::plist::Value> readPropertyList(const std::string& devicePath) const;
  bool fileExists(const std::string& devicePath) const;
  // Why the device's property-list reader (the one the extension reads settings with) refuses
  // the file at `devicePath`, or "" when it reads it.
  std::string propertyListProblem(const std::string& devicePath) const;

  // The application `contents.sectionID` publishes a bulletin to every destination. Returns ""
  // or an error: SpringBoard not running, or the ID already published with other contents.
  std::string publish(const platform::springboard::BulletinContents& contents);
  // The application withdraws bulletin `bulletinID`. Returns "" or an error.
  std::string withdraw(const std::string& bulletinID);
  // The user opens a bulletin from the lock screen or from Notification Center. Returns "" or
  // why it cannot be done (the screen is not shown, or does not show that bulletin).
  std::string openFromLockScreen(const std::string& bulletinID);
  std::string openFromNotificationCenter(const std::string& bulletinID);
  // Pulls Notification Center down or puts it away. Returns "" or an error.
  std::string showNotificationCenter();
  std::string hideNotificationCenter();
  // Taps the clear button of `sectionID`'s section in Notification Center; *cleared is set to
  // how many bulletins went. Returns "" or an error.
  std::string clearNotificationCenterSection(const std::string& sectionID, std::size_t* cleared);
  // The other lock-screen extension's request to clear one application's section (without an
  // application, a request without "sectionID").
  void pullToClear(const std::optional<std::string>& sectionID);
  // The IDs of every bulletin published on this phone, sorted.
  std::vector<std::string> publishedIDs() const;
  // What the bulletin `bulletinID` was last published with, if anything.
  const platform::springboard::BulletinContents* published(const std::string& bulletinID) const;

  // Posts a Darwin notification (a name only).
  void postDarwin(const std::string& name);
  // Posts a distributed notification with string user-info entries (none: nil user info).
  void postDistributed(const std::string& name, const std::map<std::string, std::string>& userInfo);

  // The extension's diagnostics snapshot, or nothing when SpringBoard or the extension is absent.
  std::optional<platform::plist::Value> extensionState() const;
  // The address of `symbol` in the loaded extension (for tests that reach its state directly),
  // or null when SpringBoard or the extension is absent.
  void* extensionSymbol(const char* symbol) const;
  // Problems the extension loader met at the last launch.
  std::vector<std::string> loaderErrors() const;

  // The device's package manager (docs/install.md): installs the package `file` (a .deb; a
  // folder is copied as it is), or the phone's own package again when `file` is empty, then,
  // when SpringBoard runs, ends the Settings app and resprings. Returns "" and what was done in
  // *done, or why the package was refused (the device root is then as it was).
  std::string installPackage(const std::filesystem::path& file, std::string* done);
  // Removes the installed package `name` the same way. Returns "" or why not.
  std::string uninstallPackage(const std::string& name, std::string* done);
  // The packages the device's package manager has installed, by name.
  std::vector<platform::packages::InstalledPackage> installedPackages() const;
  // The phone's own package (PhoneOptions::package, or the one beside the program).
  const std::filesystem::path& ownPackage() const { return package_; }

  // Sees every NSLog line and every crash from now on.
  void setLogListener(
      std::function<void(const std::string& process, const std::string& message)> listener);
  void setCrashListener(
      std::function<void(const std::string& process, const std::string& what)> listener);

  const std::filesystem::path& root() const { return root_; }

 private:
  PhoneOptions options_;  // as given, with the setup lines' changes
  std::filesystem::path root_;
  bool temporaryRoot_ = false;
  std::filesystem::path package_;    // the phone's own package
  std::filesystem::path extension_;  // the library put in place of the package's, if any
  double start_ = 0;
  int launchBase_ = 0;
  int logSink_ = 0;
  std::function<void(const std::string&, const std::string&)> logListener_;
  std::map<std::string, platform::springboard::BulletinContents> published_;
  bool settingsShown_ = false;  // the user is in the Settings app

  // Puts the Settings app on screen while the user is in it and the phone is unlocked, and
  // takes it off otherwise (a lock, a relaunch, another application coming up).
  void placeSettingsApp();
  // Puts `file` into the device root without relaunching anything (phone_packages.cpp); when it
  // is the phone's `own` package, the extension library of the options then goes over its own.
  std::string putPackage(const std::filesystem::path& file, bool own, std::string* done);
  // After a change of packages: ends the Settings app and resprings, when SpringBoard runs.
  void relaunchAfterPackages(std::string* done);
};

// The settings file both deliverables share.
inline constexpr const char* kSettingsFile =
    "/var/mobile/Library/Preferences/net.vornel.tarrow8.plist";
inline constexpr const char* kLegacySettingsFile =
    "/var/mobile/Library/Preferences/net.vornel.tarrow.plist";
inline constexpr const char* kPreferencesNotification = "net.vornel.tarrow8/preferences";
// The device time of "YYYY-MM-DD HH:MM[:SS]" or "YYYY-MM-DDTHH:MM[:SS]" in the device's time
// zone, as seconds since the reference date; nothing (with the reason in *error) when malformed
// or outside the years the device clock holds with ten years to wait in.
std::optional<double> readStartTime(const std::string& text, std::string* error);

inline constexpr const char* kPullToClearNotification =
    "com.brelwick.priorityhub-pulltoclearsection";

}  // namespace sim
