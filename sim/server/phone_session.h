#pragma once
// The phone of the live page and the thread it runs on. Server threads hand it commands of the
// scenario language and wait for their report; the phone's own thread parses each with the
// same parser as a file, runs it with the same runner, and publishes the step and the phone
// as it left it to the event stream. The session keeps every command it ran, so that it can be
// saved as a scenario that replays it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/language/scenario.h"
#include "sim/phone/phone.h"
#include "sim/server/event_stream.h"

namespace sim::server {

// What a command did, as its request is answered.
struct CommandReport {
  // False when the line was not run: it did not parse (errors say why) or the session ended.
  bool ran = false;
  bool ok = false;                  // it ran and held
  std::string printed;              // what the transcript printed for it
  std::vector<std::string> errors;  // why it was not run, "live:LINE: ..."
  std::uint64_t event = 0;          // the number of its step event
};

// How the phone is set up before it boots: the options a new phone gets from the page.
struct DeviceSetup {
  std::string device = "phone";  // "phone" or "pad"
  std::string locale;            // empty: as the session started
  std::string timeZone;
  std::string startTime;
  bool boot = true;  // false: the phone waits for a `boot` (an opened scenario's own)
};

class PhoneSession {
 public:
  // A session that will make its phones with `options`, printing the transcript to `out` as
  // well. Nothing runs before run().
  PhoneSession(PhoneOptions options, std::ostream& out);
  ~PhoneSession();
  PhoneSession(const PhoneSession&) = delete;
  PhoneSession& operator=(const PhoneSession&) = delete;

  // The stream the session publishes to; readers may use it from any thread.
  EventStream& events() { return events_; }
  // Called on the phone's thread with every phone the session makes, before it boots (the
  // program registers the removal of a temporary device root with it).
  void onNewPhone(std::function<void(const Phone&)> listener) { onNewPhone_ = std::move(listener); }

  // Makes the phone, boots it (the session's first command, `boot`) and then runs what server
  // threads hand it, one at a time, until stop(). Returns "" or why the phone could not be
  // made. Runs on the calling thread, which is the phone's from then on.
  std::string run();
  // Ends run() once the work it is doing is done; work queued after it is not run. Any thread.
  void stop();

  // Runs `line` on the phone and returns its report. Any thread but the phone's.
  CommandReport submit(const std::string& line);
  // A fresh phone set up as `setup` says, booted unless it says not; the recording starts again.
  // Returns "" or why it could not be made: options the phone refuses leave the old phone and its
  // recording as they are. Any thread but the phone's.
  std::string restart(const DeviceSetup& setup);
  // The session's commands as a scenario file that `tarrow8-sim FILE` replays. Any thread.
  std::string scenario();
  // The `expect` lines that hold for the phone right now. Any thread but the phone's.
  std::vector<std::string> expectations();
  // The `wait` line that takes the phone's clock to its next queued event ("wait 1500ms"),
  // or "" when nothing is queued. Any thread but the phone's.
  std::string waitForNextEvent();
  // Switches the phone's clock to live time (it runs on from where it stands, as fast as the
  // wall clock) or back to paused (it moves only with a `wait`). The live time that passed is
  // recorded as `wait` lines: one up to each event that falls due and each turn of the
  // minute, as they happen, and one for the rest before every command and before pausing,
  // rounded to whole seconds. Returns false when the session has ended. Any thread but the
  // phone's.
  bool setLiveClock(bool live);
  // Whether the clock is live now. Any thread.
  bool liveClock();
  // The applications installed on the phone, {bundle identifier, name}, for the page's lists.
  std::vector<std::pair<std::string, std::string>> applications();

 private:
  using Job = std::function<void()>;
  // Queues `work` for the phone's thread and waits for its result; nothing when the session
  // ended first.
  template <typename T>
  std::optional<T> onPhoneThread(std::function<T()> work);
  // Makes a phone with `options`, publishes a reset, and runs its setup lines. "" or an error.
  std::string makePhone(const PhoneOptions& options, const std::vector<std::string>& setup);
  // Parses and runs one line on the phone's thread, recording it.
  CommandReport runLine(const std::string& line);
  // Waits for work; under live time the phone's clock keeps running meanwhile.
  void waitForWork(std::unique_lock<std::mutex>& lock);
  // Under live time, runs (and records) the `wait` that gives the clock the wall time passed
  // since it last caught up, to the nearest second; nothing when that is under half a second.
  void catchUpLiveClock();
  // Runs and records `wait` for `seconds` of live time.
  void runLiveWait(std::int64_t seconds);
  // The phone event's data: the phone as phoneEvent() draws it, and whether the clock is live.
  std::string phoneData();

  PhoneOptions options_;
  std::ostream& out_;
  EventStream events_;
  std::function<void(const Phone&)> onNewPhone_;
  std::unique_ptr<Phone> phone_;
  std::unique_ptr<ScenarioRunner> runner_;
  PhoneOptions current_;  // the options of the phone that runs
  // Live time: whether the clock runs, and the wall moment up to which it has been given its
  // time (the phone's thread only; liveClock_ is also read under mutex_).
  bool liveClock_ = false;
  std::chrono::steady_clock::time_point liveSince_;

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::string> header_;    // the saved scenario's first lines: how to replay it
  std::vector<std::string> recorded_;  // one line for each command run, in order
};

}  // namespace sim::server
