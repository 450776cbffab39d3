#pragma once
// The events the live page receives, in order and numbered: every step the phone ran (and the
// start of a new phone), and the phone as it is after the latest one. Readers on server threads
// wait for what is new; a reader that comes back with the number of the last event it saw gets
// everything after it, so a page that reconnects catches up.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace sim::server {

// One event as the stream sends it: its number, its kind ("step", "reset", "phone") and its
// data, one line of JSON.
struct StreamEvent {
  std::uint64_t id = 0;
  std::string kind;
  std::string data;
};

class EventStream {
 public:
  // Keeps the last `keptEvents` step events for readers that catch up.
  explicit EventStream(std::size_t keptEvents = 20000);

  // Adds an event of `kind` with `data` and makes `phone` the current phone event; both get
  // the next number, which is returned. A "reset" event forgets every event before it.
  std::uint64_t publish(const std::string& kind, std::string data, std::string phone);

  // Makes `phone` the current phone event, with the next number, without a step (a live
  // clock moved the phone on).
  void refresh(std::string phone);

  // The events after `seen`: the kept events numbered above it, then the current phone event
  // when it is newer than `seen`. Waits up to `timeout` for one; empty when none came or the
  // stream is closed.
  std::vector<StreamEvent> after(std::uint64_t seen, std::chrono::milliseconds timeout) const;

  // The number of the latest event (0 before the first).
  std::uint64_t lastId() const;
  // Wakes every reader and makes after() return nothing from now on.
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::size_t keptEvents_;
  std::deque<StreamEvent> events_;
  StreamEvent phone_;
  std::uint64_t lastId_ = 0;
  bool closed_ = false;
};

// `event` in the wire form of server-sent events: "id:", "event:" and "data:" lines and a
// blank line.
std::string serverSentEvent(const StreamEvent& event);

}  // namespace sim::server
