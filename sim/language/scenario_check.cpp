/*
 * Turns parseScenario's result into what a caller shows before running anything: the listed
 * errors, a line counting any errors not listed, and a one-line refusal when there are errors or
 * no commands at all. An empty refusal means the commands may run.
 */
#include "sim/language/scenario_check.h"

#include "sim/phone/shown_text.h"

namespace sim {

ScenarioCheck checkScenarioText(const std::string& text, const std::string& name) {
  ScenarioCheck checked;
  checked.parsed = parseScenario(text, name);
  const ParsedScenario& parsed = checked.parsed;
  if (parsed.errorCount > 0) {
    checked.errors = parsed.errors;
    // The list holds at most kMaxListedErrors entries, so with 33 found and 20 listed, one more
    // line counts the other 13.
    if (parsed.errorCount > parsed.errors.size())
      checked.errors.push_back(moreErrorsLine(parsed.errorCount - parsed.errors.size()));
    checked.refusal = countOf(parsed.errorCount, "error", "errors") + "; nothing was run";
  } else if (parsed.commands.empty()) {
    checked.refusal =
        displayText(name) + " holds no command (only blank lines and comments); nothing to run";
  }
  return checked;
}

}  // namespace sim
