#pragma once
// What the live server's tests share: a reader of the event stream that behaves as a browser
// tab, and a fixture with a booted session served on a free port of this machine.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "sim/language/scenario.h"
#include "sim/phone/shown_text.h"
#include "sim/server/live_server.h"

namespace sim::server {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A connection that asks for the event stream and reads it as it comes, the way a browser tab
// does; it can be dropped at any moment.
class StreamReader {
 public:
  // `host` is the Host header sent; empty: the served address.
  StreamReader(int port, const std::string& extraHeaders = "", std::string host = "") {
    if (host.empty()) host = "127.0.0.1:" + std::to_string(port);
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string request = "GET /events HTTP/1.1\r\nHost: " + host +
                          "\r\nAccept: text/event-stream\r\n" + extraHeaders + "\r\n";
    EXPECT_EQ(send(fd_, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  }
  ~StreamReader() { drop(); }

  // Reads until `text` has arrived (at or after offset `from` of what was received) or `limit`
  // passed; whether it arrived.
  bool waitFor(const std::string& text, std::chrono::milliseconds limit = 10s,
               std::size_t from = 0) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (received_.find(text, from) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || fd_ < 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[65536];
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void drop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  const std::string& received() const { return received_; }

 private:
  int fd_ = -1;
  std::string received_;
};

class LiveServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhoneOptions phone;
    phone.extension = TARROW8_EXTENSION;
    session_ = std::make_unique<PhoneSession>(phone, transcript_);
    ServerOptions options;
    options.port = 0;
    options.maxBody = 4096;
    options.maxStreams = 3;
    options.heartbeatMilliseconds = 50;
    server_ = std::make_unique<LiveServer>(*session_, options);
    ASSERT_EQ(server_->start(), "");
    phoneThread_ = std::thread([this] { runError_ = session_->run(); });
  }
  void TearDown() override {
    server_->stop();
    session_->stop();
    phoneThread_.join();
    EXPECT_EQ(runError_, "");
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_read_timeout(20, 0);
    return c;
  }
  // Posts `body` as JSON to `path` the way the page does.
  httplib::Result post(const std::string& path, const std::string& body,
                       httplib::Headers headers = {}) {
    headers.emplace("Origin", "http://" + host());
    return client().Post(path.c_str(), headers, body, "application/json");
  }
  Json command(const std::string& line, int status = 200) {
    auto res = post("/api/command", Json{{"line", line}}.dump());
    EXPECT_TRUE(res) << line;
    if (!res) return Json();
    EXPECT_EQ(res->status, status) << line << ": " << res->body;
    return Json::parse(res->body);
  }

  // Ends the live session (one phone at a time) and runs `text` on a fresh phone as
  // `tarrow8-sim FILE` does: the transcript, with how many commands failed in `failures`.
  std::string replay(const std::string& text, int& failures) {
    server_->stop();
    session_->stop();
    phoneThread_.join();
    phoneThread_ = std::thread([] {});
    ParsedScenario parsed = parseScenario(text, "session.scenario");
    EXPECT_EQ(parsed.errorCount, 0u) << (parsed.errors.empty() ? "" : parsed.errors.front());
    PhoneOptions options;
    options.extension = TARROW8_EXTENSION;
    Phone phone(options);
    std::ostringstream replayed;
    phone.setLogListener([&replayed](const std::string& process, const std::string& message) {
      replayed << "    log   " << process << ": " << displayText(message, kMaxShownLogBytes)
               << "\n";
    });
    ScenarioRunner runner(phone, replayed, "session.scenario");
    failures = runner.runAll(parsed.commands);
    return replayed.str();
  }

  std::ostringstream transcript_;
  std::unique_ptr<PhoneSession> session_;
  std::unique_ptr<LiveServer> server_;
  std::thread phoneThread_;
  std::string runError_;
};

}  // namespace sim::server
