// Keeping the stores across a respring, on a booted phone: off by default and then writing
// nothing; on, the kept notifications, the removed records and the reminders come back after a
// respring and after a crash, a reminder that fell due meanwhile rings once; one write per turn,
// never on the capture path; switching it off deletes the file; hostile saved files are set aside
// without harm; a writer killed at any moment leaves a whole file.

#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dispatch/dispatch.h"
#include "platform/foundation/device_root.h"
#include "platform/foundation/plist/plist_file.h"
#include "platform/objc/exception.h"
#include "platform/preferences/settings_app.h"
#include "platform/springboard/bulletin.h"
#include "platform/springboard/list_item.h"
#include "platform/springboard/lock_screen_list.h"
#include "sim/language/scenario.h"
#include "sim/whole_device/phone_test_support.h"
#include "sim/whole_device/saved_stores_corpus.h"

namespace sim::testing {
namespace {

namespace fs = std::filesystem;
namespace sb = platform::springboard;
namespace saved = sim::saved_stores;
using platform::objc::Strong;

constexpr const char* kUnreadableLine =
    "[Tarrow8] The saved notifications and reminders cannot be read (";

std::string contentsOf(const fs::path& path) {
  std::ostringstream out;
  out << std::ifstream(path, std::ios::binary).rdbuf();
  return out.str();
}

class KeepAcrossRespring : public PhoneTest {
 protected:
  void bootKeeping() { boot({{"keepAcrossRespring", Value(true)}}); }

  // Kept a1 (07:50) and b1 (07:55), c1 removed by hand, reminders on a1 (09:00) and on b1
  // (08:10), all set through the lock screen's menu.
  void fillTheStores() {
    ASSERT_EQ(run("publish a1 com.apple.MobileSMS title=Anna date=2026-12-09T07:50\n"
                  "publish b1 com.apple.mobilemail title=Work date=2026-12-09T07:55\n"
                  "publish c1 com.apple.weather title=Rain date=2026-12-09T07:58\n"
                  "swipe lockscreen c1\ntap T\ntap \"Remove from LockScreen\"\n"
                  "swipe lockscreen a1\ntap T\ntap \"Add Reminder\"\npick 2026-12-09T09:00\n"
                  "tap Add\n"
                  "swipe lockscreen b1\ntap T\ntap \"Add Reminder\"\npick 2026-12-09T08:10\n"
                  "tap Add\n"),
              0)
        << out_.str();
  }
  std::map<std::string, double> reminderDates() {
    std::map<std::string, double> dates;
    auto state = phone_->extensionState();
    for (const auto& [key, value] : state->find("reminderDates")->as<platform::plist::Dictionary>())
      dates[key] = value.as<platform::plist::Date>().secondsSince2001;
    return dates;
  }
  // How many times `id` rang: deliveries that played lights and sound (the silent ones of the
  // kept items shown again do not count).
  std::size_t rings(const std::string& id) {
    std::size_t n = 0;
    for (const auto& d : sb::DeliveryLog::shared().deliveriesSince(0))
      n += d.bulletinID == id && d.played;
    return n;
  }
  // SpringBoard crashes: an exception escapes one of its events.
  void crashSpringBoard() {
    {
      platform::ProcessScope scope(sb::SpringBoardHost::shared().pid());
      dispatch_async(dispatch_get_main_queue(),
                     [] { NSException::raise("NSGenericException", "a crash for the test"); });
    }
    phone_->wait(0);
  }
  fs::path hostPath(const char* devicePath) {
    return platform::resolveDevicePath(devicePath).value();
  }
};

TEST_F(KeepAcrossRespring, OffByDefaultNothingIsWrittenAndARespringLosesEverything) {
  boot();
  fillTheStores();
  EXPECT_FALSE(phone_->fileExists(saved::kPath));
  phone_->respring();
  EXPECT_EQ(kept(), ids({}));
  EXPECT_EQ(removed(), ids({}));
  EXPECT_EQ(store("reminders"), ids({}));
  EXPECT_FALSE(phone_->fileExists(saved::kPath));
  EXPECT_TRUE(logged().empty());

  // A saved file left from before is neither read nor touched while the setting is off.
  std::string before;
  {
    platform::ProcessScope scope(sb::SpringBoardHost::shared().pid());
    platform::objc::AutoreleasePool pool;
    saved::Bytes bytes = saved::wellFormed(1, 1, 1, phone_->now());
    before.assign(bytes.begin(), bytes.end());
  }
  std::ofstream(hostPath(saved::kPath), std::ios::binary) << before;
  phone_->respring();
  publish("d1");
  EXPECT_EQ(kept(), ids({"d1"}));
  EXPECT_EQ(removed(), ids({}));
  EXPECT_TRUE(contentsOf(hostPath(saved::kPath)) == before);
}

TEST_F(KeepAcrossRespring, EverythingComesBackAfterARespringAndAfterACrash) {
  for (bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crash" : "respring");
    makePhone();
    bootKeeping();
    fillTheStores();
    const auto dates = reminderDates();
    ASSERT_EQ(dates.size(), 2u);
    if (crash)
      crashSpringBoard();
    else
      phone_->respring();
    ASSERT_EQ(phone_->launchCount(), 2);
    phone_->wait(0.25);
    EXPECT_EQ(kept(), ids({"a1", "b1"}));
    EXPECT_EQ(removed(), ids({"c1"}));
    EXPECT_EQ(reminderDates(), dates) << "dates stay dates, to the second";
    EXPECT_EQ(lockScreen(), ids({"b1", "a1"})) << "newest first";
    EXPECT_EQ(played("a1"), false) << "shown again silently";
    EXPECT_EQ(played("b1"), false);
    EXPECT_EQ(run("expect marker a1 true\n"), 0) << out_.str();
    // Each reminder rings at its minute (plus the timer's five seconds), once, from the lock
    // screen on which Notification Center's list has never loaded.
    std::size_t before = rings("b1");
    phone_->wait(10 * 60 + 4);
    EXPECT_EQ(rings("b1"), before) << "not yet";
    phone_->wait(2);
    EXPECT_EQ(rings("b1"), before + 1);
    EXPECT_EQ(store("reminders"), ids({"a1"}));
    phone_->respring();
    phone_->wait(3600);
    EXPECT_EQ(rings("b1"), before + 1) << "a reminder that rang is not restored";
    EXPECT_EQ(store("reminders"), ids({}));
    EXPECT_TRUE(logged().empty()) << logged().front();
  }
}

TEST_F(KeepAcrossRespring, AReminderThatFellDueWhileSpringBoardWasDownRingsOnceAtLaunch) {
  bootKeeping();
  fillTheStores();
  std::size_t before = rings("b1");
  // SpringBoard is down from 08:00 to 08:20, across b1's minute.
  sb::SpringBoardHost::shared().terminate();
  phone_->wait(20 * 60);
  ASSERT_TRUE(phone_->boot());
  EXPECT_EQ(rings("b1"), before + 1) << "rang at once after the launch";
  EXPECT_EQ(store("reminders"), ids({"a1"}));
  phone_->respring();
  phone_->wait(60);
  EXPECT_EQ(rings("b1"), before + 1) << "and only once";
}

TEST_F(KeepAcrossRespring, ChangesOfOneTurnAreWrittenOnceAfterTheTurnNeverDuringIt) {
  bootKeeping();
  int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  fs::path folder = hostPath(saved::kPath).parent_path();
  ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  auto writes = [&] {
    // Every save renames a finished temporary file over the saved one.
    int n = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        if ((event->mask & IN_MOVED_TO) && event->len &&
            std::string(event->name) == hostPath(saved::kPath).filename())
          ++n;
        p += sizeof(inotify_event) + event->len;
      }
    }
    return n;
  };
  id controller = ui().listController();
  {
    platform::ProcessScope scope(sb::SpringBoardHost::shared().pid());
    platform::objc::AutoreleasePool pool;
    for (int i = 0; i < 20; ++i) {
      Strong bulletin = sb::makeBulletin({"n" + std::to_string(i), "com.apple.MobileSMS", "New", "",
                                          "", phone_->now(), false, ""});
      Strong item = Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
          sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())), bulletin, nil));
      sb::sbsel::updateModelAndViewForAdditionOfItem(controller, item);
    }
    EXPECT_EQ(writes(), 0) << "nothing is written while SpringBoard captures";
    EXPECT_FALSE(phone_->fileExists(saved::kPath));
  }
  phone_->wait(0);
  EXPECT_EQ(writes(), 1) << "one write for the whole turn";
  EXPECT_EQ(kept().size(), 20u);
  phone_->respring();
  EXPECT_EQ(kept().size(), 20u) << "the one write held all twenty";
  EXPECT_EQ(writes(), 0) << "restoring writes nothing";
  ::close(watch);
}

TEST_F(KeepAcrossRespring, SwitchingOffDeletesTheFileAndSwitchingOnSavesAtOnce) {
  boot();
  fillTheStores();
  settings({{"keepAcrossRespring", Value(true)}});
  EXPECT_TRUE(phone_->fileExists(saved::kPath)) << "what is kept now is saved at once";
  settings({{"keepAcrossRespring", Value(false)}});
  EXPECT_FALSE(phone_->fileExists(saved::kPath));
  EXPECT_EQ(kept(), ids({"a1", "b1"})) << "switching off forgets nothing in memory";
  phone_->respring();
  EXPECT_EQ(kept(), ids({}));
  EXPECT_FALSE(phone_->fileExists(saved::kPath));
}

TEST_F(KeepAcrossRespring, TheSwitchSitsBelowTheListsWithAFooterAndReachesTheExtensionAtOnce) {
  boot();
  phone_->unlock();
  ASSERT_EQ(phone_->openSettingsPane(), "");
  auto& app = platform::preferences::SettingsApp::shared();
  platform::preferences::PaneShot pane;
  ASSERT_EQ(app.pane(&pane), "");
  std::map<std::string, std::pair<long, long>> places;
  for (const auto& r : pane.rows) places[r.key.empty() ? r.identifier : r.key] = {r.section, r.row};
  EXPECT_EQ(places["saveForUnlock"], std::make_pair(0L, 3L));
  EXPECT_EQ(places["includeNotificationCenter"], std::make_pair(0L, 6L));
  EXPECT_EQ(places["NSAppWhiteList"], std::make_pair(0L, 8L));
  EXPECT_EQ(places["NSAppBlackList"], std::make_pair(0L, 9L));
  EXPECT_EQ(places["keepAcrossRespring"], std::make_pair(1L, 0L));
  ASSERT_EQ(pane.footers.size(), 2u);
  EXPECT_NE(pane.footers[1].find("respring"), std::string::npos) << pane.footers[1];
  ASSERT_EQ(app.toggle("keepAcrossRespring"), "");
  phone_->wait(0);
  EXPECT_TRUE(flag("keepAcrossRespring"));
  EXPECT_EQ(run("expect alert\n"), 0) << "no respring is offered: " << out_.str();
}

// Stores too large for the largest file the device reads back are not saved, and an older file
// does not bring back what was kept before.
TEST_F(KeepAcrossRespring, StoresTooLargeToSaveLeaveNoOlderFileBehindAndSaySoOnce) {
  bootKeeping();
  publish("a1");
  ASSERT_TRUE(phone_->fileExists(saved::kPath));
  for (const char* id : {"big1", "big2", "big3", "big4"}) {
    BulletinContents c;
    c.bulletinID = id;
    c.sectionID = "com.apple.MobileSMS";
    c.title = id;
    c.message = std::string(350000, 'x');
    c.date = phone_->now();
    ASSERT_EQ(phone_->publish(c), "");
  }
  EXPECT_FALSE(phone_->fileExists(saved::kPath));
  auto lines = logged();
  ASSERT_EQ(lines.size(), 1u) << "said once, not at every save";
  EXPECT_EQ(lines[0].rfind("[Tarrow8] The notifications and reminders cannot be saved (", 0), 0u)
      << lines[0];
  phone_->respring();
  EXPECT_EQ(kept(), ids({})) << "a1, kept before, does not come back without the others";
}

// A file in the extension's own form, made here, is what it restores: the form is the one the
// hostile files below depart from.
TEST_F(KeepAcrossRespring, AFileOfTheSavedFormIsRestored) {
  bootKeeping();
  {
    platform::ProcessScope scope(sb::SpringBoardHost::shared().pid());
    platform::objc::AutoreleasePool pool;
    saved::Bytes bytes = saved::wellFormed(3, 2, 2, phone_->now());
    std::ofstream(hostPath(saved::kPath), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  phone_->respring();
  EXPECT_EQ(kept(), ids({"k0", "k1", "k2"}));
  EXPECT_EQ(removed(), ids({"r0", "r1"}));
  EXPECT_EQ(store("reminders"), ids({"m0", "m1"}));
  EXPECT_TRUE(logged().empty());
}

TEST_F(KeepAcrossRespring, AHostileFileIsSetAsideTheStoresStartEmptyAndOneLineIsLogged) {
  makePhone();
  bootKeeping();
  std::vector<saved::HostileFile> corpus;
  {
    platform::ProcessScope scope(sb::SpringBoardHost::shared().pid());
    platform::objc::AutoreleasePool pool;
    corpus = saved::hostileCorpus(phone_->now());
  }
  for (const saved::HostileFile& file : corpus) {
    SCOPED_TRACE(file.name);
    makePhone();
    ASSERT_EQ(phone_->changeSettings(
                  {{"enabled", Value(true)}, {"keepAcrossRespring", Value(true)}}, false),
              "");
    const fs::path path = hostPath(saved::kPath);
    std::ofstream(hostPath(saved::kUnreadablePath)) << "an older copy";
    if (file.folder) {
      fs::create_directory(path);
    } else {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.bytes.data()),
                 static_cast<std::streamsize>(file.bytes.size()));
      if (file.sparseSize) fs::resize_file(path, file.sparseSize);
    }
    ASSERT_TRUE(phone_->boot());
    EXPECT_TRUE(phone_->springBoardRunning());
    EXPECT_EQ(phone_->launchCount(), 1);
    EXPECT_EQ(kept(), ids({}));
    EXPECT_EQ(removed(), ids({}));
    EXPECT_EQ(store("reminders"), ids({}));
    EXPECT_FALSE(phone_->fileExists(saved::kPath)) << "set aside";
    if (!file.folder && !file.sparseSize) {
      EXPECT_TRUE(contentsOf(hostPath(saved::kUnreadablePath)) ==
                  std::string(file.bytes.begin(), file.bytes.end()))
          << "kept whole, in place of the older copy";
    }
    auto lines = logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(kUnreadableLine, 0), 0u) << lines[0];
    // The extension works on as if nothing had been saved, and saves again.
    publish("x1");
    phone_->respring();
    EXPECT_EQ(kept(), ids({"x1"}));
    EXPECT_EQ(logged().size(), 1u);
  }
}

// A SpringBoard killed at any moment while it saves leaves the old file or the new one.
TEST_F(KeepAcrossRespring, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  bootKeeping();
  fillTheStores();
  const fs::path path = hostPath(saved::kPath);
  killWritersAtManyMoments(
      40,
      [&](int round) {
        for (int i = 0;; ++i) {
          publish("w" + std::to_string(round) + "-" + std::to_string(i));  // captured, then saved
        }
      },
      [&] {
        auto file = platform::plist::readFile(path);
        ASSERT_TRUE(file.value) << file.error;
        const Value* archiver = file.value->find("$archiver");
        ASSERT_NE(archiver, nullptr);
        EXPECT_EQ(*archiver, Value("NSKeyedArchiver"));
      });
  ASSERT_FALSE(HasFatalFailure());
  phone_->respring();
  EXPECT_EQ(logged(), std::vector<std::string>{}) << "the last whole file reads back";
  EXPECT_EQ(store("reminders"), ids({"a1", "b1"}));
}

}  // namespace
}  // namespace sim::testing
