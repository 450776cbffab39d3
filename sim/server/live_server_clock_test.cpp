// The clock of the live page switched between paused and live time on a running phone: what
// falls due in live time happens by itself and streams to the page, and the time that passed
// is recorded so that the saved session replays to the same transcript.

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
  auto refused = post("/api/clock", R"({"live": "soon"})");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  command("echo paused again");

  std::string saved = client().Get("/api/scenario")->body;
  EXPECT_NE(saved.find("\nlock\nexpect lockscreen\nwait 1s\n"), std::string::npos) << saved;
  int failures = -1;
  std::string replayed = replay(saved, failures);
  EXPECT_EQ(failures, 0) << replayed;
  std::string served = transcript_.str();
  EXPECT_EQ(served.substr(served.find("\n\n") + 2), replayed);
}

}  // namespace
}  // namespace sim::server
