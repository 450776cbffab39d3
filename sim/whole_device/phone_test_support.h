#pragma once
// A booted phone for whole-device tests of the extension, with readers for what the tests
// check: the extension's stores and flags, both screens, the log and what the phone played.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/nslog.h"
#include "platform/foundation/plist/plist_value.h"
#include "platform/objc/strong.h"
#include "platform/springboard/delivery_log.h"
#include "platform/springboard/springboard_host.h"
#include "platform/springboard/springboard_ui.h"
#include "sim/language/scenario.h"
#include "sim/phone/phone.h"
#include "sim/screens/screens.h"

namespace sim::testing {

using platform::plist::Value;
using platform::springboard::BulletinContents;

class PhoneTest : public ::testing::Test {
 protected:
  void SetUp() override { makePhone(); }
  void TearDown() override { phone_.reset(); }

  // A fresh phone with the extension installed and nothing launched.
  void makePhone() {
    phone_.reset();
    PhoneOptions options;
    options.extension = TARROW8_EXTENSION;
    phone_ = std::make_unique<Phone>(options);
    start_ = phone_->now();
  }

  // Writes the settings (enabled plus `settings`) and launches SpringBoard.
  void boot(const std::map<std::string, std::optional<Value>>& settings = {}) {
    std::map<std::string, std::optional<Value>> all = {{"enabled", Value(true)}};
    for (const auto& [key, value] : settings) all[key] = value;
    ASSERT_EQ(phone_->changeSettings(all, false), "");
    ASSERT_TRUE(phone_->boot());
  }
  // Changes settings as the pane does (with its notification).
  void settings(const std::map<std::string, std::optional<Value>>& changes) {
    ASSERT_EQ(phone_->changeSettings(changes), "");
  }

  // Publishes bulletin `id` of `app`, dated `minutes` after the phone's start (now when absent).
  void publish(const std::string& id, const std::string& app = "com.apple.MobileSMS",
               std::optional<double> minutes = std::nullopt, bool fullscreen = false) {
    BulletinContents c;
    c.bulletinID = id;
    c.sectionID = app;
    c.title = "title of " + id;
    c.date = minutes ? start_ + *minutes * 60 : phone_->now();
    c.fullscreen = fullscreen;
    ASSERT_EQ(phone_->publish(c), "");
  }
  // Unlocks, then locks again after a while, and lets the re-presenting run.
  void unlockAndLockAgain() {
    phone_->unlock();
    phone_->wait(1);
    phone_->lock();
    phone_->wait(0.25);
  }

  // Runs scenario lines; returns how many failed. The transcript collects in out_. Each line is
  // checked on its own, as at the prompt: the bulletins the tests publish from here are not in
  // the lines, so the whole-file checks do not apply.
  int run(const std::string& lines) {
    std::vector<Command> commands;
    std::vector<std::string> errors;
    std::istringstream in(lines);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      if (auto command = parseLine(line, "t", ++number, errors)) commands.push_back(*command);
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    ScenarioRunner runner(*phone_, out_, "t");
    return runner.runAll(commands);
  }

  // Forks `rounds` writers that run `writeForever` (given the round) until they are killed with
  // SIGKILL, each at another moment, and runs `check` on what each one left behind.
  static void killWritersAtManyMoments(int rounds, const std::function<void(int)>& writeForever,
                                       const std::function<void()>& check) {
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE(round);
      std::fflush(nullptr);
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        writeForever(round);
        std::_Exit(0);
      }
      ::usleep(static_cast<useconds_t>(200 + round * 97 % 3000));
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      check();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  // The IDs of a store of the extension, sorted.
  std::vector<std::string> store(const char* name) {
    std::vector<std::string> ids;
    auto state = phone_->extensionState();
    if (!state) return ids;
    for (const Value& v : state->find(name)->as<platform::plist::Array>())
      ids.push_back(v.as<std::string>());
    return ids;
  }
  std::vector<std::string> kept() { return store("keptItems"); }
  std::vector<std::string> removed() { return store("removedBulletinIDs"); }
  bool flag(const char* name) {
    auto state = phone_->extensionState();
    return state && state->find("flags")->find(name)->as<bool>();
  }
  std::vector<std::string> lockScreen() { return rowIDs(lockScreenShot()->rows); }
  std::vector<std::string> notificationCenter() { return rowIDs(notificationCenterShot()->rows); }

  // The extension's global named by its mangled symbol.
  platform::objc::Strong& global(const char* mangled) {
    auto* s = static_cast<platform::objc::Strong*>(phone_->extensionSymbol(mangled));
    EXPECT_NE(s, nullptr) << mangled;
    return *s;
  }
  platform::objc::Strong& keptItems() { return global("_ZN7tarrow89keptItemsE"); }
  platform::objc::Strong& removedIDs() { return global("_ZN7tarrow818removedBulletinIDsE"); }

  platform::springboard::SpringBoardUI& ui() {
    return *platform::springboard::SpringBoardUI::running();
  }
  // Runs `work` as SpringBoard (as a hook or an event of its own would), then what it made due.
  template <class Work>
  void asSpringBoard(Work work) {
    {
      platform::ProcessScope scope(platform::springboard::SpringBoardHost::shared().pid());
      platform::objc::AutoreleasePool pool;
      work();
    }
    phone_->wait(0);
  }

  // Lines logged since the phone was made.
  std::vector<std::string> logged() {
    std::vector<std::string> lines;
    for (const auto& e : platform::loggedLines()) lines.push_back(e.message);
    return lines;
  }
  // Whether the last delivery of `id` played lights and sound.
  std::optional<bool> played(const std::string& id) {
    const auto* d = platform::springboard::DeliveryLog::shared().lastDelivery(id);
    return d ? std::optional<bool>(d->played) : std::nullopt;
  }

  static std::vector<std::string> ids(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
  }

  std::unique_ptr<Phone> phone_;
  double start_ = 0;        // the device time the phone started at
  std::ostringstream out_;  // the transcript of the lines run()
};

}  // namespace sim::testing
