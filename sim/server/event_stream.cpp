#include "sim/server/event_stream.h"

namespace sim::server {

EventStream::EventStream(std::size_t keptEvents) : keptEvents_(keptEvents) {}

std::uint64_t EventStream::publish(const std::string& kind, std::string data, std::string phone) {
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = ++lastId_;
    if (kind == "reset") events_.clear();
    events_.push_back({id, kind, std::move(data)});
    while (events_.size() > keptEvents_) events_.pop_front();
    phone_ = {id, "phone", std::move(phone)};
  }
  changed_.notify_all();
  return id;
}

void EventStream::refresh(std::string phone) {
  {
    std::lock_guard lock(mutex_);
    phone_ = {++lastId_, "phone", std::move(phone)};
  }
  changed_.notify_all();
}

std::vector<StreamEvent> EventStream::after(std::uint64_t seen,
                                            std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return closed_ || lastId_ != seen; });
  std::vector<StreamEvent> found;
  if (closed_) return found;
  // A reader that saw a number this stream never gave (an older server) starts over.
  if (seen > lastId_) seen = 0;
  for (const StreamEvent& event : events_) {
    if (event.id > seen) found.push_back(event);
  }
  if (phone_.id > seen) found.push_back(phone_);
  return found;
}

std::uint64_t EventStream::lastId() const {
  std::lock_guard lock(mutex_);
  return lastId_;
}

void EventStream::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool EventStream::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::string serverSentEvent(const StreamEvent& event) {
  // The data is one line of JSON; a line break in it would end the field, so each line gets
  // its own "data:" field, which the browser joins back with line breaks.
  std::string text = "id: " + std::to_string(event.id) + "\nevent: " + event.kind + "\n";
  std::size_t start = 0;
  while (true) {
    std::size_t end = event.data.find('\n', start);
    text += "data: " + event.data.substr(start, end - start) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return text + "\n";
}

}  // namespace sim::server
