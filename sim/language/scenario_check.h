#pragma once
// A scenario's text checked before any of it runs, with the messages that say why it cannot
// run: one check for a file named on the command line and for a file sent to the live page, so
// that both refuse the same files with the same words.

#include <string>
#include <vector>

#include "sim/language/scenario.h"

namespace sim {

// What the check found.
struct ScenarioCheck {
  ParsedScenario parsed;  // the commands (and errors) as parseScenario reads them
  // The errors to list, one a line: the first ones, then a line counting the rest.
  std::vector<std::string> errors;
  // Why nothing runs ("2 errors; nothing was run", "NAME holds no command (only blank lines and
  // comments); nothing to run"), or "" when the scenario can run.
  std::string refusal;
};

// Parses and checks `text`, named `name` in the messages.
ScenarioCheck checkScenarioText(const std::string& text, const std::string& name);

}  // namespace sim
