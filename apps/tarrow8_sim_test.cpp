// tarrow8-sim run as a user runs it: what it says and how it exits for scenario files it cannot
// use and options it does not know, that a signal leaves no temporary device root behind, and
// the page --html writes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;

// One run of the program: what it printed and how it ended.
struct Outcome {
  // Text the program wrote to standard output and standard error, appended by pump as it arrives.
  std::string out, err;
  int exitCode = -1;  // -1 when a signal ended it
  // The number of the signal that ended the program, left at 0 when it exited on its own.
  int signal = 0;
};

// A started program whose standard streams are pipes.
class Child {
 public:
  // Makes three pipes and forks. The child puts the pipe ends on descriptors 0, 1 and 2, points
  // TMPDIR at `tmpdir` and runs TARROW8_SIM with `args` after its own path. The parent keeps the
  // other ends. A failing pipe throws std::runtime_error before any fork.
  Child(const std::vector<std::string>& args, const fs::path& tmpdir) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      // After the dup2 calls the child closes every original pipe end. If it kept in[1] open, its
      // standard input would never reach end-of-file when the parent closes in_.
      dup2(in[0], 0), dup2(out[1], 1), dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      // Every temporary device root the program makes then lands in `tmpdir`, which is how the
      // tests count what is left behind.
      setenv("TMPDIR", tmpdir.c_str(), 1);
      // execv takes non-const char pointers but does not change the strings, so the const_cast is
      // only for the type.
      std::vector<char*> argv{const_cast<char*>(TARROW8_SIM)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TARROW8_SIM, argv.data());
      // Reached only when execv fails. _exit ends this forked copy at once, without running the
      // test process's exit handlers. 127 follows the shell's convention for a command that could
      // not run.
      _exit(127);
    }
    // The parent must close the child's ends. Otherwise out_ and err_ would never read
    // end-of-file, because a writer would still be open in this process.
    close(in[0]), close(out[1]), close(err[1]);
    in_ = in[1], out_ = out[0], err_ = err[0];
  }
  // Closes only the descriptors still open (-1 marks one as closed). It does not reap the child;
  // finish does that.
  ~Child() {
    for (int fd : {in_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  // Loops because ::write may take only part of the text. It gives up silently once a write
  // returns 0 or an error, for instance after the program has stopped reading.
  void write(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      ssize_t n = ::write(in_, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  // std::exchange marks in_ closed so the destructor does not close it twice. The program sees
  // end-of-file on standard input.
  void closeInput() { close(std::exchange(in_, -1)); }
  // Stops reading standard output: the program's next writes find the pipe closed.
  void closeOutput() { close(std::exchange(out_, -1)); }

  // Reads what the program prints until `text` appears on standard output or it closes it.
  bool readUntil(const std::string& text) {
    // Searches everything collected so far, so text printed before this call counts too. It
    // returns false after 5 seconds with nothing readable, or once both outputs are closed.
    while (outcome_.out.find(text) == std::string::npos) {
      if (!pump(5000)) return false;
    }
    return true;
  }
  // Waits for the end, collecting everything printed.
  Outcome finish() {
    while (out_ >= 0 || err_ >= 0) pump(-1);
    // Both pipes are drained before waitpid. A program blocked writing to a full pipe would
    // otherwise never end and waitpid would hang.
    int status = 0;
    waitpid(pid_, &status, 0);
    // Only one of these holds, so exitCode stays -1 for a signal and signal stays 0 for an exit.
    if (WIFEXITED(status)) outcome_.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome_.signal = WTERMSIG(status);
    return outcome_;
  }
  pid_t pid() const { return pid_; }

 private:
  // Reads from whichever output is ready; false once both are closed or nothing came in time.
  bool pump(int timeoutMs) {
    // poll ignores negative descriptors, so an output already closed (-1) takes no part. A timeout
    // of -1 waits without limit, and a timeout or poll error returns false.
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return false;
    std::string* into[2] = {&outcome_.out, &outcome_.err};
    int* fd[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
      // POLLHUP is checked as well as POLLIN. A pipe whose writer has closed reports only POLLHUP,
      // and the read of 0 bytes that follows is what closes it here.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      ssize_t n = read(*fd[i], buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // End-of-file or a read error closes this output and marks it -1, which ends the loop in
        // finish once both are closed.
        close(std::exchange(*fd[i], -1));
      }
    }
    return out_ >= 0 || err_ >= 0;
  }

  // -1 until the fork. In the child, fork returns 0, and that process never leaves the
  // constructor.
  pid_t pid_ = -1;
  // in_ is the write end of the program's standard input; out_ and err_ are the read ends of its
  // outputs. -1 means closed.
  int in_ = -1, out_ = -1, err_ = -1;
  Outcome outcome_;
};

// Each test gets its own folder under the system temporary directory, named by process id and test
// name. Its "tmp" subfolder is the TMPDIR given to every program the test starts.
class SimulatorProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tarrow8-program-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same process id and test name left, so leftInTmp
    // starts from zero.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "tmp");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Binary mode writes the bytes unchanged, including NUL bytes.
  fs::path file(const std::string& name, const std::string& contents) {
    std::ofstream(folder_ / name, std::ios::binary) << contents;
    return folder_ / name;
  }
  // Every run gets `--extension TARROW8_EXTENSION` in front of its arguments. The whole input is
  // written and standard input closed, so an -i session reaches end-of-file, and then finish
  // collects the result.
  Outcome run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--extension", TARROW8_EXTENSION});
    Child child(args, folder_ / "tmp");
    child.write(input);
    child.closeInput();
    return child.finish();
  }
  // What is left in the folder the program makes its temporary device roots in.
  std::size_t leftInTmp() {
    // Counts only the entries directly in the folder, by measuring from the iterator to the
    // default end iterator.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_ / "tmp"), {}));
  }

  fs::path folder_;
};

struct BadInputCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // expected in standard error
};

// Each unusable scenario must exit with 2, name its reason in one short message on standard error,
// and print no passing summary.
TEST_F(SimulatorProgramTest, ScenariosThatCannotRunAreRefusedWithTheReason) {
  fs::path comments = file("comments.scenario", "# nothing but a comment\n\n   \n");
  // The literal is split after "\x7f" because a hex escape would otherwise take the following
  // letters as more hex digits. The length 10 is given because the bytes include NULs, where a
  // plain char pointer would stop. 100000 more bytes follow.
  fs::path binary = file("binary.scenario", std::string("\x7f"
                                                        "ELF\x02\x01\x01\0\0\0",
                                                        10) +
                                                std::string(100000, '\x01'));
  // Never created, so reading it fails.
  fs::path missing = folder_ / "missing.scenario";
  const BadInputCase cases[] = {
      {"a directory", {folder_.string()}, ": Is a directory"},
      {"a missing file", {missing.string()}, "cannot read scenario file "},
      {"an empty device", {"/dev/null"}, "/dev/null holds no command"},
      {"only comments", {comments.string()}, "holds no command (only blank lines and comments)"},
      {"a binary file", {binary.string()}, "this looks like a binary file, not a scenario"},
  };
  for (const auto& c : cases) {
    Outcome o = run(c.args);
    EXPECT_EQ(o.exitCode, 2) << c.name;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.name << ": " << o.err;
    // Under 1000 bytes: one message, not a dump of the file's contents.
    EXPECT_LT(o.err.size(), 1000u) << c.name << ": one short message";
    EXPECT_EQ(o.out.find("all passed"), std::string::npos) << c.name;
  }
  // The missing file's message also carries the system's error text after the reason.
  EXPECT_NE(run({missing.string()}).err.find(": No such file or directory"), std::string::npos);
  EXPECT_EQ(leftInTmp(), 0u) << "nothing was set up for input that cannot run";
}

// Unknown long and short options, --locale without a value, two scenarios, -i with a scenario and
// an unknown locale must each exit with 2 and say something on standard error.
TEST_F(SimulatorProgramTest, EveryWrongOptionExitsWithTwo) {
  const std::vector<std::string> wrong[] = {
      {"--nosuch"},         {"-x"},
      {"--locale"},         {"a.scenario", "b.scenario"},
      {"-i", "a.scenario"}, {"--locale", "xx_NOWHERE", file("ok.scenario", "boot\n").string()},
  };
  for (const auto& args : wrong) {
    Outcome o = run(args);
    EXPECT_EQ(o.exitCode, 2) << ::testing::PrintToString(args) << o.err;
    EXPECT_FALSE(o.err.empty()) << ::testing::PrintToString(args);
  }
  Outcome help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The expected text includes the line break where the help wraps its sentence about exit code 2.
  EXPECT_NE(help.out.find("2 when the scenario or an\noption is wrong"), std::string::npos);
}

// The package file starts with an archive's opening line, but what follows is not a member header.
TEST_F(SimulatorProgramTest, AHostilePackageIsRefusedBeforeTheRunOrByTheInstallCommand) {
  fs::path hostile = file("hostile.deb", "!<arch>\nnot really an archive member header");
  // Given with --package, the package is refused before any command runs. The run exits with 2,
  // and the device root already made for it must be gone.
  Outcome o = run({"--package", hostile.string(), file("ok.scenario", "boot\n").string()});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("tarrow8-sim: package " + hostile.string() + " refused: "),
            std::string::npos)
      << o.err;
  EXPECT_EQ(leftInTmp(), 0u) << "the device root set up for it is gone";

  // In a scenario the command fails with the reason, and the phone keeps its own package.
  fs::path scenario = file("install.scenario", "boot\ninstall " + hostile.string() +
                                                   "\nexpect package net.vornel.tarrow8 installed"
                                                   "\nexpect extension Tarrow8 loaded\n");
  o = run({scenario.string()});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.out.find("install.scenario:2: package " + hostile.string() + " refused: "),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("ok: package net.vornel.tarrow8 installed"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("ok: extension Tarrow8 loaded"), std::string::npos) << o.out;

  Outcome help = run({"--help"});
  EXPECT_NE(help.out.find("`uninstall net.vornel.tarrow8`"), std::string::npos) << help.out;
}

// Start times are accepted with a space or a "T" separator and with or without seconds, from
// 1710-01-01 00:00 to 2283-12-31 23:59:59. A value outside that range or a 25th hour exits with 2,
// echoes the value on standard error and runs nothing.
TEST_F(SimulatorProgramTest, TheStartTakesBothFormsAndOnlyTimesTheClockHolds) {
  fs::path scenario = file("time.scenario", "show time\n");
  const std::pair<const char*, const char*> good[] = {
      {"2026-12-24 18:00", "device time 2026-12-24 18:00:00.000"},
      {"2026-12-24T18:00:30", "device time 2026-12-24 18:00:30.000"},
      {"1710-01-01 00:00", "device time 1710-01-01 00:00:00.000"},
  };
  for (const auto& [start, said] : good) {
    Outcome o = run({"--start", start, scenario.string()});
    EXPECT_EQ(o.exitCode, 0) << start << o.err;
    EXPECT_NE(o.out.find(said), std::string::npos) << start << o.out;
  }
  for (const char* start : {"2300-01-01 00:00", "1700-06-01T00:00", "2026-12-24 25:00"}) {
    Outcome o = run({"--start", start, scenario.string()});
    EXPECT_EQ(o.exitCode, 2) << start << o.out;
    EXPECT_NE(o.err.find(start), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("device time"), std::string::npos) << start << ": nothing ran";
  }
  EXPECT_NE(run({"--start", "2300-01-01 00:00", scenario.string()})
                .err.find("beyond what the device clock holds: give one from 1710-01-01 00:00 to "
                          "2283-12-31 23:59:59"),
            std::string::npos);
}

// The scenario's own locale, time zone and start apply when no option is given. --locale and
// --start on the command line override them, and setting the locale after boot is refused with
// exit 2.
TEST_F(SimulatorProgramTest, AScenarioSetsItsDeviceUpAndTheOptionsWin) {
  fs::path scenario = file("setup.scenario",
                           "locale de_DE\ntime-zone Europe/Berlin\nstart 2026-12-24T18:00\n"
                           "settings enabled=true\nboot\npublish m1 com.apple.MobileSMS "
                           "title=A\nshow lockscreen\nwait 1h30m\n");
  Outcome own = run({scenario.string()});
  EXPECT_EQ(own.exitCode, 0) << own.out << own.err;
  EXPECT_NE(own.out.find("    locale de_DE; device time"), std::string::npos) << own.out;
  EXPECT_NE(own.out.find("    start time 2026-12-24T18:00; device time 2026-12-24 18:00:00.000"),
            std::string::npos);
  EXPECT_NE(own.out.find("  18:00  [lights]"), std::string::npos) << "German time, no AM/PM";
  // "wait 1h30m" from the 18:00 start shows 19:30:00.000.
  EXPECT_NE(own.out.find("device time 2026-12-24 19:30:00.000"), std::string::npos);
  Outcome given = run({"--locale", "en_US", "--start", "2026-12-09T09:00", scenario.string()});
  EXPECT_EQ(given.exitCode, 0) << given.out << given.err;
  EXPECT_NE(given.out.find("    locale stays en_US: --locale on the command line wins"),
            std::string::npos)
      << given.out;
  // The command-line start of 09:00 keeps the scenario's time zone.
  EXPECT_NE(given.out.find("time zone Europe/Berlin; device time 2026-12-09 09:00:00.000"),
            std::string::npos)
      << "the start given is read in the scenario's time zone";
  EXPECT_NE(given.out.find("AM  [lights]"), std::string::npos);
  Outcome late = run({file("late.scenario", "boot\nlocale de_DE\n").string()});
  EXPECT_EQ(late.exitCode, 2);
  EXPECT_NE(late.err.find("late.scenario:2: locale sets the device up before SpringBoard "
                          "launches: move it before boot"),
            std::string::npos)
      << late.err;
}

// The first line holds control bytes, the second a 10-million-digit number, then 26,413 unknown
// commands: 1 + 1 + 26,413 = 26,415 errors. The expected "26,395 more" leaves 20 errors printed in
// full.
TEST_F(SimulatorProgramTest, BadLinesAreShownEscapedCutAndCounted) {
  std::string text = "jump\x1b]0;owned\x07\n";
  text += "wait " + std::string(10'000'000, '9') + "h\n";
  for (int i = 0; i < 26'413; ++i) text += "nosuch\n";
  Outcome o = run({file("bad.scenario", text).string()});
  EXPECT_EQ(o.exitCode, 2);
  // Control bytes must appear escaped as \x sequences, never raw.
  EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << "no escape sequence reaches the terminal";
  EXPECT_NE(o.err.find("bad.scenario:1: unknown command \"jump\\x1b]0;owned\\x07\""),
            std::string::npos);
  EXPECT_NE(o.err.find("is too long: the longest is 87840h"), std::string::npos);
  EXPECT_NE(o.err.find("… and 26,395 more errors\n"), std::string::npos);
  EXPECT_NE(o.err.find("tarrow8-sim: 26,415 errors; nothing was run"), std::string::npos);
  // Under 10,000 bytes: the long line is cut and most errors are only counted.
  EXPECT_LT(o.err.size(), 10'000u) << "not the 10 MB line, not every error";
}

TEST_F(SimulatorProgramTest, AByteOrderMarkIsNotPartOfTheFirstCommand) {
  // The literal is split after the byte order mark because "b" is a hex digit and would extend the
  // escape.
  Outcome o = run({file("bom.scenario",
                        "\xEF\xBB\xBF"
                        "boot\nexpect launches 1\n")
                       .string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("bom.scenario: 2 commands, all passed"), std::string::npos) << o.out;
  // --check reads the same file and counts the same 2 commands.
  Outcome check = run({"--check", (folder_ / "bom.scenario").string()});
  EXPECT_NE(check.out.find("2 commands, no errors"), std::string::npos) << check.out;
}

// For each signal, a session is started and the signal is sent only once the settings are written,
// when exactly one device root exists. The program must then end by that same signal, not by an
// exit code, and leave no root behind.
TEST_F(SimulatorProgramTest, EndingSignalsRemoveTheTemporaryDeviceRoot) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Child child({"--extension", TARROW8_EXTENSION, "-i"}, folder_ / "tmp");
    child.write("boot\nsettings enabled=true\n");
    ASSERT_TRUE(child.readUntil("settings file rewritten")) << strsignal(signal);
    ASSERT_EQ(leftInTmp(), 1u) << "the device root is in use";
    kill(child.pid(), signal);
    Outcome o = child.finish();
    EXPECT_EQ(o.signal, signal) << "ended by the signal, as the shell expects: " << o.err;
    EXPECT_EQ(leftInTmp(), 0u) << strsignal(signal);
  }
}

// A loopback port nothing listens on now.
int freePort() {
  // Binding to port 0 on loopback lets the system pick a free port. getsockname reads it back, and
  // closing the socket leaves the port unused.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  // ntohs turns the port from network byte order into a plain number.
  return ntohs(address.sin_port);
}

// --serve refuses a scenario, -i, --html, port 0 and an unknown locale, each with exit 2 and
// without announcing an address. A real server then keeps its port from a second one. A server
// bound elsewhere warns on standard error, and both end by SIGTERM with their device roots
// removed.
TEST_F(SimulatorProgramTest, ServingTakesItsPortAloneAndEndsWithoutLeavingTheDevice) {
  std::string port = std::to_string(freePort());
  const std::vector<std::string> wrong[] = {
      {"--serve", file("ok.scenario", "boot\n").string()},     {"--serve", "-i"},
      {"--serve", "--html", (folder_ / "page.html").string()}, {"--serve", "--port", "0"},
      {"--serve", "--locale", "xx_NOWHERE", "--port", port},
  };
  for (const auto& args : wrong) {
    Outcome o = run(args);
    EXPECT_EQ(o.exitCode, 2) << ::testing::PrintToString(args) << o.err;
    EXPECT_FALSE(o.err.empty()) << ::testing::PrintToString(args);
    EXPECT_EQ(o.out.find("Serving"), std::string::npos)
        << "no address of a phone that is not there";
  }
  EXPECT_EQ(leftInTmp(), 0u);

  Child served({"--extension", TARROW8_EXTENSION, "--serve", "--port", port}, folder_ / "tmp");
  ASSERT_TRUE(served.readUntil("Serving the live phone at http://127.0.0.1:" + port + "/"));
  // readUntil searches all output so far, so this finds the boot line even if it came out with the
  // address.
  ASSERT_TRUE(served.readUntil("] boot\n"));
  // A second server cannot share the port.
  Outcome second = run({"--serve", "--port", port});
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + port), std::string::npos) << second.err;
  // Served elsewhere than 127.0.0.1, it says so loudly.
  Child elsewhere({"--extension", TARROW8_EXTENSION, "--serve", "--bind", "127.0.0.2", "--port",
                   std::to_string(freePort())},
                  folder_ / "tmp");
  ASSERT_TRUE(elsewhere.readUntil("Serving the live phone at http://127.0.0.2:"));
  // Each server is stopped and then fully drained and reaped by finish before the folder is
  // counted.
  for (Child* child : {&served, &elsewhere}) {
    kill(child->pid(), SIGTERM);
    Outcome o = child->finish();
    EXPECT_EQ(o.signal, SIGTERM) << o.err;
    if (child == &elsewhere) EXPECT_NE(o.err.find("not only on this machine"), std::string::npos);
  }
  EXPECT_EQ(leftInTmp(), 0u) << "the device roots went with the servers";
}

TEST_F(SimulatorProgramTest, AClosedOutputPipeRemovesTheTemporaryDeviceRoot) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--html", (folder_ / "page.html").string()},
        std::vector<std::string>{"-i"}}) {
    // The lambda is called on the spot to build the argument list with --extension in front.
    Child child(
        [&] {
          std::vector<std::string> all{"--extension", TARROW8_EXTENSION};
          all.insert(all.end(), args.begin(), args.end());
          return all;
        }(),
        folder_ / "tmp");
    // The -i run needs commands before it names a device root; the --html run gets none before the
    // read.
    if (args[0] == "-i") child.write("boot\nsettings enabled=true\n");
    ASSERT_TRUE(child.readUntil("device root")) << args[0];
    child.closeOutput();  // as `| head -3` does once it has its lines
    // These commands make the program print again, into the pipe that is now closed.
    if (args[0] == "-i") child.write("lock\nunlock\nlock\n");
    child.closeInput();
    Outcome o = child.finish();
    EXPECT_EQ(o.signal, SIGPIPE) << args[0] << ": ended as a write to a closed pipe: " << o.err;
    EXPECT_EQ(leftInTmp(), 0u) << args[0];
  }
}

TEST_F(SimulatorProgramTest, ALivePromptPrintsWhatHappensWhileItWaits) {
  Child child({"--extension", TARROW8_EXTENSION, "-i", "--live"}, folder_ / "tmp");
  child.write("settings enabled=true\nboot\npublish m1 com.apple.MobileSMS title=A\nunlock\n");
  ASSERT_TRUE(child.readUntil("(meanwhile)\n    m1 shown silently on the lock screen\n"))
      << "the re-presenting 250 ms after the unlock, with no command typed";
  // quit and then end-of-file end the session; it must exit with 0.
  child.write("quit\n");
  child.closeInput();
  Outcome o = child.finish();
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("] (meanwhile)\n"), std::string::npos) << o.out;
}

// How many steps a page written by --html or save-html holds.
std::size_t stepsInPage(const fs::path& page) {
  // A file that cannot be opened leaves `html` empty, so it counts 0 steps.
  std::ifstream in(page);
  std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t steps = 0;
  // The search text stops short of the closing quote, so classes that begin with "step" but go on
  // also count. ++at moves past each match so it is not found again.
  for (std::size_t at = 0; (at = html.find("<li class=\"step", at)) != std::string::npos; ++at)
    ++steps;
  // rfind from position 0 is a starts-with test. A page that does not begin with the doctype
  // counts 0 steps, however many items it holds.
  return html.rfind("<!DOCTYPE html>", 0) == 0 ? steps : 0;
}

// The transcript without the line naming the temporary device root, which differs per run.
std::string withoutDeviceRoot(const std::string& out) {
  // Only the first occurrence is cut, from "device root " up to the newline, which stays. For
  // example, "a\nx device root /t/1\nb" becomes "a\nx \nb".
  std::size_t at = out.find("device root ");
  return at == std::string::npos ? out : out.substr(0, at) + out.substr(out.find('\n', at));
}

// A page path whose folder does not exist, or that is itself a folder, must exit with 2 before
// anything runs. Nothing goes to standard output, and no folder is created for it.
TEST_F(SimulatorProgramTest, APageThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  fs::path scenario = file("ok.scenario", "boot\nexpect launches 1\n");
  fs::create_directories(folder_ / "a folder");
  for (const fs::path& page : {folder_ / "missing" / "page.html", folder_ / "a folder"}) {
    Outcome o = run({"--html", page.string(), scenario.string()});
    EXPECT_EQ(o.exitCode, 2) << page;
    EXPECT_NE(o.err.find("tarrow8-sim: cannot write the page to " + page.string() + ": "),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("; nothing was run"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "") << "no phone was set up and no command ran";
  }
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_EQ(leftInTmp(), 0u);
}

TEST_F(SimulatorProgramTest, APageHoldsEveryStepAndChangesNothingInTheTranscript) {
  fs::path scenario = file("page.scenario",
                           "settings enabled=true\nboot\npublish m1 com.apple.MobileSMS title=A\n"
                           "swipe lockscreen m1\ntap T\nexpect sheet\n");
  Outcome plain = run({scenario.string()});
  Outcome paged = run({"--html", (folder_ / "page.html").string(), scenario.string()});
  // The scenario's last line, "expect sheet", fails, so the run exits with 1 with or without
  // --html.
  EXPECT_EQ(plain.exitCode, 1) << "the sheet is shown: the last line fails";
  EXPECT_EQ(paged.exitCode, plain.exitCode);
  EXPECT_EQ(withoutDeviceRoot(paged.out), withoutDeviceRoot(plain.out));
  // The scenario's 6 commands give 6 steps.
  EXPECT_EQ(stepsInPage(folder_ / "page.html"), 6u);
  EXPECT_NE(paged.err.find("page written to"), std::string::npos) << paged.err;
}

TEST_F(SimulatorProgramTest, ThePromptsPageHoldsTheSessionsSteps) {
  fs::path early = folder_ / "early.html", whole = folder_ / "whole.html";
  // Of the four lines typed, only boot counts when save-html writes its page. The page written at
  // the end holds boot and the expect line, so save-html and quit are not steps.
  Outcome o = run({"-i", "--html", whole.string()},
                  "boot\nsave-html " + early.string() + "\nexpect launches 1\nquit\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("page of 1 step written to " + early.string()), std::string::npos) << o.out;
  EXPECT_EQ(stepsInPage(early), 1u) << "the steps typed before save-html";
  EXPECT_EQ(stepsInPage(whole), 2u) << "--html: the whole session, at its end";
}

}  // namespace
