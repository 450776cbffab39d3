#pragma once
// The HTTP server of the live page: the page's files from memory, the event stream, and the
// JSON requests that hand commands to the phone's session (docs/live-page.md). It answers only
// requests addressed to the address it serves, with bounded bodies and streams.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "sim/server/phone_session.h"

namespace httplib {
class Server;
}

namespace sim::server {

struct ServerOptions {
  std::string bind = "127.0.0.1";  // the address to listen on
  int port = 8008;                 // 0: any free port
  // The largest request body taken (bigger: 413).
  std::size_t maxBody = 1024 * 1024;
  // The most event streams open at once (more: 503); each holds one of the worker threads.
  std::size_t maxStreams = 8;
  // The threads that serve connections; connections beyond them wait to be accepted.
  std::size_t workers = 16;
  // How often an idle stream sends a comment, which is also how soon a closed one is noticed.
  int heartbeatMilliseconds = 1000;
};

class LiveServer {
 public:
  // A server for `session`; nothing listens before start().
  LiveServer(PhoneSession& session, ServerOptions options);
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  // Binds the address and starts serving on a thread of its own. Returns "" or why it could
  // not listen ("cannot listen on 127.0.0.1:8008: the address is in use or not this machine's").
  std::string start();
  // Stops listening and ends the open streams. Safe to call more than once.
  void stop();

  // The port it listens on (the one chosen when the options said 0).
  int port() const { return port_; }
  // "http://ADDRESS:PORT/", the address a browser opens.
  std::string address() const;
  // How many event streams are open now.
  std::size_t openStreams() const { return openStreams_.load(); }

 private:
  // Whether `host` (a Host header, or an Origin without its scheme) names this server.
  bool servedHost(const std::string& host) const;
  void addRoutes();

  PhoneSession& session_;
  ServerOptions options_;
  std::unique_ptr<httplib::Server> http_;
  std::thread listener_;
  std::atomic<bool> listenerEnded_{false};  // its loop has returned
  int port_ = 0;
  std::atomic<std::size_t> openStreams_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace sim::server
