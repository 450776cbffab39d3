/*
 * Reads lines from a LineSource and splits them into words. It handles the prompt's own words
 * (help, save-html, quit, exit) and passes every other line to the scenario parser and runner.
 * Each step the runner runs is also fed to an HtmlPage, so save-html and the closing page file
 * hold the steps so far. On a live phone, the wait for each line runs the main run loop and prints
 * what happens meanwhile, until input waits or Ctrl-C interrupts. The counts of commands run,
 * failed and not understood feed the closing summary and the exit status.
 */
#include "apps/prompt.h"

#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "platform/dispatch/run_loop.h"
#include "sim/language/completions.h"
#include "sim/language/scenario.h"
#include "sim/language/scenario_source.h"

namespace simulator {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitPageNotWritten = 2;
constexpr const char* kListHint = "help lists them";

// Whether a line (or the end of input) is waiting on standard input.
bool inputWaiting() {
  if (std::cin.rdbuf()->in_avail() > 0) return true;  // already read from the descriptor
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // A zero timeout only checks and never blocks.
  return poll(&input, 1, 0) > 0;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  // Splitting on any whitespace gives no empty words, so a blank line yields none.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The prompt's own words, which are not scenario commands, with their forms.
const std::pair<const char*, const char*> kPromptWords[] = {
    {"help", "  help\n    list the commands\n  help COMMAND\n    show one command's forms\n"},
    {"save-html", "  save-html FILE\n    write the page of the steps run so far\n"},
    {"quit", "  quit\n    end the session with its summary (also exit, or Ctrl-D)\n"},
    {"exit", "  exit\n    end the session with its summary (also quit, or Ctrl-D)\n"},
};

void printHelp(const std::vector<std::string>& words, std::ostream& out) {
  if (words.size() == 1) {
    out << sim::scenarioCommandSummary()
        << "\n  help COMMAND shows one command's forms; save-html FILE writes the steps so far as"
           " a page;\n  quit (or Ctrl-D) ends the session; Ctrl-C drops the line being typed or"
           " stops a live wait\n";
    return;
  }
  // The prompt's words are checked before the scenario commands, so `help quit` shows the prompt's
  // form.
  for (const auto& [word, help] : kPromptWords) {
    if (words[1] == word) {
      out << help;
      return;
    }
  }
  if (auto help = sim::commandHelp(words[1])) {
    out << *help;
    return;
  }
  // With no match, the suggestion searches the scenario commands and the prompt's words together.
  // For example, "hepl" finds `help help`.
  std::vector<std::string> known = sim::commandNames();
  for (const auto& [word, help] : kPromptWords) known.emplace_back(word);
  std::string closest = sim::closestWord(words[1], known);
  out << "no command \"" << sim::displayText(words[1]) << "\" ("
      << (closest.empty() ? "" : "did you mean `help " + closest + "`? ") << kListHint << ")\n";
}

}  // namespace

std::vector<std::string> promptCompletions(const std::string& beforeCursor,
                                           const sim::Phone* phone) {
  std::vector<std::string> words = wordsOf(beforeCursor);
  // An empty line, or one ending in a blank, starts a new word, so the start to match is empty.
  // Otherwise the last word is the start and is dropped from the words that choose the pool. For
  // example, "show lo" matches "lo" against the arguments of ["show"].
  bool startingWord =
      beforeCursor.empty() || beforeCursor.back() == ' ' || beforeCursor.back() == '\t';
  std::string start = startingWord ? "" : words.back();
  if (!startingWord) words.pop_back();
  std::vector<std::string> pool;
  if (words.empty()) {
    pool = sim::commandNames();
    // Of the two ending words, only quit is offered as a first word.
    pool.insert(pool.end(), {"help", "save-html", "quit"});
  } else {
    pool = sim::argumentWords(words, phone);
  }
  std::vector<std::string> matches;
  for (const auto& word : pool) {
    // rfind at position 0 tests for a prefix, and the pool's order is kept.
    if (word.rfind(start, 0) == 0) matches.push_back(word);
  }
  return matches;
}

namespace {

// Writes the page of the steps so far to `path` (save-html); says where, or why it could not.
void savePage(const sim::HtmlPage& page, const std::string& path, std::ostream& out) {
  sim::PageFile file;
  std::string error = file.open(path);
  // write runs only when open succeeded. Either error is printed and the session goes on.
  if (error.empty()) error = file.write(page.text());
  if (!error.empty()) {
    out << error << "\n";
    return;
  }
  out << "page of " << sim::countOf(page.stepCount(), "step", "steps") << " written to "
      << sim::displayText(path) << "\n";
}

}  // namespace

int runPrompt(sim::Phone& phone, LineSource& lines, std::ostream& out, bool live,
              sim::PageFile* pageFile) {
  sim::ScenarioRunner runner(phone, out, "input");
  // Every step is drawn as it runs, so that save-html can write the steps typed before it.
  sim::HtmlPage page("input");
  runner.setStepObserver(page.observer(phone));
  out << "Type commands (\"help\" lists them, \"help COMMAND\" shows one, \"quit\" ends). "
         "Start with: boot\n";
  std::size_t run = 0, failed = 0, notUnderstood = 0;
  // While the prompt waits on a live phone, what happens is printed as it happens.
  const char* prompt = "tarrow8> ";
  // runLive keeps running while the predicate holds, that is, while no input waits and no
  // interrupt was seen.
  auto untilTyping = [&] {
    runner.reportMeanwhile();  // starts from the screens as the last command left them
    platform::RunLoop::main().runLive([&] {
      // When something was reported on a terminal, the line is cleared first and the prompt is
      // printed again after.
      if (runner.reportMeanwhile(lines.showsPrompt() ? "\r\x1b[K" : "") && lines.showsPrompt())
        out << prompt << std::flush;
      return !inputWaiting() && !lines.interrupted();
    });
  };
  for (int number = 1;; ++number) {
    out.flush();
    auto line = lines.next(prompt, live ? std::function<void()>(untilTyping) : nullptr);
    if (!line) break;
    std::vector<std::string> words = wordsOf(*line);
    // Blank lines are skipped before remember, so they stay out of the history. They still advance
    // the line number that error messages cite.
    if (words.empty()) continue;
    lines.remember(*line);
    // quit and exit are remembered before the loop ends.
    if (words[0] == "quit" || words[0] == "exit") break;
    if (words[0] == "help") {
      printHelp(words, out);
      continue;
    }
    if (words[0] == "save-html") {
      if (words.size() == 2) {
        savePage(page, words[1], out);
      } else {
        out << "usage: save-html FILE\n";
      }
      continue;
    }
    std::vector<std::string> errors;
    auto command = sim::parseLine(*line, "input", number, errors, kListHint);
    for (const auto& e : errors) out << e << "\n";
    if (!command) {
      // A line that parsed to no command without any error is not counted.
      if (!errors.empty()) ++notUnderstood;
      continue;
    }
    ++run;
    if (!runner.run(*command)) ++failed;
    if (!out.flush()) break;  // nobody reads the transcript any more
  }
  out << "\nsession: " << sim::countOf(run, "command", "commands") << " run, "
      << (failed == 0 ? "all passed" : sim::withThousands(failed) + " failed");
  if (notUnderstood > 0)
    out << "; " << sim::countOf(notUnderstood, "line", "lines") << " not understood";
  out << "\n";
  if (pageFile) {
    std::string error = pageFile->write(page.text());
    if (!error.empty()) {
      std::cerr << "tarrow8-sim: " << error << "\n";
      // The page file is written after the summary, and a failure to write it returns 2 over any
      // failure count.
      return kExitPageNotWritten;
    }
  }
  return failed == 0 ? 0 : kExitFailed;
}

}  // namespace simulator
