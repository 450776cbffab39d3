// The prompt on a phone: help, errors that point to it, completion, and the closing summary with
// its exit status.

#include "apps/prompt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

namespace simulator {
namespace {

// Lines given in advance, as if typed one after the other.
class ScriptedLines : public LineSource {
 public:
  explicit ScriptedLines(std::deque<std::string> lines) : lines_(std::move(lines)) {}
  // The prompt and untilTyping are ignored. The tests run with live false, so runPrompt passes no
  // untilTyping anyway.
  std::optional<std::string> next(const std::string&, const std::function<void()>&) override {
    // Running out of lines ends the prompt as the end of input does.
    if (lines_.empty()) return std::nullopt;
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
  }
  // Keeps what runPrompt passes to remember, so the tests can check the history.
  void remember(const std::string& line) override { remembered.push_back(line); }
  std::vector<std::string> remembered;

 private:
  std::deque<std::string> lines_;
};

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::PhoneOptions options;
    // TARROW8_EXTENSION is a build-time definition handed to the phone's options as the extension
    // to install.
    options.extension = TARROW8_EXTENSION;
    phone_ = std::make_unique<sim::Phone>(options);
  }
  // Runs the lines at the prompt; returns the exit status and keeps the transcript.
  int type(std::deque<std::string> lines) {
    ScriptedLines source(std::move(lines));
    // live is false, so no run loop waits between lines.
    int status = runPrompt(*phone_, source, out_, false);
    remembered_ = source.remembered;
    return status;
  }
  bool said(const std::string& text) const { return out_.str().find(text) != std::string::npos; }

  std::unique_ptr<sim::Phone> phone_;
  std::ostringstream out_;
  std::vector<std::string> remembered_;
};

TEST_F(PromptTest, TheSummaryCountsWhatRanAndTheStatusMatchesIt) {
  // The lines after quit never run. Three commands run (boot and both expects) and the second
  // expect fails. jump is the one line not understood, so the status is 1.
  EXPECT_EQ(type({"boot", "expect launches 1", "expect launches 2", "jump", "", "quit", "boot"}),
            1);
  EXPECT_TRUE(said("input:3: expected launches 2, but SpringBoard was launched once"));
  EXPECT_TRUE(said("input:4: unknown command \"jump\" (help lists them)")) << out_.str();
  EXPECT_TRUE(said("\nsession: 3 commands run, 1 failed; 1 line not understood\n")) << out_.str();
  EXPECT_FALSE(said("already running")) << "nothing runs after quit";
  EXPECT_EQ(remembered_, (std::vector<std::string>{"boot", "expect launches 1", "expect launches 2",
                                                   "jump", "quit"}))
      << "blank lines stay out of the history";
}

TEST_F(PromptTest, ASessionWhereEverythingHeldExitsWithZero) {
  EXPECT_EQ(type({"boot"}), 0);
  EXPECT_TRUE(said("\nsession: 1 command run, all passed\n")) << out_.str();
  // out_ is cleared so the second run's summary is checked on its own.
  out_.str("");
  EXPECT_EQ(type({}), 0);
  EXPECT_TRUE(said("\nsession: 0 commands run, all passed\n")) << out_.str();
}

TEST_F(PromptTest, HelpKnowsEveryWordAndMistypesGetTheClosestCommand) {
  // lokc is reported at input:5 because line numbers count every line, help lines included.
  type({"help quit", "help save-html", "help exit", "help hepl", "lokc", "show", "expect lockscren",
        "xyzzy"});
  EXPECT_TRUE(said("  quit\n    end the session with its summary")) << out_.str();
  EXPECT_TRUE(said("  save-html FILE\n    write the page of the steps run so far\n"));
  EXPECT_TRUE(said("  exit\n    end the session"));
  EXPECT_TRUE(said("no command \"hepl\" (did you mean `help help`? help lists them)"));
  EXPECT_TRUE(said("input:5: unknown command \"lokc\" (did you mean `lock`? help lists them)"));
  EXPECT_TRUE(said("input:6: missing argument; usage: show WHAT; show takes flags, stores,"));
  EXPECT_TRUE(said("unknown expectation \"lockscren\"; did you mean `expect lockscreen`?"));
  EXPECT_TRUE(said("input:8: unknown command \"xyzzy\" (help lists them)")) << "none is close";
}

TEST_F(PromptTest, ArgumentsCompleteFromWhatThePhoneHoldsAndShows) {
  // These lines run first, so the phone holds bulletins m1 and m2 and shows buttons for the
  // argument completions to read.
  type({"settings enabled=true", "boot", "publish m1 com.apple.MobileSMS title=A",
        "publish m2 com.apple.MobileSMS title=B", "swipe lockscreen m1", "tap T"});
  using Words = std::vector<std::string>;
  const std::pair<const char*, Words> cases[] = {
      {"withdraw ", {"m1", "m2"}},
      {"swipe nc m", {"m1", "m2"}},
      {"expect marker m", {"m1", "m2"}},
      {"tap \"Add", {"\"Add Reminder\""}},
      {"tap Can", {"Cancel"}},
      {"tap #", {"#0", "#1", "#2", "#3", "#4"}},
      {"publish m3 com.apple.Mobile", {"com.apple.MobileAddressBook", "com.apple.MobileSMS"}},
      {"settings mirror", {"mirrorNotificationCenter="}},
      {"show lo", {"log", "lockscreen"}},
      {"expect nc-", {"nc-shown"}},
      {"help sav", {"save-html"}},
  };
  // Each case checks the exact list and its order, and the line is shown on failure.
  for (const auto& [line, words] : cases)
    EXPECT_EQ(promptCompletions(line, phone_.get()), words) << line;
}

TEST_F(PromptTest, HelpListsTheCommandsOrShowsTheFormsOfOne) {
  type({"help", "help wait", "help nosuch"});
  EXPECT_TRUE(said("  respring  ")) << "the list of every command";
  EXPECT_TRUE(said("help COMMAND shows one command's forms"));
  EXPECT_TRUE(said("  wait DURATION\n    let time pass")) << out_.str();
  EXPECT_TRUE(said("no command \"nosuch\" (help lists them)"));
  EXPECT_TRUE(said("session: 0 commands run")) << "help is not a command of the phone";
}

TEST_F(PromptTest, SaveHtmlWritesThePageOfTheStepsSoFar) {
  // The process id in the name keeps concurrent test runs from sharing one file.
  std::string page = ::testing::TempDir() + "prompt-page-" + std::to_string(getpid()) + ".html";
  // The second save-html has no FILE and the third names a missing folder. Neither stops the
  // session, and neither counts as a command.
  type({"boot", "expect launches 1", "save-html " + page, "save-html", "save-html /nonexistent/p"});
  EXPECT_TRUE(said("page of 2 steps written to " + page)) << out_.str();
  EXPECT_TRUE(said("usage: save-html FILE\n"));
  EXPECT_TRUE(said("cannot write the page to /nonexistent/p: No such file or directory\n"));
  EXPECT_TRUE(said("session: 2 commands run, all passed")) << "save-html is not a command";
  std::ifstream in(page);
  std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  // The page saved after two commands holds step-2 but no step-3.
  EXPECT_NE(html.find("id=\"step-2\""), std::string::npos);
  EXPECT_EQ(html.find("id=\"step-3\""), std::string::npos);
  std::remove(page.c_str());
}

// Without a phone, arguments taken from a phone's contents complete to nothing, as the withdraw
// case shows.
TEST(PromptCompletion, CompletesCommandNamesAndTheirFixedWordsWithoutAPhone) {
  using Words = std::vector<std::string>;
  const std::pair<const char*, Words> cases[] = {
      {"res", {"respring"}},
      {"w", {"wake", "wait", "write-file", "writable", "withdraw"}},
      {"help e", {"echo", "expect", "exit"}},
      {"  unl", {"unlock"}},
      {"respring ", {}},
      {"show fl", {"flags"}},
      {"expect row saveForUnlock g", {"greyed"}},
      {"withdraw ", {}},
      {"qu", {"quit"}},
      {"sav", {"save-html"}},
      {"nosuch", {}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(promptCompletions(line), words) << line;
  // An empty line is a word start with no words before it, so the whole first-word pool is
  // returned.
  EXPECT_GT(promptCompletions("").size(), 10u) << "every command, at the start of a line";
}

}  // namespace
}  // namespace simulator
