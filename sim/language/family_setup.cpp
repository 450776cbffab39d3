// Scenario commands that set the device up before SpringBoard first launches: its locale, its
// time zone and the time its clock starts at, so that one file carries everything it needs. An
// option given on the simulator's command line wins over the file's line.

#include <ostream>

#include "sim/language/command_checks.h"
#include "sim/language/command_family.h"

namespace sim {
namespace {

using Setter = std::string (Phone::*)(const std::string&, bool*);

// Runs one setup line: sets the value, or says which option kept it, then the device time.
bool setUp(RunContext& c, Setter set, const char* what, const char* option,
           const std::string& (*current)(const Phone&)) {
  bool kept = false;
  std::string error = (c.phone.*set)(c.arg(0), &kept);
  if (!error.empty()) return c.fail(error);
  if (kept) {
    c.say(std::string(what) + " stays " + current(c.phone) + ": " + option +
          " on the command line wins over this line");
    return true;
  }
  c.say(std::string(what) + " " + current(c.phone) + "; device time " + c.phone.localTime());
  return true;
}

const std::string& localeOf(const Phone& p) {
  return p.options().locale;
}
const std::string& timeZoneOf(const Phone& p) {
  return p.options().timeZone;
}
const std::string& startOf(const Phone& p) {
  return p.options().startTime;
}

// The setup lines must come before the first boot.
void checkWholeScenario(const std::vector<Command>& commands, const std::string& file,
                        std::vector<std::string>& errors) {
  bool booted = false;
  for (const Command& command : commands) {
    if (command.name == "boot") booted = true;
    if (booted && isOneOf(command.name, {"locale", "time-zone", "start"}))
      errors.push_back(file + ":" + std::to_string(command.line) + ": " + command.name +
                       " sets the device up before SpringBoard launches: move it before boot");
  }
}

CommandFamily build() {
  CommandFamily f;
  f.title = "device setup (before boot; --locale, --time-zone and --start win)";
  f.commands = {
      {"locale", "locale NAME", "the device's locale, e.g. de_DE (before boot)", 1, 1, nullptr,
       [](RunContext& c) { return setUp(c, &Phone::setLocale, "locale", "--locale", localeOf); }},
      {"time-zone", "time-zone NAME",
       "the device's time zone, e.g. Europe/Berlin; the start time is read in it (before boot)", 1,
       1, nullptr,
       [](RunContext& c) {
         return setUp(c, &Phone::setTimeZone, "time zone", "--time-zone", timeZoneOf);
       }},
      {"start", "start YYYY-MM-DDTHH:MM[:SS]",
       "the device time the clock starts at, in the device's time zone (before boot)", 1, 1,
       [](const std::vector<Word>& a) {
         std::string error;
         return readStartTime(a[0].text, &error) ? "" : error;
       },
       [](RunContext& c) {
         return setUp(c, &Phone::setStartTime, "start time", "--start", startOf);
       }},
  };
  f.checkScenario = checkWholeScenario;
  return f;
}

}  // namespace

const CommandFamily& setupCommands() {
  static const CommandFamily family = build();
  return family;
}

}  // namespace sim
