// The live page's round trip: from a command's request to the last event it sends on the
// stream (the phone as the command left it), on a booted phone with 100 bulletins on the lock
// screen, with a tab following the stream. The counters give the median and the 99th
// percentile of the iterations; the goal is 20 ms and 50 ms.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "sim/server/live_server.h"
#include "sim/server/phone_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// A tab following the event stream over a plain connection.
class Tab {
 public:
  explicit Tab(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::string request =
        "GET /events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    send(fd_, request.data(), request.size(), 0);
  }
  ~Tab() { close(fd_); }
  // Reads until `text` came; false after 10 s without it.
  bool waitFor(const std::string& text) {
    auto end = Clock::now() + std::chrono::seconds(10);
    while (true) {
      std::size_t at = received_.find(text);
      if (at != std::string::npos) {
        received_.erase(0, at + text.size());
        return true;
      }
      if (Clock::now() > end) return false;
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[1 << 16];
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  std::string received_;
};

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// Argument 0: `wait 1s` (the phone redrawn with its 100 rows); 1: `unlock` and `lock` in turn
// (SpringBoard's lists change each time).
void BM_LivePageRoundTrip(benchmark::State& state) {
  sim::PhoneOptions phone;
  phone.extension = TARROW8_EXTENSION;
  std::ostringstream transcript;
  sim::server::PhoneSession session(phone, transcript);
  sim::server::ServerOptions options;
  options.port = 0;
  sim::server::LiveServer server(session, options);
  if (!server.start().empty()) return state.SkipWithError("the server cannot listen");
  std::thread phoneThread([&] { session.run(); });
  session.submit("settings enabled=true");
  for (int i = 0; i < 100; ++i) {
    session.submit("publish b" + std::to_string(i) + " com.apple.MobileSMS title=\"Message " +
                   std::to_string(i) + "\" message=\"A line of text for row " + std::to_string(i) +
                   "\"");
  }
  Tab tab(server.port());
  httplib::Client client("127.0.0.1", server.port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // as browsers do
  httplib::Headers headers = {{"Origin", "http://127.0.0.1:" + std::to_string(server.port())}};
  std::vector<double> milliseconds;
  bool locked = true;
  for (auto _ : state) {
    std::string line = state.range(0) == 0 ? "wait 1s" : locked ? "unlock" : "lock";
    locked = !locked;
    auto start = Clock::now();
    auto answer = client.Post("/api/command", headers, nlohmann::json{{"line", line}}.dump(),
                              "application/json");
    if (!answer || answer->status != 200) {
      state.SkipWithError("the command was refused");
      break;
    }
    auto event = nlohmann::json::parse(answer->body)["event"].get<std::uint64_t>();
    if (!tab.waitFor("id: " + std::to_string(event) + "\nevent: phone\n")) {
      state.SkipWithError("the phone event never came");
      break;
    }
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (!milliseconds.empty()) {
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
  }
  server.stop();
  session.stop();
  phoneThread.join();
}
BENCHMARK(BM_LivePageRoundTrip)
    ->ArgName("lock_unlock")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
