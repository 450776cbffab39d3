// Scenario commands for the device's package manager: installing a Debian package (or the
// phone's own again), removing one, and what is installed, loaded and listed afterwards.

#include <algorithm>
#include <ostream>

#include "platform/preferences/preference_entries.h"
#include "platform/preferences/settings_app.h"
#include "platform/springboard/springboard_host.h"
#include "sim/language/command_checks.h"
#include "sim/language/command_family.h"
#include "sim/language/scenario_source.h"

namespace sim {
namespace {

// Passes the first argument, or an empty string when the line gives none, which the summary
// describes as installing the phone's own package again. A non-empty return from installPackage is
// the failure. On success, the message installPackage wrote into `done` is printed.
bool install(RunContext& c) {
  std::string done;
  std::string error = c.phone.installPackage(c.argCount() ? c.arg(0) : "", &done);
  if (!error.empty()) return c.fail(error + "; nothing was changed");
  c.say(done);
  return true;
}

// The parse-time check has already required exactly one argument and passed it through
// checkPackageName, so arg(0) is present here. Failures are reported with a "cannot uninstall:"
// prefix, and successes print installPackage's counterpart message.
bool uninstall(RunContext& c) {
  std::string done;
  std::string error = c.phone.uninstallPackage(c.arg(0), &done);
  if (!error.empty()) return c.fail("cannot uninstall: " + error);
  c.say(done);
  return true;
}

// Prints one line per installed package with a count of the paths that are not directories. A
// package with no files still gets a line, and an empty list prints a placeholder instead.
bool showPackages(RunContext& c) {
  auto packages = c.phone.installedPackages();
  if (packages.empty()) c.say("(no package installed)");
  for (const auto& p : packages) {
    std::size_t files = 0;
    for (const std::string& path : p.paths) {
      std::error_code ec;
      // Each recorded path is taken to start with a slash, which substr(1) drops. Without that,
      // std::filesystem's operator/ would replace the phone's root with the absolute path. Errors
      // go to `ec`, so a missing path is counted as a file instead of throwing. For example,
      // {"/Library", "/Library/a.dylib"} counts 1 when /Library is a directory.
      if (!std::filesystem::is_directory(c.phone.root() / path.substr(1), ec)) ++files;
    }
    c.say(p.name + " " + p.version + ", " + countOf(files, "file", "files"));
  }
  return true;
}

// The labels the Settings app lists: its root's rows while it runs, else what it would list
// when it launches.
std::vector<std::string> settingsEntries() {
  // While the Settings app runs, its live rows win. Otherwise the labels come from a fresh scan of
  // the preference entries, so the result can differ before and after launch.
  const auto& app = platform::preferences::SettingsApp::shared();
  if (app.running()) return app.entries();
  std::vector<std::string> labels;
  for (const auto& entry : platform::preferences::scanPreferenceEntries().entries)
    labels.push_back(entry.label);
  return labels;
}

// Returns an empty string when the line is valid, else the usage text. The words are the form
// name, the subject and the state, so "package net.x installed" gives a[2] == "installed", which
// must be one of `states`.
std::string presence(const std::vector<Word>& a, const char* usage,
                     std::initializer_list<const char*> states) {
  if (a.size() != 3 || !isOneOf(a[2].text, states)) return std::string("usage: ") + usage;
  return "";
}

// Validators in these tables run while the scenario is parsed, and the run functions run later
// against the phone. A null validator accepts any line with the allowed argument count.
CommandFamily build() {
  CommandFamily f;
  f.title = "packages";
  f.commands = {
      {"install", "install [FILE.deb]",
       "install a Debian package with the device's package manager (none: the phone's own "
       "package again), then end the Settings app and respring when SpringBoard runs",
       0, 1, nullptr, install},
      {"uninstall", "uninstall PACKAGE",
       "remove an installed package (net.vornel.tarrow8) the same way; its settings file stays", 1,
       1, [](const std::vector<Word>& a) { return checkPackageName(a[0].text); }, uninstall},
  };
  f.shows = {
      {"packages", "show packages", "the installed packages: name, version, files",
       [](const std::vector<Word>& a) {
         return a.size() == 1 ? std::string() : std::string("usage: show packages");
       },
       showPackages},
  };
  f.expectations = {
      {"package", "expect package PACKAGE installed|absent",
       "the device's package manager has PACKAGE installed, or not",
       [](const std::vector<Word>& a) {
         // The shape check comes first so that a[1] is known to exist before checkPackageName
         // reads it.
         std::string usage =
             presence(a, "expect package PACKAGE installed|absent", {"installed", "absent"});
         return usage.empty() ? checkPackageName(a[1].text) : usage;
       },
       [](RunContext& c) {
         std::string found;
         // If several entries share the name, the last one's version is kept. An empty `found` is
         // read as not installed.
         for (const auto& p : c.phone.installedPackages()) {
           if (p.name == c.arg(1)) found = p.version;
         }
         bool want = c.arg(2) == "installed";
         return c.check(
             !found.empty() == want, "package " + c.arg(1) + " " + c.arg(2),
             found.empty() ? "it is not installed" : "version " + found + " is installed");
       }},
      {"extension", "expect extension NAME loaded|absent",
       "SpringBoard's launch loaded the extension NAME (Tarrow8), or not",
       [](const std::vector<Word>& a) {
         return presence(a, "expect extension NAME loaded|absent", {"loaded", "absent"});
       },
       [](RunContext& c) {
         // The extension list only exists once SpringBoard has launched, so without it the
         // expectation fails with a hint instead of reporting absent.
         if (!c.requireSpringBoard()) return false;
         const auto& loaded =
             platform::springboard::SpringBoardHost::shared().extensions().loaded();
         bool isLoaded = std::any_of(loaded.begin(), loaded.end(),
                                     [&](const auto& e) { return e.name == c.arg(1); });
         bool want = c.arg(2) == "loaded";
         return c.check(isLoaded == want, "extension " + c.arg(1) + " " + c.arg(2),
                        isLoaded ? "it is loaded" : "it is not loaded");
       }},
      {"entry", "expect entry LABEL listed|absent",
       "the Settings app lists the entry LABEL (Tarrow8), or not: its rows while it runs, else "
       "those it would list",
       [](const std::vector<Word>& a) {
         return presence(a, "expect entry LABEL listed|absent", {"listed", "absent"});
       },
       [](RunContext& c) {
         std::vector<std::string> labels = settingsEntries();
         bool listed = std::find(labels.begin(), labels.end(), c.arg(1)) != labels.end();
         bool want = c.arg(2) == "listed";
         std::string all;
         // Joins the labels with ", " so that a failure shows every entry the Settings app lists.
         for (const auto& l : labels) all += (all.empty() ? "" : ", ") + l;
         return c.check(listed == want, "entry " + c.arg(1) + " " + c.arg(2),
                        "the Settings app lists " + (all.empty() ? std::string("no entry") : all));
       }},
  };
  return f;
}

}  // namespace

// The table is built on the first call only, since a function-local static is initialised once,
// and every later call returns the same object.
const CommandFamily& packageCommands() {
  static const CommandFamily family = build();
  return family;
}

}  // namespace sim
