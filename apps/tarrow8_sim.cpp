// tarrow8-sim: a simulated phone running SpringBoard with the Tarrow8 extension, driven by a
// scenario file, the built-in tour, or commands typed at a prompt.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "apps/ending_signals.h"
#include "apps/line_editor.h"
#include "apps/live_serving.h"
#include "apps/prompt.h"
#include "platform/dispatch/run_loop.h"
#include "sim/language/scenario.h"
#include "sim/language/scenario_check.h"
#include "sim/language/scenario_source.h"
#include "sim/language/tour.h"
#include "sim/page/html_page.h"
#include "sim/phone/phone.h"

namespace {

using sim::countOf;
using sim::displayText;

// Exit statuses as the help text gives them: 1 when an expectation failed, 2 for bad input.
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

// Lines typed at a terminal, edited with libedit.
class EditedLines : public simulator::LineSource {
 public:
  // The completer captures the phone by reference, so completions read its current state. The
  // phone must outlive this object.
  explicit EditedLines(const sim::Phone& phone)
      : editor_("tarrow8-sim", [&phone](const std::string& beforeCursor) {
          return simulator::promptCompletions(beforeCursor, &phone);
        }) {}
  std::optional<std::string> next(const std::string& prompt,
                                  const std::function<void()>& untilTyping) override {
    return editor_.readLine(prompt, untilTyping);
  }
  void remember(const std::string& line) override { editor_.remember(line); }
  // Always true, because libedit keeps the prompt on the terminal's last line while it waits.
  bool showsPrompt() const override { return true; }
  bool interrupted() const override { return editor_.interrupted(); }
  // Not part of LineSource. It is called by the interrupt handler on the signal thread.
  void interrupt() { editor_.interrupt(); }

 private:
  simulator::LineEditor editor_;
};

// Lines read from standard input when it is not a terminal (no prompt is shown).
class PlainLines : public simulator::LineSource {
 public:
  std::optional<std::string> next(const std::string&,
                                  const std::function<void()>& untilTyping) override {
    // Even without a terminal, the wait for typing runs first, so a live phone reports while no
    // line is waiting.
    if (untilTyping) untilTyping();
    std::string line;
    // getline drops the newline. The end of input or a read error ends the prompt.
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  }
};

// The scenario to run: the file's text, standard input or the tour; nothing (after saying why
// on standard error) when the file cannot be read.
std::optional<std::string> scenarioText(const std::string& scenario) {
  // An empty scenario means no file was given, so the built-in tour runs.
  if (scenario.empty()) return sim::tourScenario();
  if (scenario == "-") {
    std::ostringstream in;
    in << std::cin.rdbuf();
    return in.str();
  }
  sim::ScenarioSource source = sim::readScenarioFile(scenario);
  // An empty text carries its reason in error. The empty optional is passed on, so main exits with
  // 2.
  if (!source.text) {
    std::cerr << "tarrow8-sim: cannot read scenario file " << displayText(scenario) << ": "
              << source.error << "\n";
  }
  return source.text;
}

// When standard output was closed early (`tarrow8-sim | head -3`), ends the program as a write
// to a closed pipe does, once the phone and its temporary root are gone; otherwise returns false.
bool endedByClosedOutput() {
  // Since SIGPIPE is ignored, a failed flush is how a closed standard output shows.
  if (std::cout.flush()) return false;
  // The default action is restored before raising, so SIGPIPE ends the process as an unhandled
  // write to a closed pipe would.
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is seen as a failed write, so that the device root is removed before the end.
  std::signal(SIGPIPE, SIG_IGN);
  simulator::catchEndingSignals();   // before any other thread starts
  std::ios::sync_with_stdio(false);  // lets the live prompt see lines std::cin has buffered
  CLI::App app{
      "tarrow8-sim: a simulated iOS 8 phone running SpringBoard with the Tarrow8 extension.\n\n"
      "It boots a phone whose package manager installed the Debian package of both deliverables\n"
      "(the extension loaded into SpringBoard, the pane into the Settings app) under a device\n"
      "root, and runs a scenario: one command per line that locks and unlocks the phone, posts\n"
      "notifications, swipes rows and taps the actions menu, sets reminders, lets time pass,\n"
      "changes settings in the Settings app's pane (or writes the file directly), shows what\n"
      "the screens and the extension's stores hold, and checks them with `expect` lines. Time\n"
      "is virtual: `wait 1h` is exact and instant. With no scenario the built-in tour runs.\n\n"
      "Examples:\n"
      "  tarrow8-sim                                  run the built-in tour\n"
      "  tarrow8-sim scenarios/settings_pane.scenario run a scenario file\n"
      "  tarrow8-sim -i --device-root ./phone         type commands; keep the files in ./phone\n"
      "  tarrow8-sim --html tour.html                 the tour as a page of the phone's screens\n"
      "  tarrow8-sim --serve                          the phone live in a browser, on 127.0.0.1\n"
      "  tarrow8-sim --time-zone Europe/Berlin --locale de_DE --start \"2026-12-24 18:00\" FILE\n"
      "  tarrow8-sim --package other.deb FILE         a phone with other.deb installed instead\n\n"
      "`uninstall net.vornel.tarrow8` in a scenario removes the package as the phone's package\n"
      "manager does (its settings file stays), and `install [FILE.deb]` installs it, or the\n"
      "phone's own package, again; SpringBoard then relaunches.\n"
      "At the prompt (-i) lines can be edited and recalled with the arrow keys, Tab completes\n"
      "commands and their arguments (bulletin IDs, settings keys, applications, the buttons on\n"
      "screen), \"help WORD\" shows any word's forms, and \"save-html FILE\" writes the steps\n"
      "so far as a page. A scenario may set the device up before boot (locale, time-zone,\n"
      "start); the options below win over those lines.\n"
      "--commands lists the scenario commands; docs/scenarios.md describes the language.\n"
      "Exit status: 0 when every expectation held, 1 when one failed, 2 when the scenario or an\n"
      "option is wrong.",
      "tarrow8-sim"};
  sim::PhoneOptions options;
  std::string scenario;
  bool typeCommands = false;
  bool checkOnly = false;
  bool listCommands = false;
  // A positional argument that stays empty when not given, which selects the tour.
  app.add_option("scenario", scenario, "Scenario file to run (\"-\" reads standard input)");
  app.add_flag("-i,--interactive", typeCommands, "Read commands from a prompt instead of a file");
  app.add_option(
      "--device-root", options.deviceRoot,
      "Folder for the device's files, kept between runs (default: a fresh temporary folder)");
  // The handles of these three options are kept so their counts can be read after parsing.
  auto* localeOption =
      app.add_option("--locale", options.locale,
                     "Device locale, e.g. en_US, de_DE (wins over a scenario's locale line)")
          ->capture_default_str();
  auto* timeZoneOption =
      app.add_option("--time-zone", options.timeZone,
                     "Device time zone, e.g. UTC, America/New_York (wins over a time-zone line)")
          ->capture_default_str();
  auto* startOption =
      app.add_option("--start", options.startTime,
                     "Device time at start, \"YYYY-MM-DD HH:MM[:SS]\" or YYYY-MM-DDTHH:MM[:SS], "
                     "from 1710 to 2283 (wins over a start line)")
          ->capture_default_str();
  app.add_option("--package", options.package,
                 "The Debian package the device's package manager installs on the phone (default: "
                 "Tarrow8_" TARROW8_VERSION "_" TARROW8_DEVICE_ARCHITECTURE
                 ".deb beside this program); a folder laid out as on the phone is copied instead");
  app.add_option("--extension", options.extension,
                 "A tweak library to install instead of the package's");
  app.add_flag(
      "--live", options.live,
      "Follow the wall clock: time passes by itself and `wait` really waits (ignores --start); "
      "with --serve the page starts in live time, running on from --start at the wall clock's "
      "pace");
  std::string htmlPath;
  app.add_option("--html", htmlPath,
                 "Also write the run as one HTML page: every step with the phone's screen after "
                 "it (opens at the first failure)");
  bool serve = false;
  sim::server::ServerOptions serverOptions;
  app.add_flag("--serve", serve,
               "Serve the phone as a live page to use with the mouse, and record the session as "
               "a scenario (docs/live-page.md)");
  app.add_option("--port", serverOptions.port, "The port --serve listens on")
      ->capture_default_str()
      ->check(CLI::Range(1, 65535));
  app.add_option("--bind", serverOptions.bind,
                 "The address --serve listens on (other than 127.0.0.1 the phone is open to "
                 "anyone who can reach it)")
      ->capture_default_str();
  app.add_flag("--check", checkOnly, "Only check the scenario for errors; run nothing");
  app.add_flag("--commands", listCommands, "List the scenario commands and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help exits 0; every wrong option exits 2, as the help says.
    return app.exit(e) == 0 ? 0 : kExitBadInput;
  }

  // capture_default_str only shows the defaults in help. The count tells a value actually given
  // from the default, so a scenario's locale, time-zone and start lines lose only to options the
  // user gave.
  options.localeGiven = localeOption->count() > 0;
  options.timeZoneGiven = timeZoneOption->count() > 0;
  options.startTimeGiven = startOption->count() > 0;

  if (listCommands) {
    std::cout << "Scenario commands:\n" << sim::scenarioCommandSummary();
    return 0;
  }
  // --serve is handled before any scenario is read, and the options that concern a scenario are
  // refused with it.
  if (serve) {
    if (typeCommands || !scenario.empty() || !htmlPath.empty() || checkOnly) {
      std::cerr << "tarrow8-sim: --serve takes no scenario, --interactive, --html or --check: the "
                   "page records its own session\n";
      return kExitBadInput;
    }
    return simulator::serveLivePage(options, serverOptions);
  }
  if (typeCommands && !scenario.empty()) {
    std::cerr << "tarrow8-sim: give a scenario file or --interactive, not both\n";
    return kExitBadInput;
  }

  // The name labels errors and the summary: "tour", "stdin" or the file's path.
  std::string name = scenario.empty() ? "tour" : scenario == "-" ? "stdin" : scenario;
  sim::ParsedScenario parsed;
  // Interactive sessions skip reading and checking here, because runPrompt parses their lines one
  // at a time.
  if (!typeCommands) {
    auto text = scenarioText(scenario);
    if (!text) return kExitBadInput;
    sim::ScenarioCheck checked = sim::checkScenarioText(*text, name);
    // A non-empty refusal means the scenario cannot run. Every error is printed before it.
    if (!checked.refusal.empty()) {
      for (const auto& e : checked.errors) std::cerr << e << "\n";
      std::cerr << "tarrow8-sim: " << checked.refusal << "\n";
      return kExitBadInput;
    }
    parsed = std::move(checked.parsed);
    // --check stops after a successful check, before any page is opened or phone is made.
    if (checkOnly) {
      std::cout << displayText(name) << ": "
                << countOf(parsed.commands.size(), "command", "commands") << ", no errors\n";
      return 0;
    }
  }

  // A page that cannot be written is known before anything runs.
  sim::PageFile pageFile;
  if (!htmlPath.empty()) {
    // Opening now reports a path that cannot be written before the phone boots. The page itself is
    // written at the end.
    std::string error = pageFile.open(htmlPath);
    if (!error.empty()) {
      std::cerr << "tarrow8-sim: " << error << "; nothing was run\n";
      return kExitBadInput;
    }
  }

  // Optional, so the phone can be made inside the held section and destroyed on purpose by
  // endPhone.
  std::optional<sim::Phone> phone;
  // The phone goes while ending signals wait: a signal meanwhile must not remove the device root
  // while the phone still writes into it.
  auto endPhone = [&phone] {
    simulator::EndingSignalsHeld held;
    phone.reset();
  };
  try {
    {
      // A signal from here on removes a temporary device root before it ends the program.
      simulator::EndingSignalsHeld held;
      // Making the phone and registering its root's removal happen under one hold, so a signal
      // between them cannot end the program with the root left behind.
      phone.emplace(options);
      // Only a temporary root is removed. A root given with --device-root is kept between runs.
      if (options.deviceRoot.empty()) {
        simulator::onEndingSignal([root = phone->root()] {
          std::error_code ignored;
          std::filesystem::remove_all(root, ignored);
        });
      }
    }
    // Log and crash messages go into the transcript on standard output, indented and passed
    // through displayText.
    phone->setLogListener([](const std::string& process, const std::string& message) {
      std::cout << "    log   " << process << ": " << displayText(message, sim::kMaxShownLogBytes)
                << "\n";
    });
    phone->setCrashListener([](const std::string& process, const std::string& what) {
      std::cout << "    crash " << process << ": " << displayText(what) << "\n";
    });
    std::cout << "Tarrow8 simulator: locale " << options.locale << ", time zone "
              << options.timeZone << ", device time " << phone->localTime() << "\n"
              << "device root " << phone->root().string() << "\n\n";
    sim::PageFile* page = htmlPath.empty() ? nullptr : &pageFile;
    if (typeCommands) {
      int status = 0;
      // Line editing needs both standard input and output to be terminals, as LineEditor requires.
      // Otherwise lines are read plainly.
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        EditedLines lines(*phone);
        // Ctrl-C drops the line being typed or stops a live wait; it never ends the session.
        simulator::setInterruptHandler([&lines] {
          lines.interrupt();
          // stopWaiting ends a live wait on the main run loop, so untilTyping returns and the
          // prompt sees the interrupt.
          platform::RunLoop::main().stopWaiting();
        });
        status = simulator::runPrompt(*phone, lines, std::cout, options.live, page);
        // Cleared before lines is destroyed, since the handler refers to it. SIGINT then ends the
        // program again.
        simulator::setInterruptHandler(nullptr);
      } else {
        PlainLines lines;
        status = simulator::runPrompt(*phone, lines, std::cout, options.live, page);
      }
      endPhone();
      // The phone is gone before the output is checked. A closed output overrides the session's
      // status: SIGPIPE ends the process, or 1 is returned if the raise comes back.
      return endedByClosedOutput() ? kExitFailed : status;
    }
    sim::ScenarioRunner runner(*phone, std::cout, name);
    sim::HtmlPage html(name);
    // Steps are drawn into the page only when --html was given.
    if (page) runner.setStepObserver(html.observer(*phone));
    // runAll returns the number of failed commands.
    int failures = runner.runAll(parsed.commands);
    if (!std::cout.flush()) {  // the transcript's reader went away: nothing more to say
      endPhone();
      // The stream is still failed, so this raises SIGPIPE. 1 is returned only if the raise comes
      // back.
      endedByClosedOutput();
      return kExitFailed;
    }
    std::cout << "\n"
              << displayText(name) << ": " << countOf(parsed.commands.size(), "command", "commands")
              << ", " << (failures == 0 ? "all passed" : sim::withThousands(failures) + " failed")
              << "\n";
    if (page) {
      // Flushed before the page is written, so the summary is out even when the write fails.
      std::cout.flush();
      std::string error = page->write(html.text());
      if (!error.empty()) {
        std::cerr << "tarrow8-sim: " << error << "\n";
        // A page that cannot be written returns 2, over any failure count.
        return kExitBadInput;
      }
      std::cerr << "tarrow8-sim: page written to " << displayText(htmlPath) << "\n";
    }
    endPhone();
    return failures == 0 ? 0 : kExitFailed;
  } catch (const std::exception& e) {
    // The phone, if it was made, goes under the hold before the error is printed. Any standard
    // exception from setup or the run exits with 2.
    endPhone();
    std::cerr << "tarrow8-sim: " << e.what() << "\n";
    return kExitBadInput;
  }
}
