// What the page uploads: a push payload, posted as the plain `publish` line it stands for, and
// a scenario file, checked with the very words the command line uses.

#include "sim/language/scenario_values.h"
#include "sim/server/live_server_fixture.h"
#include "sim/server/scenario_words.h"

namespace sim::server {
namespace {

// A payload becomes one self-contained `publish` line: it runs, it is recorded, and the saved
// session replays it to the same transcript without the file.
TEST_F(LiveServerTest, APayloadPostsThePublishLineItStandsFor) {
  Json upload = {{"id", "p1"},
                 {"app", "com.apple.MobileSMS"},
                 {"name", "push.apns"},
                 {"payload", R"({"aps": {"alert": {"title": "Anna", "subtitle": "Lunch",
                     "body": "At \"noon\"?\nOr one"}, "sound": {"name": "Tri-tone"}}})"}};
  auto posted = post("/api/publish-payload", upload.dump());
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 200) << posted->body;
  Json report = Json::parse(posted->body);
  EXPECT_EQ(
      report["line"],
      R"(publish p1 com.apple.MobileSMS title=Anna subtitle=Lunch message="At \"noon\"?\nOr one" sound=Tri-tone)");
  EXPECT_TRUE(report["ok"].get<bool>());
  EXPECT_TRUE(command("expect lockscreen p1")["ok"].get<bool>());

  // The form's own fields win over the payload's; an alert that is one string is the message.
  upload = {{"id", "p2"},
            {"app", "com.apple.mobilemail"},
            {"payload", R"({"aps": {"alert": "Weekly report", "sound": "default"}})"},
            {"title", "Work"},
            {"date", "2026-12-09T07:30"}};
  posted = post("/api/publish-payload", upload.dump());
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 200) << posted->body;
  std::string second = Json::parse(posted->body)["line"];
  EXPECT_EQ(second,
            "publish p2 com.apple.mobilemail title=Work message=\"Weekly report\" sound=default "
            "date=2026-12-09T07:30");
  EXPECT_TRUE(command("expect lockscreen p1 p2")["ok"].get<bool>());

  std::string saved = client().Get("/api/scenario")->body;
  EXPECT_NE(saved.find("\n" + report["line"].get<std::string>() + "\n"), std::string::npos);
  EXPECT_NE(saved.find("\n" + second + "\n"), std::string::npos);
  EXPECT_EQ(saved.find("payload="), std::string::npos);
  int failures = -1;
  std::string replayed = replay(saved, failures);
  EXPECT_EQ(failures, 0) << replayed;
  EXPECT_NE(replayed.find(report["printed"].get<std::string>()), std::string::npos) << replayed;
}

// A payload the reader refuses, a body over the bound or without its members: the reason,
// and the phone and its recording as they were.
TEST_F(LiveServerTest, ABadPayloadIsRefusedWithTheReadersReason) {
  auto upload = [](const std::string& payload) {
    return Json{
        {"id", "p1"}, {"app", "com.apple.MobileSMS"}, {"name", "push.apns"}, {"payload", payload}}
        .dump();
  };
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"malformed JSON", upload(R"({"aps": {"alert": )"), 400,
       "payload file push.apns is not JSON"},
      {"JSON that is not an object", upload("[1, 2]"), 400,
       "payload file push.apns has no \"aps\" dictionary"},
      {"a title that is a number", upload(R"({"aps": {"alert": {"title": 5}}})"), 400,
       "payload file push.apns aps.alert.title must be a string"},
      {"a sound that is a list", upload(R"({"aps": {"sound": ["a"]}})"), 400,
       "payload file push.apns aps.sound must be a string"},
      {"a payload over the bound",
       upload(R"({"aps": {"alert": ")" + std::string(5000, 'x') + R"("}})"), 413,
       "the request is larger than this server takes (4096 bytes)"},
      {"no payload", R"({"id": "p1", "app": "com.apple.MobileSMS"})", 400,
       "the body has no \"payload\""},
      {"a date the language refuses",
       Json{{"id", "p1"},
            {"app", "com.apple.MobileSMS"},
            {"payload", R"({"aps": {}})"},
            {"date", "soon"}}
           .dump(),
       400, "live:5: bad date \"soon\": write YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS"},
  };
  command("echo the phone has booted");
  std::string before = client().Get("/api/scenario")->body;
  for (const Case& c : cases) {
    auto res = post("/api/publish-payload", c.body);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
    EXPECT_EQ(Json::parse(res->body)["error"], c.error) << c.what;
  }
  EXPECT_EQ(client().Get("/api/scenario")->body, before);
  EXPECT_TRUE(command("expect lockscreen")["ok"].get<bool>());
}

// An opened scenario is refused with the lines and the closing reason the command line prints
// for the same file (apps/tarrow8_sim_test.cpp pins those).
TEST_F(LiveServerTest, AnUploadedScenarioIsCheckedAsTheCommandLineChecksIt) {
  struct Case {
    const char* what;
    std::string name, text;
    Json errors;
    std::string error;
  };
  const Case cases[] = {
      {"a binary file",
       "a.png",

       // as the page sends it: the file's bytes read as UTF-8
       std::string("\xEF\xBF\xBDPNG\r\n\x1a\n\0\0\0\rIHDR", 18),
       {"a.png: this looks like a binary file, not a scenario (a scenario is text, one command "
        "per line)"},
       "1 error; nothing was run"},
      {"an unknown command",
       "bad.scenario",
       "boot\njump\n",
       {"bad.scenario:2: unknown command \"jump\" (tarrow8-sim --commands lists them)"},
       "1 error; nothing was run"},
      {"only comments", "notes.scenario", "# boot\n\n", Json::array(),
       "notes.scenario holds no command (only blank lines and comments); nothing to run"},
  };
  for (const Case& c : cases) {
    auto res = post("/api/scenario/check", Json{{"name", c.name}, {"text", c.text}}.dump());
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 400) << c.what;
    Json answer = Json::parse(res->body);
    EXPECT_EQ(answer["errors"], c.errors) << c.what;
    EXPECT_EQ(answer["error"], c.error) << c.what;
  }
}

// The words the server writes into lines read back, through the parser's own splitting, as
// the very text they were made from.
TEST(ScenarioWordTest, ReadsBackAsTheTextItWasMadeFrom) {
  const std::string texts[] = {"Anna",
                               "",
                               "two words",
                               "say \"hi\"",
                               "back\\slash",
                               "#1",
                               "line\nbreak",
                               "tab\there",
                               std::string("nul\0byte", 8),
                               "\x1b[31mred",
                               "Gr\xC3\xBC\xC3\x9F e"};
  for (const std::string& text : texts) {
    std::string error;
    auto words = splitWords("echo " + scenarioWord(text) + " # after", &error);
    ASSERT_TRUE(words) << error;
    ASSERT_EQ(words->size(), 2u) << scenarioWord(text);
    EXPECT_EQ((*words)[1].text, text) << scenarioWord(text);
  }
  EXPECT_EQ(scenarioWord("Tri-tone"), "Tri-tone");
}

}  // namespace
}  // namespace sim::server
