// Long random walks through what users, applications and the Settings app do to the phone:
// bulletins posted and posted again, withdrawn, opened and cleared, locks and unlocks,
// Notification Center, pull-to-clear, settings changes (hostile settings files among them), the
// actions menu with its editor and window, waits and resprings. After every step the walk checks
// that SpringBoard never crashed, that no screen shows a row twice, that every kept entry is a
// list item for its own bulletin, and that the stores hold each ID once and only IDs published
// since the launch. Seeded, so a failure repeats: the message names the seed and the step.
//
// The plain build walks hundreds of thousands of steps, the sanitized one tens of thousands
// (each of its steps costs some twenty times more); TARROW8_WALKS and TARROW8_WALK_STEPS set the
// number of walks per case and their length for longer runs by hand.

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "platform/foundation/format.h"
#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "platform/springboard/bulletin.h"
#include "platform/springboard/list_item.h"
#include "sim/language/scenario.h"
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {
namespace {

namespace sb = platform::springboard;
using platform::objc::Strong;

const char* const kApps[] = {"com.apple.MobileSMS", "com.apple.mobilemail", "com.apple.mobiletimer",
                             "com.apple.reminders", "com.facebook.Facebook"};
const char* const kFlags[] = {
    "enabled",       "mirrorNotificationCenter",        "includeNotificationCenter",
    "saveForUnlock", "saveForNotificationCenter",       "manualRemoval",
    "enableAllApps", "Blacklist-com.facebook.Facebook", "Whitelist-com.apple.MobileSMS"};
constexpr int kBulletins = 24;

// Settings files a careless tool or a damaged disk may leave: not a property list, a root of the
// wrong kind, values of the wrong types, a truncated binary file.
const char* const kHostileSettings[] = {
    "not a property list",
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>",
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enabled</key>"
    "<date>2026-12-09T08:00:00Z</date><key>mirrorNotificationCenter</key><data>AAE=</data>"
    "<key>Blacklist-com.facebook.Facebook</key><array/><key>manualRemoval</key>"
    "<string>maybe</string></dict></plist>",
    "bplist00\xd1\x01\x02",
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A positive number from the environment variable `name`, else `fallback`.
int fromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

class RandomWalk : public PhoneTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  // Walks `walks` seeds from `firstSeed` on, each `steps` long, checking after every step.
  void walk(unsigned firstSeed, int walks, int steps) {
    for (unsigned seed = firstSeed; seed < firstSeed + static_cast<unsigned>(walks); ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      makePhone();
      crashes_ = 0;
      phone_->setCrashListener([this](const std::string&, const std::string&) { ++crashes_; });
      transcript_.str("");
      runner_ = std::make_unique<ScenarioRunner>(*phone_, transcript_, "walk");
      boot();
      publishedSinceLaunch_.clear();
      std::mt19937 random(seed);
      for (int i = 0; i < steps; ++i) {
        step(random);
        checkInvariants(i);
        if (HasFatalFailure()) return;
        mostKept_ = std::max(mostKept_, kept().size());
        mostShown_ = std::max(mostShown_, lockScreen().size());
        mostReminders_ = std::max(mostReminders_, store("reminders").size());
      }
      sawMenu_ = sawMenu_ || transcript_.str().find("row actions: T") != std::string::npos;
    }
  }

  // Fails the test when SpringBoard crashed, a screen shows a row twice, a kept entry is not what
  // it must be, or a store holds an ID twice or one not published since the launch.
  void checkInvariants(int step) {
    platform::objc::AutoreleasePool pool;
    ASSERT_EQ(crashes_, 0) << "SpringBoard crashed at step " << step;
    ASSERT_TRUE(phone_->springBoardRunning());
    for (const auto& rows : {lockScreen(), notificationCenter()}) {
      std::set<std::string> seen(rows.begin(), rows.end());
      ASSERT_EQ(seen.size(), rows.size()) << "a row shown twice at step " << step;
    }
    for (const char* name : {"keptItems", "removedBulletinIDs", "reminders"}) {
      std::vector<std::string> ids = store(name);
      std::set<std::string> unique(ids.begin(), ids.end());
      ASSERT_EQ(unique.size(), ids.size()) << name << " holds an ID twice at step " << step;
      for (const std::string& id : ids) {
        ASSERT_TRUE(publishedSinceLaunch_.count(id))
            << name << " holds " << id << ", not published since the launch, at step " << step;
      }
    }
    static const platform::objc::Selector<id()> activeBulletin{"activeBulletin"};
    for (const Strong& key : platform::arrayElements(sel::allKeys(keptItems()))) {
      id item =
          sel::objectForKey(sel::objectForKey(keptItems(), key), platform::nsstring("bulletin"));
      ASSERT_TRUE(sel::isKindOfClass(item, sb::SBAwayBulletinListItemClass())) << "step " << step;
      auto contents = sb::bulletinContents(activeBulletin(item));
      ASSERT_TRUE(contents.has_value()) << "step " << step;
      ASSERT_EQ(contents->bulletinID, platform::utf8(key)) << "step " << step;
    }
  }

  // Runs one line of the scenario language, as a user at the prompt would; a line that does not
  // fit what is on screen fails harmlessly and is part of the walk.
  void runLine(const std::string& line) {
    std::vector<std::string> errors;
    if (auto command = parseLine(line, "walk", 1, errors)) runner_->run(*command);
  }

  // An ID to act on: mostly one the phone shows or keeps (so that posts are often re-posts and
  // withdrawals often hit a kept bulletin), else any of the walk's IDs.
  std::string someID(std::mt19937& random) {
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<std::string> known = kept();
    for (const auto& id : lockScreen()) known.push_back(id);
    if (!known.empty() && pick(3) != 0) return known[pick(known.size())];
    return "b" + std::to_string(pick(kBulletins));
  }

  void publishBulletin(const std::string& id, std::mt19937& random) {
    int number = std::stoi(id.substr(1));
    BulletinContents c;
    c.bulletinID = id;
    c.sectionID = kApps[number % 5];
    c.title = "title " + id;
    c.fullscreen = number % 5 == 2 && number % 2 == 0;
    c.date = phone_->now() - static_cast<double>(random() % 600);
    if (phone_->publish(c).empty()) publishedSinceLaunch_.insert(id);
  }

  // A `pick` of the minute `minutes` from now (the device's time zone is UTC), so that the walk
  // sets reminders in the future however far its clock has gone, and now and then in the past.
  std::string pickLine(int minutes) {
    using namespace std::chrono;
    const sys_seconds reference = sys_days{year{2001} / January / 1};
    auto when = floor<std::chrono::minutes>(
        reference + seconds(static_cast<long long>(phone_->now()) + minutes * 60));
    auto day = floor<days>(when);
    year_month_day date{day};
    hh_mm_ss time{when - day};
    return platform::formatString(
        "pick %04d-%02u-%02uT%02ld:%02ld", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()));
  }

  void menuVisit(std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (phone_->locked()) {
      auto rows = lockScreen();
      if (rows.empty() || rows[0].empty()) return;
      runLine("swipe lockscreen " +
              rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))]);
      runLine("tap T");
    } else {
      auto rows = notificationCenter();
      if (rows.empty()) return;
      phone_->showNotificationCenter();
      runLine("long-press " + rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))]);
    }
    const char* choices[] = {"\"Remove from LockScreen\"",
                             "\"Add to LockScreen\"",
                             "\"Add Reminder\"",
                             "\"Clear LockScreen Section\"",
                             "\"Clear LockScreen All\"",
                             "\"Edit All Reminders\"",
                             "Cancel"};
    runLine(std::string("tap ") + choices[pick(7)]);
    const std::string after[] = {pickLine(pick(30) - 10),
                                 "tap Add",
                                 "tap Delete",
                                 "tap Cancel",
                                 "select 0",
                                 "select 1",
                                 "tap Done",
                                 "tap Trash",
                                 "wait 10m"};
    for (int n = pick(4); n > 0; --n) runLine(after[pick(9)]);
    if (pick(2) == 0) runLine("tap Add");
  }

  void step(std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    switch (pick(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
        publishBulletin(pick(2) == 0 ? someID(random) : "b" + std::to_string(pick(kBulletins)),
                        random);
        break;
      case 4:
        phone_->withdraw(someID(random));
        break;
      case 5: {
        auto rows = lockScreen();
        if (!rows.empty())
          phone_->openFromLockScreen(
              rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))]);
        break;
      }
      case 6: {
        auto rows = notificationCenter();
        phone_->showNotificationCenter();
        if (!rows.empty()) phone_->openFromNotificationCenter(rows[0]);
        break;
      }
      case 7:
        phone_->lock();
        break;
      case 8:
        phone_->unlock();
        break;
      case 9:
        phone_->wake();
        break;
      case 10: {
        std::size_t cleared = 0;
        phone_->showNotificationCenter();
        phone_->clearNotificationCenterSection(kApps[pick(5)], &cleared);
        phone_->hideNotificationCenter();
        break;
      }
      case 11:
        phone_->pullToClear(pick(3) == 0 ? std::nullopt
                                         : std::optional<std::string>(kApps[pick(5)]));
        break;
      case 12: {
        const char* key = kFlags[pick(9)];
        // Mostly on: a phone switched off most of the time would walk few of the paths.
        bool on = std::string(key) == "enabled" ? pick(5) != 0 : pick(2) == 0;
        phone_->changeSettings({{key, Value(on)}});
        break;
      }
      case 13:
        // A hostile settings file, read by the extension at the notification; the next change
        // of a setting starts a good file again.
        if (pick(4) == 0) {
          phone_->writeFile(kSettingsFile, kHostileSettings[pick(4)]);
          phone_->postDarwin(kPreferencesNotification);
        }
        break;
      case 14:
      case 15: {
        const double waits[] = {0, 0.1, 0.25, 1, 6};
        phone_->wait(waits[pick(5)]);
        break;
      }
      case 16:
        if (pick(20) == 0) {
          phone_->respring();
          publishedSinceLaunch_.clear();
        }
        break;
      default:
        menuVisit(random);
        break;
    }
  }

  // Whether the walks reached what they are meant to exercise; a walk that never filled the
  // store or the screen would have checked nothing.
  void expectTheWalksReachedEverything() {
    EXPECT_GE(mostKept_, 5u);
    EXPECT_GE(mostShown_, 3u);
    EXPECT_GE(mostReminders_, 1u) << "the walk reached the reminder editor";
    EXPECT_TRUE(sawMenu_) << "and the menu";
  }

  int crashes_ = 0;
  std::set<std::string> publishedSinceLaunch_;
  std::size_t mostKept_ = 0, mostShown_ = 0, mostReminders_ = 0;
  bool sawMenu_ = false;
  std::ostringstream transcript_;
  std::unique_ptr<ScenarioRunner> runner_;
};

// Four cases of distinct seeds, so that the test runner spreads the walks over the cores.
const int kWalksPerCase = fromEnvironment("TARROW8_WALKS", kSanitized ? 5 : 38);
const int kStepsPerWalk = fromEnvironment("TARROW8_WALK_STEPS", kSanitized ? 1500 : 2000);

TEST_P(RandomWalk, KeepsTheScreensAndTheStoresSound) {
  walk(GetParam(), kWalksPerCase, kStepsPerWalk);
  expectTheWalksReachedEverything();
}
INSTANTIATE_TEST_SUITE_P(SeedsFrom, RandomWalk, ::testing::Values(1u, 1000u, 2000u, 3000u));

}  // namespace
}  // namespace sim::testing
