#pragma once
// Scenario files: one command per line, checked whole before anything runs, then run against a
// phone while a transcript is printed. docs/scenarios.md is the language's reference.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "sim/language/step_report.h"
#include "sim/phone/phone.h"

namespace sim {

// One parsed line: its number, the command word and its arguments (quotes removed).
struct Command {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
};

// The result of reading a scenario: its commands, or the errors that stop it from running, each
// "FILE:LINE: what is wrong" with the text shown safe for a terminal.
struct ParsedScenario {
  std::vector<Command> commands;
  // The first errors found (at most kMaxListedErrors of scenario_source.h).
  std::vector<std::string> errors;
  // How many errors were found in all.
  std::size_t errorCount = 0;
};

// Parses and checks `text` (named `file` in messages): unknown commands, missing or extra
// arguments, bad durations, values and expectations are all reported, with a hint. A leading
// byte-order mark is skipped; text that looks binary is refused with one error.
ParsedScenario parseScenario(const std::string& text, const std::string& file);

// Parses and checks one line (numbered `line`); nothing when it is blank or a comment.
// `listHint` tells an unknown command where the commands are listed.
std::optional<Command> parseLine(const std::string& text, const std::string& file, int line,
                                 std::vector<std::string>& errors,
                                 const std::string& listHint = "tarrow8-sim --commands lists them");

// What one command did, as a watcher of the run sees it once the command has run.
struct Step {
  const Command& command;
  // Everything the transcript showed while it ran, the stamped command line first; lines the
  // phone logged count when they went to the same stream.
  std::string printed;
  bool ok = true;  // false when it failed (an unmet expectation or a refused action)
};
// Told of each step right after it ran, before the next one starts.
using StepObserver = std::function<void(const Step&)>;

// Runs commands against a phone, printing the transcript to `out`.
class ScenarioRunner {
 public:
  ScenarioRunner(Phone& phone, std::ostream& out, std::string file);

  // From now on `observer` hears of every command run (none: nobody does). The transcript
  // stays what it is.
  void setStepObserver(StepObserver observer) { observer_ = std::move(observer); }

  // Runs one command. Returns false when it failed (an unmet expectation or an action the phone
  // refused); the reason is printed as "FILE:LINE: ...".
  bool run(const Command& command);
  // Under a live clock, between commands: prints what happened since the last command or the
  // last call (a reminder ringing, the re-presenting after an unlock) under a stamp with its
  // time, `before` ahead of it all. Returns whether anything was printed.
  bool reportMeanwhile(const std::string& before = "");

  // Runs every command; returns the number that failed. Stops early once the transcript can no
  // longer be written (its reader closed the pipe).
  int runAll(const std::vector<Command>& commands);

 private:
  void stamp(const Command& command);
  void stampLine(const std::string& text);
  bool perform(const Command& command);

  Phone& phone_;
  std::ostream& out_;
  std::string file_;
  StepObserver observer_;
  ScreenState last_;  // what the screens showed after the last command or report
  bool lastKnown_ = false;
};

// A one-page summary of the commands, for --help and the interactive "help".
std::string scenarioCommandSummary();

// The forms of one command and what it does (for the interactive "help COMMAND"), or nothing
// when there is no such command.
std::optional<std::string> commandHelp(const std::string& name);

// The names of every command, in the order the summary lists them.
std::vector<std::string> commandNames();

// The words `show` (false) or `expect` (true) takes first: "flags", "lockscreen", ...
std::vector<std::string> subRuleWords(bool expectation);

// The word of `words` closest to a mistyped `word` (one or two edits away, a swap of neighbours
// one edit), or "" when none is that close.
std::string closestWord(const std::string& word, const std::vector<std::string>& words);

}  // namespace sim
