// tarrow8-sim -i on a pseudo-terminal, as a person types at it: Ctrl-C drops the line being
// typed and stops a live wait without ending the session, Tab completes arguments, Ctrl-D ends
// with the summary.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The simulator started on a pseudo-terminal.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& args) {
    winsize size{30, 200, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "dumb", 1);
      std::vector<char*> argv{const_cast<char*>(TARROW8_SIM)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TARROW8_SIM, argv.data());
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  void type(const std::string& keys) {
    for (char c : keys) {  // one key at a time, as typed
      ASSERT_EQ(::write(master_, &c, 1), 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Reads until `text` has been shown since the last wait; false after five seconds.
  bool waitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (screen_.find(text, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_.append(buffer, static_cast<std::size_t>(n));
    }
    seen_ = screen_.find(text, seen_) + text.size();
    return true;
  }
  // The exit status, once the program ended (-1 when a signal ended it).
  int exitStatus() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& screen() const { return screen_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
  std::size_t seen_ = 0;
};

TEST(TerminalPrompt, CtrlCDropsTheLineOrStopsALiveWaitAndNeverEndsTheSession) {
  Terminal t({"--extension", TARROW8_EXTENSION, "-i", "--live"});
  ASSERT_TRUE(t.waitFor("tarrow8> ")) << t.screen();
  t.type("lock");
  t.type("\x03");
  ASSERT_TRUE(t.waitFor("^C")) << t.screen();
  t.type("boot\r");
  ASSERT_TRUE(t.waitFor("SpringBoard launched (launch 1)")) << t.screen();
  EXPECT_EQ(t.screen().find("] lock"), std::string::npos) << "the dropped line did not run";
  t.type("wait 1h\r");
  ASSERT_TRUE(t.waitFor("] wait 1h")) << t.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.type("\x03");
  ASSERT_TRUE(t.waitFor("(interrupted)")) << t.screen();
  t.type("settings mirr\t");
  ASSERT_TRUE(t.waitFor("mirrorNotificationCenter="))
      << "Tab completes a settings key: " << t.screen();
  t.type("false\r");
  ASSERT_TRUE(t.waitFor("settings file rewritten")) << t.screen();
  t.type("quit\r");
  ASSERT_TRUE(t.waitFor("session: 3 commands run, all passed")) << t.screen();
  EXPECT_EQ(t.exitStatus(), 0) << t.screen();
}

TEST(TerminalPrompt, CtrlDEndsTheSessionWithItsSummary) {
  Terminal t({"--extension", TARROW8_EXTENSION, "-i"});
  ASSERT_TRUE(t.waitFor("tarrow8> ")) << t.screen();
  t.type("boot\r");
  ASSERT_TRUE(t.waitFor("SpringBoard launched")) << t.screen();
  ASSERT_TRUE(t.waitFor("tarrow8> ")) << t.screen();
  t.type("lokc\x03");  // Ctrl-C reaches the prompt as a signal: Ctrl-D comes once it has
  ASSERT_TRUE(t.waitFor("^C")) << t.screen();
  t.type("\x04");
  ASSERT_TRUE(t.waitFor("session: 1 command run, all passed")) << t.screen();
  EXPECT_EQ(t.screen().find("unknown command"), std::string::npos) << "the dropped line";
  EXPECT_EQ(t.exitStatus(), 0) << t.screen();
}

TEST(TerminalPrompt, CtrlDAsTheFirstKeyOfALiveWaitEndsTheSession) {
  Terminal t({"--extension", TARROW8_EXTENSION, "-i", "--live"});
  ASSERT_TRUE(t.waitFor("tarrow8> ")) << t.screen();
  t.type("boot\r");
  ASSERT_TRUE(t.waitFor("SpringBoard launched")) << t.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the prompt sits idle, live
  t.type("\x04");
  ASSERT_TRUE(t.waitFor("session: 1 command run, all passed")) << t.screen();
  EXPECT_EQ(t.exitStatus(), 0) << t.screen();
}

}  // namespace
