// The clock of the live page switched between paused and live time on a running phone: what
// falls due in live time happens by itself and streams to the page, and the time that passed
// is recorded so that the saved session replays to the same transcript.

#include <regex>

#include "sim/server/live_server_fixture.h"

namespace sim::server {
namespace {

TEST_F(LiveServerTest, LiveTimeIsRecordedAsWaitsThatReplay) {
  StreamReader tab(server_->port());
  command("settings enabled=true");
  command("publish m1 com.apple.MobileSMS title=Anna");
  command("unlock");
  command("lock");  // the kept bulletin comes back a quarter of a second later
  EXPECT_TRUE(command("expect lockscreen")["ok"].get<bool>());

  auto live = post("/api/clock", R"({"live": true})");
  ASSERT_TRUE(live);
  ASSERT_EQ(live->status, 200) << live->body;
  EXPECT_EQ(Json::parse(live->body)["live"], true);
  ASSERT_TRUE(tab.waitFor("\"live\":true"));
  // Nobody asks for it: the clock reaches the event and the page hears of it as a step.
  ASSERT_TRUE(tab.waitFor("\"command\":\"wait 1s\""));
  EXPECT_TRUE(command("expect lockscreen m1")["ok"].get<bool>());
  auto paused = post("/api/clock", R"({"live": false})");
  ASSERT_TRUE(paused);
  EXPECT_EQ(Json::parse(paused->body)["live"], false);

  // A second before the minute turns, live again: the status bar's minute turns by itself; then
  // the time that passed since is recorded when the clock is paused.
  command("wait 58s");
  std::size_t seen = tab.received().size();
  ASSERT_EQ(post("/api/clock", R"({"live": true})")->status, 200);
  ASSERT_TRUE(tab.waitFor("\"command\":\"wait 1s\"", 10s, seen));
  std::this_thread::sleep_for(2500ms);
  ASSERT_EQ(post("/api/clock", R"({"live": false})")->status, 200);
  auto refused = post("/api/clock", R"({"live": "soon"})");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  command("echo paused again");

  std::string saved = client().Get("/api/scenario")->body;
  EXPECT_NE(saved.find("\nlock\nexpect lockscreen\nwait 1s\n"), std::string::npos) << saved;
  // Live for a little over two seconds after the minute's wait of one: whole seconds, at
  // least two, however slow this machine is.
  std::smatch rest;
  ASSERT_TRUE(
      std::regex_search(saved, rest, std::regex("\nwait 58s\nwait 1s\nwait ([0-9]+)s\necho")))
      << saved;
  EXPECT_GE(std::stoi(rest[1]), 2) << saved;
  int failures = -1;
  std::string replayed = replay(saved, failures);
  EXPECT_EQ(failures, 0) << replayed;
  std::string served = transcript_.str();
  EXPECT_EQ(served.substr(served.find("\n\n") + 2), replayed);
}

// A banner goes by itself in live time: the clock steps to its end, so every tab redraws the
// screen without it rather than at the next minute.
TEST_F(LiveServerTest, LiveTimeTakesTheBannerAwayWhenItsTimeIsUp) {
  StreamReader tab(server_->port());
  command("settings enabled=true");
  command("unlock");
  command("wait 10s");  // past the extension's own timers of its first seconds
  command("publish m1 com.apple.MobileSMS title=Anna");
  std::size_t seen = tab.received().size();
  ASSERT_EQ(post("/api/clock", R"({"live": true})")->status, 200);
  ASSERT_TRUE(tab.waitFor("device time 2026-12-09 08:00:15.000", 10s, seen));
  ASSERT_EQ(post("/api/clock", R"({"live": false})")->status, 200);
  std::string received = tab.received().substr(seen);
  EXPECT_EQ(received.substr(received.find("08:00:15.000")).find("class=\\\"banner"),
            std::string::npos)
      << "the screen after the step has no banner";
}

// A new phone that waits for an opened scenario's `boot` keeps still in live time: its setup
// lines come first, with no wait recorded before them however long the page takes.
TEST_F(LiveServerTest, LiveTimeWaitsForTheBoot) {
  ASSERT_EQ(post("/api/clock", R"({"live": true})")->status, 200);
  ASSERT_EQ(post("/api/phone", R"({"boot": false})")->status, 200);
  std::this_thread::sleep_for(1200ms);
  EXPECT_TRUE(command("device pad")["ok"].get<bool>());
  EXPECT_TRUE(command("boot")["ok"].get<bool>());
  std::string saved = client().Get("/api/scenario")->body;
  EXPECT_EQ(saved.substr(saved.find("\n# Replay")),
            "\n# Replay it with: tarrow8-sim FILE\ndevice pad\nboot\n");
}

}  // namespace
}  // namespace sim::server
