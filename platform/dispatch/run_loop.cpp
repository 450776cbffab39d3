/*
 * Runs the device's event queue: events sit in a map ordered by due time and then id, beside a map
 * from id to due time that lets cancel rebuild an event's key. Every removal keeps the two maps in
 * step and destroys the removed work only after both are updated, because releasing captures may
 * queue or cancel events. Each event runs as its owner inside an autorelease pool, and an escaping
 * NSException crashes that owner. runUntil moves a virtual clock from due time to due time, but
 * sleeps on a wall clock in short naps.
 */
#include "platform/dispatch/run_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "platform/objc/object.h"

namespace platform {
namespace {

// Default crash handler; both setCrashHandler with an empty function and reset() return to it.
void printCrash(ProcessId pid, const NSException& exception) {
  std::fprintf(stderr,
               "*** Terminating process %d (%s) due to uncaught exception '%s', reason: '%s'\n",
               pid, processName(pid).c_str(), exception.name().c_str(), exception.reason().c_str());
}

DeviceClock& clock() {
  return DeviceClock::shared();
}

// Sleeps the host thread until the wall-clock device time `t` (no-op when it has passed).
}  // namespace

RunLoop& RunLoop::main() {
  // Never destroyed: events may hold objects whose release must not outlive the runtime.
  static RunLoop* loop = new RunLoop();
  return *loop;
}

RunLoop::RunLoop() : crashHandler_(printCrash) {
  onProcessExit([this](ProcessId pid) { dropProcess(pid); });
}

EventId RunLoop::post(DeviceTime due, std::function<void()> work) {
  return postFor(currentProcess(), due, std::move(work));
}

// Ids start at 1 and only grow, so 0 can mean a refused post; two events posted for the same due
// time as ids 5 and 6 run 5 first.
EventId RunLoop::postFor(ProcessId owner, DeviceTime due, std::function<void()> work) {
  if (!isRunning(owner)) return 0;
  EventId id = nextId_++;
  queue_.emplace(Key{due, id}, Event{owner, std::move(work)});
  dueOf_.emplace(id, due);
  return id;
}

// Ids already run, cancelled or dropped, and 0, are absent from dueOf_ and give false.
bool RunLoop::cancel(EventId event) {
  auto due = dueOf_.find(event);
  if (due == dueOf_.end()) return false;
  auto it = queue_.find(Key{due->second, event});
  dueOf_.erase(due);
  // The work's captures are destroyed after the queue is consistent again: releasing them may
  // queue or cancel events.
  Event dropped = std::move(it->second);
  queue_.erase(it);
  return true;
}

std::optional<RunLoop::Event> RunLoop::takeFirstDue(DeviceTime limit) {
  if (queue_.empty() || queue_.begin()->first.first > limit) return std::nullopt;
  auto it = queue_.begin();
  Event event = std::move(it->second);
  dueOf_.erase(it->first.second);
  queue_.erase(it);
  return event;
}

void RunLoop::runEvent(Event event) {
  if (!isRunning(event.owner)) return;
  try {
    ProcessScope scope(event.owner);
    objc::AutoreleasePool pool;
    event.work();
    // Captured objects are released inside the owner's pool, as the block's own storage is.
    event.work = nullptr;
  } catch (const NSException& exception) {
    crashHandler_(event.owner, exception);
    terminateProcess(event.owner);
  }
}

std::size_t RunLoop::runDue() {
  std::size_t ran = 0;
  // The clock and the queue are re-read on each turn, so events that a running event queues for a
  // time not after now also run in this call.
  while (auto event = takeFirstDue(clock().now())) {
    runEvent(std::move(*event));
    ++ran;
  }
  return ran;
}

bool RunLoop::sleepLive(DeviceTime t) {
  // Example: with t 50 ms ahead it naps 20, 20 and then 10 ms, checking for a stop before each
  // nap.
  constexpr DeviceTime kNap = 20'000'000;  // 20 ms: how soon a stop is seen
  for (DeviceTime wait; (wait = t - clock().now()) > 0;) {
    if (stopWaiting_) return false;
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(wait, kNap)));
  }
  return !stopWaiting_;
}

void RunLoop::runUntil(DeviceTime t) {
  stopWaiting_ = false;
  for (;;) {
    DeviceTime now = clock().now();
    // Taking the later of now and t makes a past t run only what is already due.
    DeviceTime limit = std::max(now, t);
    auto next = nextDue();
    if (!next || *next > limit) break;
    if (*next > now) {
      if (clock().isVirtual()) {
        clock().advanceTo(*next);
      } else {
        if (!sleepLive(*next)) break;
        // After a live sleep the loop starts over, re-reading the clock and the first due time.
        continue;
      }
    }
    if (auto event = takeFirstDue(clock().now())) runEvent(std::move(*event));
  }
  if (clock().isVirtual()) {
    if (clock().now() < t) clock().advanceTo(t);
  } else {
    // The final runDue picks up events that fell due during the last sleep, even when a stop
    // skipped it.
    if (!stopWaiting_) sleepLive(t);
    runDue();
  }
}

void RunLoop::runFor(double seconds) {
  runUntil(clock().now() + std::llround(seconds * kNanosPerSecond));
}

void RunLoop::runLive(const std::function<bool()>& keepGoing, std::chrono::milliseconds maxWait) {
  while (keepGoing()) {
    runDue();
    DeviceTime wait = std::chrono::duration_cast<std::chrono::nanoseconds>(maxWait).count();
    if (auto next = nextDue(); next && !clock().isVirtual()) {
      // The nap is cut to the gap before the next event, or to 0 when one is overdue; with a
      // virtual clock it is always the full maxWait.
      wait = std::clamp<DeviceTime>(*next - clock().now(), 0, wait);
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  }
}

std::optional<DeviceTime> RunLoop::nextDue() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->first.first;
}

void RunLoop::setCrashHandler(CrashHandler handler) {
  crashHandler_ = handler ? std::move(handler) : CrashHandler(printCrash);
}

void RunLoop::reset() {
  crashHandler_ = printCrash;
  // Releasing what dropped events captured may queue more; repeat until the loop stays empty.
  while (!queue_.empty()) {
    // Swapping moves every event into a local map destroyed at the end of each turn; work that its
    // destruction queues lands in the emptied queue_, and the loop goes round again.
    std::map<Key, Event> dropped;
    dropped.swap(queue_);
    dueOf_.clear();
  }
}

// The moved work is destroyed with the vector at return, after both maps agree again.
void RunLoop::dropProcess(ProcessId pid) {
  std::vector<Event> dropped;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->second.owner == pid) {
      dueOf_.erase(it->first.second);
      dropped.push_back(std::move(it->second));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
