/*
 * Turns scenario text into checked commands and runs them against the phone, using the tables of
 * every command family. parseScenario splits the text into lines, and parseLine finds each line's
 * rule (show and expect dispatch to a family's sub-forms), checks the argument count and the
 * rule's validator, and marks quoted arguments. Each family's whole-scenario check then runs, and
 * errors are sorted by line and capped. ScenarioRunner::run stamps each command with the elapsed
 * time, performs it, reports launches and screen changes, and can hand the printed text to an
 * observer through CopiedOutput. Help and the command summary come from the same tables.
 */
#include "sim/language/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "platform/springboard/delivery_log.h"
#include "sim/language/command_family.h"
#include "sim/language/scenario_source.h"
#include "sim/language/step_report.h"
#include "sim/screens/screens.h"
#include "sim/screens/text_screens.h"

namespace sim {
namespace {

// Families are searched in commandFamilies order, and the first rule with the name wins.
const CommandRule* findCommand(const std::string& name) {
  for (const CommandFamily* family : commandFamilies()) {
    for (const CommandRule& rule : family->commands) {
      if (name == rule.name) return &rule;
    }
  }
  return nullptr;
}

// The `show` or `expect` form named `name`, or null.
const SubRule* findSubRule(bool expectation, const std::string& name) {
  for (const CommandFamily* family : commandFamilies()) {
    for (const SubRule& rule : expectation ? family->expectations : family->shows) {
      if (name == rule.name) return &rule;
    }
  }
  return nullptr;
}

// "a, b or c" of the forms of `show` or `expect`.
std::string subRuleNames(bool expectation) {
  std::vector<std::string> names;
  for (const CommandFamily* family : commandFamilies()) {
    for (const SubRule& rule : expectation ? family->expectations : family->shows)
      names.push_back(rule.name);
  }
  std::string out;
  // Joins the names with commas and an "or" before the last, so {pane, list, row} gives "pane,
  // list or row" and a single name stands alone.
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return out;
}

// Checks `show` and `expect` lines, whose first word picks the form.
std::string checkSubRule(bool expectation, const std::vector<Word>& args) {
  const char* command = expectation ? "expect" : "show";
  // parseLine has checked the minimum of one argument before calling this, so args[0] exists.
  const SubRule* rule = findSubRule(expectation, args[0].text);
  if (!rule) {
    std::string closest = closestWord(args[0].text, subRuleWords(expectation));
    return std::string("unknown ") + (expectation ? "expectation" : "screen") + " \"" +
           args[0].text + "\"; " +
           (closest.empty() ? ""
                            : "did you mean `" + std::string(command) + " " + closest + "`? ") +
           command + " takes " + subRuleNames(expectation);
  }
  // A form without a validator accepts any arguments.
  return rule->check ? rule->check(args) : "";
}

const CommandRule& showRule() {
  static const CommandRule rule{"show",
                                "show WHAT",
                                "print a screen or what the phone holds",
                                1,
                                kAnyCount,
                                [](const std::vector<Word>& a) { return checkSubRule(false, a); },
                                [](RunContext& c) { return findSubRule(false, c.arg(0))->run(c); }};
  return rule;
}

const CommandRule& expectRule() {
  static const CommandRule rule{"expect",
                                "expect WHAT ...",
                                "check something; a failed expectation makes the run exit 1",
                                1,
                                kAnyCount,
                                [](const std::vector<Word>& a) { return checkSubRule(true, a); },
                                [](RunContext& c) { return findSubRule(true, c.arg(0))->run(c); }};
  return rule;
}

const CommandRule* findRule(const std::string& name) {
  // show and expect live in no family's command list, so they are resolved before the family
  // lookup.
  if (name == "show") return &showRule();
  if (name == "expect") return &expectRule();
  return findCommand(name);
}

// While it lives, everything written to `out` still goes there and is also kept, for the step
// observer; the stream gets its own buffer back at the end.
class CopiedOutput : public std::streambuf {
 public:
  // Installs this buffer on the stream and keeps the previous one, which the destructor puts back.
  // With no put area, every character goes through overflow or xsputn.
  explicit CopiedOutput(std::ostream& out) : out_(out), original_(out.rdbuf(this)) {}
  ~CopiedOutput() override { out_.rdbuf(original_); }
  CopiedOutput(const CopiedOutput&) = delete;
  CopiedOutput& operator=(const CopiedOutput&) = delete;
  const std::string& copy() const { return copy_; }

 protected:
  int_type overflow(int_type c) override {
    // An eof argument is only a flush request, so success is returned without writing anything.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    copy_.push_back(traits_type::to_char_type(c));
    return original_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Keeps all n characters and returns however many the original buffer accepted.
    copy_.append(s, static_cast<std::size_t>(n));
    return original_->sputn(s, n);
  }
  // Flushing passes through, so out_.flush() still reaches the real destination.
  int sync() override { return original_->pubsync(); }

 private:
  std::ostream& out_;
  std::streambuf* original_;
  std::string copy_;
};

}  // namespace

std::string closestWord(const std::string& word, const std::vector<std::string>& words) {
  std::string best;
  // The allowed distance depends on length: under 6 characters it is 1, and 6 or more allows 2.
  // For "shwo", 4/3 gives 1, and the neighbour swap counts as one edit, so "show" is suggested.
  std::size_t bestDistance = std::max<std::size_t>(1, std::min<std::size_t>(2, word.size() / 3));
  for (const std::string& candidate : words) {
    // Levenshtein distance, with a swap of two neighbours counting as one edit.
    const std::size_t n = word.size(), m = candidate.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
      for (std::size_t j = 1; j <= m; ++j) {
        std::size_t cost = word[i - 1] == candidate[j - 1] ? 0 : 1;
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
        if (i > 1 && j > 1 && word[i - 1] == candidate[j - 2] && word[i - 2] == candidate[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
    // A first candidate within the limit is taken. Later ones replace it only when strictly
    // closer, so ties keep the earlier word. An empty result means nothing was close enough.
    if (d[n][m] <= bestDistance && (best.empty() || d[n][m] < bestDistance)) {
      best = candidate;
      bestDistance = d[n][m];
    }
  }
  return best;
}

std::vector<std::string> subRuleWords(bool expectation) {
  std::vector<std::string> names;
  for (const CommandFamily* family : commandFamilies()) {
    for (const SubRule& rule : expectation ? family->expectations : family->shows)
      names.push_back(rule.name);
  }
  return names;
}

std::pair<std::string, bool> unquote(const std::string& arg) {
  // Removes the first marker that parseLine inserted. The bool tells whether the word had been
  // quoted.
  std::size_t at = arg.find('\x01');
  if (at == std::string::npos) return {arg, false};
  return {arg.substr(0, at) + arg.substr(at + 1), true};
}

void RunContext::say(const std::string& line) const {
  // Every line of the message gets a four-space indent, including continuation lines.
  out << "    " << indentedLines(line, "    ") << "\n";
}

bool RunContext::fail(const std::string& why) const {
  // Always returns false so that callers can write `return c.fail(...)`.
  out << file_ << ":" << command_.line << ": " << why << "\n";
  return false;
}

bool RunContext::check(bool ok, const std::string& expected, const std::string& actual) const {
  // A passing check prints "ok:" with the expectation, and a failing one gives a file:line message
  // naming both sides.
  if (!ok) return fail("expected " + expected + ", but " + actual);
  say("ok: " + expected);
  return true;
}

bool RunContext::requireSpringBoard() const {
  return phone.springBoardRunning() ||
         fail("SpringBoard is not running: put `boot` before this line");
}

std::vector<const CommandFamily*> commandFamilies() {
  // This order decides lookup precedence, help order and the order of the command summary.
  return {&deviceCommands(), &setupCommands(),       &lockScreenCommands(),
          &actionCommands(), &settingsAppCommands(), &packageCommands()};
}

std::optional<Command> parseLine(const std::string& text, const std::string& file, int line,
                                 std::vector<std::string>& errors, const std::string& listHint) {
  auto where = file + ":" + std::to_string(line) + ": ";
  std::string error;
  auto words = splitWords(text, &error);
  if (!words) {
    errors.push_back(displayText(where + error));
    return std::nullopt;
  }
  // A line with no words is skipped without an error.
  if (words->empty()) return std::nullopt;
  Command command{line, (*words)[0].text, {}};
  std::vector<Word> args(words->begin() + 1, words->end());
  const CommandRule* rule = findRule(command.name);
  if (!rule) {
    std::string closest = closestWord(command.name, commandNames());
    errors.push_back(displayText(where + "unknown command \"" + command.name + "\" (" +
                                 (closest.empty() ? "" : "did you mean `" + closest + "`? ") +
                                 listHint + ")"));
    return std::nullopt;
  }
  // Counts are checked before the validator, so validators can index up to minArgs - 1. For show
  // and expect, the message also lists their forms.
  if (args.size() < rule->minArgs || args.size() > rule->maxArgs) {
    bool sub = command.name == "show" || command.name == "expect";
    errors.push_back(displayText(
        where + (args.size() < rule->minArgs ? "missing argument" : "too many arguments") +
        "; usage: " + rule->usage +
        (sub ? "; " + command.name + " takes " + subRuleNames(command.name == "expect") : "")));
    return std::nullopt;
  }
  if (rule->check) {
    std::string problem = rule->check(args);
    if (!problem.empty()) {
      errors.push_back(displayText(where + problem));
      return std::nullopt;
    }
  }
  for (Word& w : args) {
    // A value written in quotes keeps a marker so that "42" stays a string when run.
    if (w.quoteAt != std::string::npos) w.text.insert(w.quoteAt, 1, '\x01');
    command.args.push_back(std::move(w.text));
  }
  return command;
}

ParsedScenario parseScenario(const std::string& text, const std::string& file) {
  ParsedScenario parsed;
  std::string_view body = withoutByteOrderMark(text);
  if (looksBinary(body)) {
    parsed.errors.push_back(displayText(file) +
                            ": this looks like a binary file, not a scenario (a scenario is text, "
                            "one command per line)");
    parsed.errorCount = 1;
    return parsed;
  }
  std::vector<std::string> errors;
  // Lines are numbered from 1. The min handles a final line without '\n', where find returns npos.
  for (int number = 1; !body.empty(); ++number) {
    std::size_t end = std::min(body.find('\n'), body.size());
    if (auto command = parseLine(std::string(body.substr(0, end)), file, number, errors))
      parsed.commands.push_back(std::move(*command));
    // The min keeps remove_prefix in range after the last line, which ends the loop.
    body.remove_prefix(std::min(end + 1, body.size()));
  }
  // Family checks see only the lines that parsed, and they add their errors to the same list.
  for (const CommandFamily* family : commandFamilies()) {
    if (family->checkScenario) family->checkScenario(parsed.commands, file, errors);
  }
  // Errors in line order, the first ones listed and the rest only counted.
  std::stable_sort(errors.begin(), errors.end(), [&](const std::string& a, const std::string& b) {
    auto lineOf = [&](const std::string& e) {
      // Every error starts with the file name and a colon, so the number after them is the line.
      // For "a.txt:12: ...", strtol reads 12. The sort is stable, so errors from one line keep
      // their order.
      return std::strtol(e.c_str() + std::min(e.size(), file.size() + 1), nullptr, 10);
    };
    return lineOf(a) < lineOf(b);
  });
  // errorCount keeps the total, while only the first kMaxListedErrors are kept as text.
  parsed.errorCount = errors.size();
  for (auto& e : errors) {
    if (parsed.errors.size() < kMaxListedErrors) parsed.errors.push_back(displayText(e));
  }
  return parsed;
}

ScenarioRunner::ScenarioRunner(Phone& phone, std::ostream& out, std::string file)
    : phone_(phone), out_(out), file_(std::move(file)) {}

void ScenarioRunner::stamp(const Command& command) {
  std::ostringstream line;
  line << command.name;
  for (const std::string& arg : command.args) {
    // A quoted word is shown quoted from where its quote began ("title=\"Two words\"").
    std::size_t quoteAt = arg.find('\x01');
    auto [text, quoted] = unquote(arg);
    std::string shown;
    std::string before = quoted ? text.substr(0, std::min(quoteAt, text.size())) : text;
    std::string inside = quoted ? text.substr(before.size()) : "";
    shown = displayText(before);
    if (quoted) {
      shown += '"';
      for (char c : displayText(inside)) shown += c == '"' ? "\\\"" : std::string(1, c);
      shown += '"';
    }
    line << ' ' << shown;
  }
  stampLine(line.str());
}

void ScenarioRunner::stampLine(const std::string& text) {
  char elapsed[32];
  // Signed, three decimals, width 9, so 1.25 s shows as "[   +1.250s]".
  std::snprintf(elapsed, sizeof elapsed, "%+9.3fs", phone_.elapsed());
  out_ << "[" << elapsed << "] " << text << "\n";
}

bool ScenarioRunner::reportMeanwhile(const std::string& before) {
  ScreenState now = captureScreenState(phone_);
  // The first call only records the baseline screen and prints nothing.
  if (!lastKnown_) {
    last_ = now;
    lastKnown_ = true;
    return false;
  }
  std::ostringstream changes;
  reportChanges(last_, now, "", changes);
  last_ = now;
  // Nothing is printed when nothing changed. Otherwise `before` comes first, then a stamped
  // "(meanwhile)" line and the changes. The return says whether anything was printed.
  if (changes.str().empty()) return false;
  out_ << before;
  stampLine("(meanwhile)");
  out_ << changes.str();
  out_.flush();
  return true;
}

bool ScenarioRunner::run(const Command& command) {
  std::optional<CopiedOutput> copied;
  // Output is captured only when an observer will receive it.
  if (observer_) copied.emplace(out_);
  stamp(command);
  out_.flush();  // the command line shows before a long (live) wait, and before any Ctrl-C
  int launchesBefore = phone_.launchCount();
  ScreenState before = captureScreenState(phone_);
  bool ok = perform(command);
  reportLaunches(phone_, launchesBefore, out_);
  // last_ becomes the post-command state, so a later reportMeanwhile reports only what changed
  // after this command.
  last_ = captureScreenState(phone_);
  lastKnown_ = true;
  // show and expect only read the phone, so their screen changes are not reported.
  if (command.name != "show" && command.name != "expect")
    reportChanges(before, last_, command.name, out_);
  if (observer_) {
    std::string printed = copied->copy();
    // The capture is ended before calling the observer, which puts the stream's own buffer back.
    copied.reset();
    observer_(Step{command, std::move(printed), ok});
  }
  return ok;
}

bool ScenarioRunner::perform(const Command& command) {
  RunContext context(phone_, out_, file_, command);
  try {
    // Any std::exception from a command becomes a file:line failure instead of ending the run.
    return findRule(command.name)->run(context);
  } catch (const std::exception& e) {
    return context.fail(e.what());
  }
}

int ScenarioRunner::runAll(const std::vector<Command>& commands) {
  int failures = 0;
  for (const Command& c : commands) {
    if (!run(c)) ++failures;
    // A failed flush stops the run. The failures counted so far are returned.
    if (!out_.flush()) break;  // nobody reads the transcript any more (a closed pipe)
  }
  return failures;
}

std::optional<std::string> commandHelp(const std::string& name) {
  const CommandRule* rule = findRule(name);
  if (!rule) return std::nullopt;
  std::ostringstream out;
  auto form = [&](const std::string& usage, const char* summary) {
    out << "  " << usage << "\n    " << summary << "\n";
  };
  // show and expect have no forms of their own, so their help lists every family's sub-forms.
  if (name == "show" || name == "expect") {
    for (const CommandFamily* family : commandFamilies()) {
      for (const SubRule& sub : name == "show" ? family->shows : family->expectations)
        form(sub.usage, sub.summary);
    }
    return out.str();
  }
  // "nc show | nc hide | nc clear APP" is three forms, one a line.
  std::string usage = rule->usage;
  // Each form before a " | " is printed on its own line, and the last form is printed with the
  // summary.
  for (std::size_t bar; (bar = usage.find(" | ")) != std::string::npos;) {
    out << "  " << usage.substr(0, bar) << "\n";
    usage.erase(0, bar + 3);
  }
  form(usage, rule->summary);
  return out.str();
}

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const CommandFamily* family : commandFamilies()) {
    for (const CommandRule& rule : family->commands) names.emplace_back(rule.name);
  }
  // show and expect come last, so "did you mean" suggestions can also offer them.
  names.emplace_back("show");
  names.emplace_back("expect");
  return names;
}

std::string scenarioCommandSummary() {
  std::ostringstream out;
  auto line = [&](const std::string& usage, const char* summary) {
    // Usages shorter than 34 characters are padded so summaries start at column 36. A longer usage
    // puts its summary on the next line, indented 36 spaces.
    out << "  " << usage
        << (usage.size() < 34 ? std::string(34 - usage.size(), ' ') : "\n" + std::string(36, ' '))
        << summary << "\n";
  };
  for (const CommandFamily* family : commandFamilies()) {
    out << family->title << ":\n";
    for (const CommandRule& rule : family->commands) line(rule.usage, rule.summary);
    for (const SubRule& rule : family->shows) line(rule.usage, rule.summary);
    for (const SubRule& rule : family->expectations) line(rule.usage, rule.summary);
    out << "\n";
  }
  return out.str();
}

}  // namespace sim
