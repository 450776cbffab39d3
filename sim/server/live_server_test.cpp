// The live page's server over real connections: the road a page takes (load, follow the
// stream, run commands, save the session and replay it), and its answers to bad requests.

#include "sim/language/scenario.h"
#include "sim/server/event_stream.h"
#include "sim/server/live_server_fixture.h"

namespace sim::server {
namespace {

// The page loads, follows the phone, and every command it sends comes back on the stream of
// every open tab as the step it was and the phone it left.
TEST_F(LiveServerTest, CommandsRunOnThePhoneAndReachEveryTab) {
  auto page = client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<script src=\"/live.js\">"), std::string::npos);
  for (const char* file : {"/live.js", "/live.css", "/phone.css"}) {
    auto res = client().Get(file);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << file;
    EXPECT_GT(res->body.size(), 500u) << file;
  }
  EXPECT_EQ(client().Get("/nothing.js")->status, 404);

  StreamReader first(server_->port()), second(server_->port());
  // The session boots the phone itself: its first step.
  ASSERT_TRUE(first.waitFor("\"command\":\"boot\""));
  ASSERT_TRUE(first.waitFor("event: phone"));

  Json report = command("publish m1 com.apple.MobileSMS title=Anna message=\"Lunch at noon?\"");
  EXPECT_TRUE(report["ok"].get<bool>());
  EXPECT_NE(report["printed"].get<std::string>().find("publish m1"), std::string::npos);
  std::string id = "id: " + std::to_string(report["event"].get<std::uint64_t>()) + "\n";
  for (StreamReader* tab : {&first, &second}) {
    ASSERT_TRUE(tab->waitFor(id + "event: phone"));
    EXPECT_NE(tab->received().find("data-bulletin=\\\"m1\\\""), std::string::npos);
    EXPECT_NE(tab->received().find("Lunch at noon?"), std::string::npos);
  }

  // A failed expectation is a step that did not hold, not a refused request.
  report = command("expect lockscreen nobody");
  EXPECT_FALSE(report["ok"].get<bool>());
  EXPECT_NE(report["printed"].get<std::string>().find("live:"), std::string::npos);
  EXPECT_TRUE(command("expect lockscreen m1")["ok"].get<bool>());

  // The state the side panel shows comes with the phone.
  auto info = client().Get("/api/info");
  ASSERT_TRUE(info);
  Json applications = Json::parse(info->body)["applications"];
  EXPECT_NE(info->body.find("com.apple.MobileSMS"), std::string::npos);
  EXPECT_GT(applications.size(), 5u);
}

// A tab that comes back with the number of the last event it saw gets only what came after,
// then the phone as it is now.
TEST_F(LiveServerTest, AReconnectingTabCatchesUp) {
  Json seen = command("wait 1s");
  Json missed = command("publish m2 com.apple.MobileSMS title=Missed");
  StreamReader back(
      server_->port(),
      "Last-Event-ID: " + std::to_string(seen["event"].get<std::uint64_t>()) + "\r\n");
  ASSERT_TRUE(back.waitFor("event: phone"));
  EXPECT_EQ(back.received().find("\"command\":\"wait 1s\""), std::string::npos);
  EXPECT_EQ(back.received().find("\"command\":\"boot\""), std::string::npos);
  EXPECT_NE(back.received().find("\"command\":\"publish m2 com.apple.MobileSMS title=Missed\""),
            std::string::npos);
  EXPECT_NE(back.received().find("data-bulletin=\\\"m2\\\""), std::string::npos);
}

// Expect this adds the lines that hold now, and the saved session replays on a fresh phone
// with every step holding.
TEST_F(LiveServerTest, TheSavedSessionReplays) {
  command("settings enabled=true");
  command("publish e1 com.apple.mobilemail title=Work message=\"Weekly report\"");
  command("swipe lockscreen e1");
  command("tap T");
  command("tap \"Add Reminder\"");
  command("pick 2026-12-09T08:30");
  command("tap Add");
  command("tap Nowhere", 200);  // refused: kept in the file as a comment
  auto expected = post("/api/expect-this", "{}");
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->status, 200) << expected->body;
  Json lines = Json::parse(expected->body)["expectations"];
  std::string all;
  for (const Json& line : lines) {
    EXPECT_TRUE(line["ok"].get<bool>()) << line["line"];
    all += line["line"].get<std::string>() + "\n";
  }
  EXPECT_NE(all.find("expect lockscreen e1\n"), std::string::npos) << all;
  EXPECT_NE(all.find("expect kept e1\n"), std::string::npos) << all;
  EXPECT_NE(all.find("expect reminder e1 2026-12-09T08:30\n"), std::string::npos) << all;

  auto saved = client().Get("/api/scenario");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->get_header_value("Content-Disposition").find("session.scenario"),
            std::string::npos);
  std::string text = saved->body;
  EXPECT_NE(text.find("\nboot\n"), std::string::npos);
  EXPECT_NE(text.find("\n# failed here: tap Nowhere\n"), std::string::npos);
  EXPECT_NE(text.find("\nexpect reminder e1 2026-12-09T08:30\n"), std::string::npos);

  int failures = -1;
  std::string replayed = replay(text, failures);
  EXPECT_EQ(failures, 0) << replayed;
}

// Bad requests get a clear answer and change nothing; the phone goes on as before.
TEST_F(LiveServerTest, BadRequestsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string path;
    httplib::Headers headers;
    std::string body;
    std::string type;
    int status;
    std::string says;
  };
  std::string origin = "http://" + host();
  std::string huge = Json{{"line", "echo " + std::string(5000, 'x')}}.dump();
  std::vector<Case> cases = {
      {"a Host another name resolves here",
       "/api/command",
       {{"Host", "evil.example:80"}},
       R"({"line":"lock"})",
       "application/json",
       403,
       "answers requests for"},
      {"a page of another site",
       "/api/command",
       {{"Origin", "http://evil.example"}},
       R"({"line":"lock"})",
       "application/json",
       403,
       "evil.example"},
      {"the right host over another scheme",
       "/api/command",
       {{"Origin", "https://" + host()}},
       R"({"line":"lock"})",
       "application/json",
       403,
       "refused"},
      {"a body over the bound",
       "/api/command",
       {{"Origin", origin}},
       huge,
       "application/json",
       413,
       "larger than this server takes (4096 bytes)"},
      {"malformed JSON",
       "/api/command",
       {{"Origin", origin}},
       R"({"line": )",
       "application/json",
       400,
       "not JSON"},
      {"JSON that is not an object",
       "/api/command",
       {{"Origin", origin}},
       R"(["lock"])",
       "application/json",
       400,
       "not a JSON object"},
      {"no line",
       "/api/command",
       {{"Origin", origin}},
       R"({"command":"lock"})",
       "application/json",
       400,
       "no \\\"line\\\""},
      {"a line that is not a string",
       "/api/command",
       {{"Origin", origin}},
       R"({"line":3})",
       "application/json",
       400,
       "not a string"},
      {"not JSON at all",
       "/api/command",
       {{"Origin", origin}},
       "line=lock",
       "text/plain",
       415,
       "application/json"},
      {"an unknown command",
       "/api/command",
       {{"Origin", origin}},
       R"({"line":"lokc"})",
       "application/json",
       400,
       "unknown command \\\"lokc\\\""},
      {"a bad duration",
       "/api/command",
       {{"Origin", origin}},
       R"({"line":"wait forever"})",
       "application/json",
       400,
       "forever"},
      {"two lines",
       "/api/command",
       {{"Origin", origin}},
       R"({"line":"lock\nunlock"})",
       "application/json",
       400,
       "one command per line"},
      {"a comment",
       "/api/command",
       {{"Origin", origin}},
       R"({"line":"# lock"})",
       "application/json",
       400,
       "runs nothing"},
      {"an uploaded scenario with errors",
       "/api/scenario/check",
       {{"Origin", origin}},
       R"({"name":"mine.scenario","text":"boot\njump\nwait soon\n"})",
       "application/json",
       400,
       "mine.scenario:2: unknown command"},
      {"an uploaded scenario without commands",
       "/api/scenario/check",
       {{"Origin", origin}},
       R"({"name":"empty.scenario","text":"# nothing\n\n"})",
       "application/json",
       400,
       "holds no command"},
      {"an uploaded binary file",
       "/api/scenario/check",
       {{"Origin", origin}},
       R"({"name":"a.png","text":"\u0089PNG\u0000\u0000\u0001"})",
       "application/json",
       400,
       "a.png"},
      {"a device that is no device",
       "/api/phone",
       {{"Origin", origin}},
       R"({"device":"watch"})",
       "application/json",
       400,
       "\\\"phone\\\" or \\\"pad\\\""},
      {"a boot that is no yes or no",
       "/api/phone",
       {{"Origin", origin}},
       R"({"boot":"later"})",
       "application/json",
       400,
       "not true or false"},
      {"a time zone that is none",
       "/api/phone",
       {{"Origin", origin}},
       R"({"timeZone":"Mars/Olympus"})",
       "application/json",
       400,
       "Mars/Olympus"},
  };
  command("echo the phone has booted");
  std::string before = client().Get("/api/scenario")->body;
  for (const Case& c : cases) {
    auto res = client().Post(c.path.c_str(), c.headers, c.body, c.type.c_str());
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
    EXPECT_NE(res->body.find(c.says), std::string::npos) << c.what << ": " << res->body;
  }
  // Reading is refused to a rebinding name too.
  StreamReader rebound(server_->port(), "", "evil.example:" + std::to_string(server_->port()));
  EXPECT_TRUE(rebound.waitFor("\r\n\r\n", 5s));
  EXPECT_EQ(rebound.received().rfind("HTTP/1.1 403", 0), 0u) << rebound.received();
  EXPECT_EQ(rebound.received().find("event:"), std::string::npos);

  EXPECT_EQ(client().Get("/api/scenario")->body, before);
  EXPECT_TRUE(command("expect running true")["ok"].get<bool>());
  // A good upload lists its commands with their lines as written.
  auto good = post("/api/scenario/check",
                   R"({"name":"ok.scenario","text":"# a comment\r\nlock\n\nwait 2s\n"})");
  ASSERT_TRUE(good);
  ASSERT_EQ(good->status, 200) << good->body;
  EXPECT_EQ(Json::parse(good->body)["commands"],
            Json::parse(R"([{"line":2,"text":"lock"},{"line":4,"text":"wait 2s"}])"));
}

// A new phone from the page: set up as asked, its own recording, and booting left to an
// opened scenario when it says so.
TEST_F(LiveServerTest, ANewPhoneStartsTheRecordingAgain) {
  command("settings enabled=true");
  auto fresh = post("/api/phone", R"({"device":"pad","boot":false})");
  ASSERT_TRUE(fresh);
  ASSERT_EQ(fresh->status, 200) << fresh->body;
  EXPECT_TRUE(command("expect running false")["ok"].get<bool>());
  EXPECT_TRUE(command("boot")["ok"].get<bool>());
  std::string text = client().Get("/api/scenario")->body;
  EXPECT_EQ(text.substr(text.find("\ndevice pad\n")), "\ndevice pad\nexpect running false\nboot\n");
  EXPECT_EQ(text.find("settings enabled=true"), std::string::npos);
  StreamReader tab(server_->port());
  ASSERT_TRUE(tab.waitFor("event: phone"));
  // The old recording's command line is gone (a boot's hint may still name the command).
  EXPECT_EQ(tab.received().find("] settings enabled=true"), std::string::npos);
  EXPECT_NE(tab.received().find("event: reset"), std::string::npos);
  EXPECT_NE(tab.received().find("class=\\\"device pad\\\""), std::string::npos);
}

// "To the next event" waits exactly until what the phone has queued is due, and says so when
// nothing is.
TEST_F(LiveServerTest, TheClockGoesToTheNextEvent) {
  command("settings enabled=true");
  command("respring");  // the extension's grace period: five seconds
  EXPECT_FALSE(command("expect flag gracePeriodOver true")["ok"].get<bool>());
  auto next = post("/api/next-event", "{}");
  ASSERT_TRUE(next);
  ASSERT_EQ(next->status, 200) << next->body;
  EXPECT_EQ(Json::parse(next->body)["line"], "wait 5000ms");
  EXPECT_TRUE(command("expect flag gracePeriodOver true")["ok"].get<bool>());
  auto none = post("/api/next-event", "{}");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->status, 400);
  EXPECT_NE(none->body.find("nothing is due"), std::string::npos);
}

// A tab that goes away mid-stream frees its place at once; streams beyond the bound are
// refused until one closes.
TEST_F(LiveServerTest, StreamsAreBoundedAndDroppedOnesCostNothing) {
  {
    StreamReader a(server_->port()), b(server_->port()), c(server_->port());
    ASSERT_TRUE(a.waitFor("event: phone"));
    ASSERT_TRUE(b.waitFor("event: phone"));
    ASSERT_TRUE(c.waitFor("event: phone"));
    auto refused = client().Get("/events");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(refused->body.find("at most 3"), std::string::npos);
    // One drops in the middle of a stream while the phone goes on.
    a.drop();
    EXPECT_TRUE(command("wait 1s")["ok"].get<bool>());
    ASSERT_TRUE(b.waitFor("\"command\":\"wait 1s\""));
  }
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (server_->openStreams() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server_->openStreams(), 0u);
  StreamReader again(server_->port());
  EXPECT_TRUE(again.waitFor("\"command\":\"wait 1s\""));
  EXPECT_TRUE(command("expect running true")["ok"].get<bool>());
}

// The stream keeps the events of the phone that runs: a new phone starts it over, and a
// bounded history drops the oldest steps but never the phone as it is.
TEST(EventStreamTest, KeepsWhatAReaderNeedsToCatchUp) {
  EventStream stream(2);
  stream.publish("step", "1", "phone after 1");
  stream.publish("step", "2", "phone after 2");
  std::uint64_t third = stream.publish("step", "3", "phone after 3");
  auto all = stream.after(0, 0ms);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].data, "2");
  EXPECT_EQ(all[2].kind, "phone");
  EXPECT_EQ(all[2].data, "phone after 3");
  EXPECT_TRUE(stream.after(third, 0ms).empty());

  stream.publish("reset", "{}", "new phone");
  stream.publish("step", "boot", "booted");
  auto fresh = stream.after(1, 0ms);
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(fresh[0].kind, "reset");
  EXPECT_EQ(fresh[1].data, "boot");
  // A number from another server's stream starts the reader over.
  EXPECT_EQ(stream.after(99, 0ms).size(), 3u);
  EXPECT_EQ(serverSentEvent({7, "step", "a\nb"}), "id: 7\nevent: step\ndata: a\ndata: b\n\n");
  stream.close();
  EXPECT_TRUE(stream.after(0, 1s).empty());
}

}  // namespace
}  // namespace sim::server
