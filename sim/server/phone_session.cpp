#include "sim/server/phone_session.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include "platform/dispatch/run_loop.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_locale.h"
#include "platform/foundation/installed_applications.h"
#include "platform/springboard/springboard_ui.h"
#include "platform/uikit/screen_stack.h"
#include "sim/language/scenario_source.h"
#include "sim/screens/screens.h"
#include "sim/server/protocol.h"
#include "sim/server/scenario_words.h"

namespace sim::server {
namespace {

// The name failure lines give the page's commands ("live:3: ...").
constexpr const char* kSessionName = "live";
constexpr const char* kListHint = "the page's command list names them";

// `word` as one word of a command line: as it is, or quoted when it has a space, a quote or a
// backslash in it, or is empty.
std::string quoted(const std::string& word) {
  bool plain = !word.empty() && word.find_first_of(" \t\"\\#") == std::string::npos;
  if (plain) return word;
  std::string text = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

std::string joined(const std::string& first, const std::vector<std::string>& words) {
  std::string line = first;
  for (const auto& word : words) line += " " + scenarioWord(word);
  return line;
}

// The lines a saved session starts with: what it is and how to replay it, with the options
// that differ from the program's defaults.
std::vector<std::string> headerFor(const PhoneOptions& options) {
  PhoneOptions defaults;
  std::string replay = "tarrow8-sim";
  if (options.locale != defaults.locale) replay += " --locale " + quoted(options.locale);
  if (options.timeZone != defaults.timeZone) replay += " --time-zone " + quoted(options.timeZone);
  if (options.startTime != defaults.startTime) replay += " --start " + quoted(options.startTime);
  return {"# A session recorded on the live page of tarrow8-sim --serve.",
          "# Replay it with: " + replay + " FILE"};
}

// Why a phone cannot be made with `wanted`, checked with the device's own readers while the
// phone made with `running` goes on (they are set back before returning); "" when it can.
std::string setupProblem(const PhoneOptions& wanted, const PhoneOptions& running) {
  std::string problem;
  if (!platform::setDeviceLocale(wanted.locale)) {
    problem =
        "unknown locale \"" + displayText(wanted.locale) + "\" (try en_US, de_DE, fr_FR, ja_JP)";
  } else if (!platform::setDeviceTimeZone(wanted.timeZone)) {
    problem = "unknown time zone \"" + displayText(wanted.timeZone) +
              "\" (use an Olson name such as UTC, Europe/Berlin, America/New_York)";
  } else if (!platform::parseDeviceDateTime(wanted.startTime)) {
    problem =
        "start time \"" + displayText(wanted.startTime) + "\" is not \"YYYY-MM-DD HH:MM[:SS]\"";
  }
  platform::setDeviceLocale(running.locale);
  platform::setDeviceTimeZone(running.timeZone);
  return problem;
}

}  // namespace

PhoneSession::PhoneSession(PhoneOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {
  // --live starts the session in live time; the clock itself stays the session's to run, from
  // the start time, so that what the page records replays.
  liveClock_ = options_.live;
  options_.live = false;
}

PhoneSession::~PhoneSession() {
  stop();
}

template <typename T>
std::optional<T> PhoneSession::onPhoneThread(std::function<T()> work) {
  auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
  std::future<T> result = task->get_future();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return std::nullopt;
    jobs_.push_back([task] { (*task)(); });
  }
  queued_.notify_one();
  try {
    return result.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the session ended before the work ran
  }
}

std::string PhoneSession::run() {
  std::string error = makePhone(options_, {"boot"});
  if (!error.empty()) {
    stop();
  }
  while (error.empty()) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      waitForWork(lock);
      if (stopping_) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Under live time, the time that passed comes first: the command runs when it was given.
    catchUpLiveClock();
    job();
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.clear();  // their waiters are told the session ended
  }
  events_.close();
  runner_.reset();
  phone_.reset();
  return error;
}

void PhoneSession::waitForWork(std::unique_lock<std::mutex>& lock) {
  using namespace std::chrono;
  constexpr platform::DeviceTime kMinute = 60 * platform::kNanosPerSecond;
  while (!stopping_ && jobs_.empty()) {
    if (!liveClock_ || !phone_ || !phone_->springBoardRunning()) {
      // A phone that waits for its `boot` (an opened scenario's own) keeps still: the lines
      // that set it up come before any time passes.
      queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      liveSince_ = std::chrono::steady_clock::now();
      return;
    }
    // The clock is given its time in steps: up to the next queued event, the next turn of the
    // minute (the status bar's) or the end of the banner shown, whichever comes first, once the
    // wall clock gets there.
    platform::DeviceTime now = platform::DeviceClock::shared().now();
    platform::DeviceTime minute = now / kMinute * kMinute;
    platform::DeviceTime target = (minute > now ? minute : minute + kMinute);
    if (auto due = platform::RunLoop::main().nextDue()) target = std::min(target, *due);
    if (auto* ui = platform::springboard::SpringBoardUI::running()) {
      if (auto banner = ui->shownBanner()) {
        auto gone = static_cast<platform::DeviceTime>(banner->until * platform::kNanosPerSecond);
        if (gone > now) target = std::min(target, gone);
      }
    }
    auto owed = duration_cast<nanoseconds>(steady_clock::now() - liveSince_).count();
    if (target <= now + owed) {
      // Whole seconds, rounded up so that what fell due has run when the wait ends.
      auto seconds = std::max<std::int64_t>(
          1, (target - now + platform::kNanosPerSecond - 1) / platform::kNanosPerSecond);
      lock.unlock();
      runLiveWait(seconds);
      lock.lock();
      continue;
    }
    queued_.wait_until(lock, liveSince_ + nanoseconds(target - now),
                       [&] { return stopping_ || !jobs_.empty() || !liveClock_; });
  }
}

void PhoneSession::catchUpLiveClock() {
  if (!liveClock_ || !phone_ || !phone_->springBoardRunning()) return;
  using namespace std::chrono;
  auto owed = duration_cast<milliseconds>(steady_clock::now() - liveSince_).count();
  auto seconds = (owed + 500) / 1000;
  if (seconds >= 1) runLiveWait(seconds);
}

void PhoneSession::runLiveWait(std::int64_t seconds) {
  liveSince_ += std::chrono::seconds(seconds);
  std::string duration;
  if (seconds >= 3600) duration += std::to_string(seconds / 3600) + "h";
  if (seconds % 3600 >= 60) duration += std::to_string(seconds % 3600 / 60) + "m";
  if (seconds % 60 > 0) duration += std::to_string(seconds % 60) + "s";
  runLine("wait " + duration);
}

std::string PhoneSession::phoneData() {
  Json data = phoneEvent(*phone_);
  data["live"] = liveClock_;
  return data.dump();
}

bool PhoneSession::setLiveClock(bool live) {
  auto done = onPhoneThread<bool>([this, live] {
    // The live time that passed before the switch was recorded as the job began.
    if (live && !liveClock_) liveSince_ = std::chrono::steady_clock::now();
    {
      std::lock_guard lock(mutex_);
      liveClock_ = live;
    }
    events_.refresh(phoneData());
    return true;
  });
  return done.has_value();
}

bool PhoneSession::liveClock() {
  std::lock_guard lock(mutex_);
  return liveClock_;
}

void PhoneSession::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
}

std::string PhoneSession::makePhone(const PhoneOptions& options,
                                    const std::vector<std::string>& setup) {
  runner_.reset();
  phone_.reset();  // one phone at a time: the device's processes are the process's own
  try {
    phone_ = std::make_unique<Phone>(options);
  } catch (const std::exception& e) {
    return e.what();
  }
  current_ = options;
  if (onNewPhone_) onNewPhone_(*phone_);
  phone_->setLogListener([this](const std::string& process, const std::string& message) {
    out_ << "    log   " << process << ": " << displayText(message, kMaxShownLogBytes) << "\n";
  });
  phone_->setCrashListener([this](const std::string& process, const std::string& what) {
    out_ << "    crash " << process << ": " << displayText(what) << "\n";
  });
  runner_ = std::make_unique<ScenarioRunner>(*phone_, out_, kSessionName);
  out_ << "Tarrow8 simulator: locale " << options.locale << ", time zone " << options.timeZone
       << ", device time " << phone_->localTime() << "\n"
       << "device root " << phone_->root().string() << "\n\n";
  out_.flush();
  {
    std::lock_guard lock(mutex_);
    header_ = headerFor(options);
    recorded_.clear();
  }
  liveSince_ = std::chrono::steady_clock::now();
  Json reset = {{"locale", options.locale},
                {"timeZone", options.timeZone},
                {"start", options.startTime},
                {"live", liveClock_}};
  events_.publish("reset", reset.dump(), phoneData());
  for (const std::string& line : setup) runLine(line);
  return "";
}

CommandReport PhoneSession::runLine(const std::string& line) {
  CommandReport report;
  std::size_t number;
  {
    std::lock_guard lock(mutex_);
    number = header_.size() + recorded_.size() + 1;
  }
  if (line.find_first_of("\r\n") != std::string::npos) {
    report.errors.push_back(std::string(kSessionName) + ":" + std::to_string(number) +
                            ": one command per line: the text holds a line break");
    return report;
  }
  auto command = parseLine(line, kSessionName, static_cast<int>(number), report.errors, kListHint);
  if (!command) {
    if (report.errors.empty())
      report.errors.push_back(std::string(kSessionName) + ":" + std::to_string(number) +
                              ": a blank line or a comment runs nothing");
    return report;
  }
  runner_->setStepObserver([&](const Step& step) {
    report.printed = step.printed;
    report.ok = step.ok;
    {
      // A command that failed is kept as a comment: the story stays whole, and the saved
      // scenario still replays to exit status 0.
      std::lock_guard lock(mutex_);
      recorded_.push_back(step.ok ? line : "# failed here: " + line);
    }
    report.event = events_.publish("step", stepEvent(step, line).dump(), phoneData());
  });
  runner_->run(*command);
  runner_->setStepObserver(nullptr);
  out_.flush();  // a terminal or a log shows the transcript as it happens
  report.ran = true;
  return report;
}

CommandReport PhoneSession::submit(const std::string& line) {
  auto report = onPhoneThread<CommandReport>([this, line] { return runLine(line); });
  if (report) return *report;
  CommandReport ended;
  ended.errors.push_back("the session has ended");
  return ended;
}

std::string PhoneSession::restart(const DeviceSetup& setup) {
  if (setup.device != "phone" && setup.device != "pad")
    return "the device is \"phone\" or \"pad\", not \"" + displayText(setup.device) + "\"";
  auto error = onPhoneThread<std::string>([this, setup] {
    PhoneOptions options = current_;
    if (!setup.locale.empty()) options.locale = setup.locale;
    if (!setup.timeZone.empty()) options.timeZone = setup.timeZone;
    if (!setup.startTime.empty()) options.startTime = setup.startTime;
    std::vector<std::string> lines;
    if (setup.device == "pad") lines.push_back("device pad");
    if (setup.boot) lines.push_back("boot");
    // Options the phone would refuse leave the running phone and its recording as they are.
    std::string error = setupProblem(options, current_);
    if (!error.empty()) return error;
    PhoneOptions previous = current_;
    error = makePhone(options, lines);
    if (!error.empty()) makePhone(previous, {"boot"});
    return error;
  });
  return error ? *error : "the session has ended";
}

std::string PhoneSession::scenario() {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& line : header_) text += line + "\n";
  for (const auto& line : recorded_) text += line + "\n";
  return text;
}

std::vector<std::string> PhoneSession::expectations() {
  auto lines = onPhoneThread<std::vector<std::string>>([this] {
    std::vector<std::string> found;
    if (!phone_->springBoardRunning()) {
      found.push_back("expect running false");
      return found;
    }
    found.push_back("expect launches " + std::to_string(phone_->launchCount()));
    if (auto lock = lockScreenShot(); lock && phone_->locked())
      found.push_back(joined("expect lockscreen", rowIDs(lock->rows)));
    if (auto center = notificationCenterShot())
      found.push_back(joined("expect nc", rowIDs(center->rows)));
    std::vector<std::string> kept;
    auto state = phone_->extensionState();
    if (state) {
      if (const auto* ids = state->find("keptItems")) {
        for (const auto& id : ids->as<platform::plist::Array>())
          if (id.is<std::string>()) kept.push_back(id.as<std::string>());
      }
      found.push_back(joined("expect kept", kept));
      if (const auto* dates = state->find("reminderDates")) {
        if (const auto* entries = dates->get<platform::plist::Dictionary>()) {
          for (const auto& [id, date] : *entries) {
            if (!date.is<platform::plist::Date>()) continue;
            found.push_back(
                "expect reminder " + scenarioWord(id) + " " +
                platform::formatDatePattern(date.as<platform::plist::Date>().secondsSince2001,
                                            "yyyy-MM-dd'T'HH:mm"));
          }
        }
      }
    }
    bool sheet = false, alert = false;
    for (const auto& layer : platform::uikit::screenStack()) {
      if (layer.kind == platform::uikit::ScreenLayerKind::Sheet && !sheet) {
        std::vector<std::string> titles;
        for (const auto& button : layer.buttons) titles.push_back(button.title);
        found.push_back(joined("expect sheet", titles));
        sheet = true;
      } else if (layer.kind == platform::uikit::ScreenLayerKind::Alert && !alert &&
                 !layer.title.empty()) {
        found.push_back(joined("expect alert", {layer.title}));
        alert = true;
      }
    }
    return found;
  });
  return lines ? *lines : std::vector<std::string>();
}

std::string PhoneSession::waitForNextEvent() {
  auto line = onPhoneThread<std::string>([] {
    auto due = platform::RunLoop::main().nextDue();
    if (!due) return std::string();
    platform::DeviceTime left =
        std::max<platform::DeviceTime>(*due - platform::DeviceClock::shared().now(), 0);
    // Whole milliseconds, rounded up so that the event is due when the wait ends.
    auto milliseconds = (left + 999'999) / 1'000'000;
    return "wait " + std::to_string(std::max<platform::DeviceTime>(milliseconds, 1)) + "ms";
  });
  return line ? *line : std::string();
}

std::vector<std::pair<std::string, std::string>> PhoneSession::applications() {
  using Listed = std::vector<std::pair<std::string, std::string>>;
  auto listed = onPhoneThread<Listed>([] {
    Listed apps;
    for (const auto& app : platform::installedApplications()) {
      if (!app.hidden) apps.emplace_back(app.bundleIdentifier, app.displayName);
    }
    return apps;
  });
  return listed ? *listed : Listed();
}

}  // namespace sim::server
