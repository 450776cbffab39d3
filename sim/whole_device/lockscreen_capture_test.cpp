// Keeping and re-presenting on a booted phone: the application filter on both roads into the
// store (lock-screen capture and Notification Center mirroring), the full-screen test, clock
// bulletins, and the kept bulletins coming back after an unlock and after a clearing.

#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/object.h"
#include "platform/springboard/bulletin.h"
#include "platform/springboard/bulletin_server.h"
#include "platform/springboard/list_item.h"
#include "platform/springboard/lock_screen_list.h"
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {
namespace {

namespace sb = platform::springboard;
using LockScreenCapture = PhoneTest;

struct FilterCase {
  const char* name;
  std::map<std::string, std::optional<Value>> settings;
  bool kept;
};

const FilterCase kFilterCases[] = {
    {"all apps, no key", {}, true},
    {"all apps, black-listed", {{"Blacklist-com.apple.MobileSMS", Value(true)}}, false},
    {"all apps, black list NO", {{"Blacklist-com.apple.MobileSMS", Value(false)}}, true},
    {"all apps, black list \"YES\"", {{"Blacklist-com.apple.MobileSMS", Value("YES")}}, false},
    {"all apps, black list date has no boolean",
     {{"Blacklist-com.apple.MobileSMS", Value(platform::plist::Date{0})}},
     true},
    {"all apps, another app black-listed", {{"Blacklist-com.apple.mobilemail", Value(true)}}, true},
    {"all apps, a white list is not read", {{"Whitelist-com.apple.MobileSMS", Value(false)}}, true},
    {"white list, no key", {{"enableAllApps", Value(false)}}, false},
    {"white list, listed",
     {{"enableAllApps", Value(false)}, {"Whitelist-com.apple.MobileSMS", Value(true)}},
     true},
    {"white list, NO counts as absent",
     {{"enableAllApps", Value(false)}, {"Whitelist-com.apple.MobileSMS", Value(false)}},
     false},
    {"white list, the black list is not read",
     {{"enableAllApps", Value(false)},
      {"Whitelist-com.apple.MobileSMS", Value(true)},
      {"Blacklist-com.apple.MobileSMS", Value(true)}},
     true},
    {"white list, a key without the prefix's dash",
     {{"enableAllApps", Value(false)}, {"Whitelistcom.apple.MobileSMS", Value(true)}},
     false},
};

// Each filter case runs twice, each time on a fresh phone. The first run captures from the lock
// screen while locked. The second mirrors from Notification Center after an unlock. Both roads
// must reach the same keep-or-drop decision, and in neither case may the decision change what the
// screen shows.
TEST_F(LockScreenCapture, TheApplicationFilterDecidesOnBothRoadsIntoTheStore) {
  for (const FilterCase& c : kFilterCases) {
    for (bool mirroring : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mirroring ? ", mirrored" : ", captured"));
      // A new device for every pass keeps the previous case's store, removed record and settings
      // from leaking into this one.
      makePhone();
      // The case is const, and the mirrored pass adds a key of its own, so it works on a copy.
      auto settings = c.settings;
      if (mirroring) settings["mirrorNotificationCenter"] = Value(true);
      boot(settings);
      // Unlocked, a bulletin reaches only Notification Center; locked, the lock screen too.
      if (mirroring) phone_->unlock();
      publish("m1");
      // The bulletin is published by the MobileSMS application; the row's `kept` flag says whether
      // its entry reaches the store.
      EXPECT_EQ(kept(), c.kept ? ids({"m1"}) : ids({})) << "kept";
      // The locked pass looks at the lock screen, and the unlocked pass at Notification Center.
      EXPECT_EQ(mirroring ? notificationCenter() : lockScreen(), ids({"m1"}))
          << "the screen shows it whatever the filter decides";
    }
  }
}

// During boot, the extension's hooks catch each list object as SpringBoard builds it. The state's
// "remembered" array records them in the order they were caught: controller, observer, view,
// server.
TEST_F(LockScreenCapture, SpringBoardBuildsItsListsUnderTheHooksThatRememberThem) {
  boot();
  ASSERT_NE(platform::springboard::SpringBoardUI::running(), nullptr)
      << "SpringBoard's own launch ran under the extension's hook";
  auto state = phone_->extensionState();
  std::vector<std::string> remembered;
  // The extension state is a property-list dictionary; "remembered" holds strings, and they are
  // copied out so they can be compared as a vector.
  for (const Value& name : state->find("remembered")->as<platform::plist::Array>())
    remembered.push_back(name.as<std::string>());
  EXPECT_EQ(remembered, ids({"listController", "listObserver", "listView", "bulletinServer"}));
  // Each global, looked up by its symbol name, must point to the very object SpringBoard's UI
  // holds.
  EXPECT_EQ(global("_ZN7tarrow814listControllerE").get(), ui().listController());
  EXPECT_EQ(global("_ZN7tarrow88listViewE").get(), ui().listView());
  EXPECT_EQ(global("_ZN7tarrow814bulletinServerE").get(), ui().bulletinServer());
  // The observer global is compared with the controller's `_observer` instance variable.
  EXPECT_EQ(global("_ZN7tarrow812listObserverE").get(),
            platform::objc::objectIvar(ui().listController(), "_observer"));
}

// The hooked list-controller methods are handed objects that are not usable items: nil, a string,
// an item with no bulletin, and an item whose bulletin has an empty ID. Every call is passed on to
// SpringBoard, but neither the store nor the removed record may change.
TEST_F(LockScreenCapture, ObjectsOfOtherClassesArePassedOnAndChangeNoStore) {
  boot();
  publish("m1");
  // This snapshot is taken after m1 is kept, so any later change to the store shows as a
  // difference.
  auto before = kept();
  asSpringBoard([&] {
    id controller = ui().listController();
    platform::objc::Strong text = platform::nsstring("not an item");
    // `adopt` takes the +1 reference from alloc/init, so the Strong releases it when the block
    // ends.
    platform::objc::Strong empty =
        platform::objc::Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
            sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())), nil, nil));
    platform::objc::Strong noID =
        platform::objc::Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
            sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())),
            sb::makeBulletin({"", "com.apple.MobileSMS", "t", "", "", 0, false, ""}), nil));
    for (id odd : {static_cast<id>(nil), text.get(), empty.get(), noID.get()}) {
      sb::sbsel::updateModelAndViewForAdditionOfItem(controller, odd);
      sb::sbsel::updateModelAndViewForRemovalOfItem(controller, odd);
      sb::sbsel::observer_removeBulletin(controller, nil, odd);
      // Feed 4 with lights and sirens on, and no reply block: the same odd object goes down the
      // addition path as well.
      sb::sbsel::observer_addBulletin_forFeed_playLightsAndSirens_withReply(controller, nil, odd, 4,
                                                                            YES, nullptr);
    }
  });
  EXPECT_EQ(kept(), before);
  EXPECT_TRUE(removed().empty());
  auto shown = lockScreen();  // SpringBoard shows the odd items as rows without a bulletin
  // m1 appears exactly once. The odd additions add rows of their own but none for m1, and the odd
  // removals take none of m1's rows.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "m1"), 1);
  // SpringBoard is still running, so none of the odd arguments brought it down.
  EXPECT_TRUE(phone_->springBoardRunning());
}

// With the extension switched off, capture passes every bulletin through untouched: the row
// appears, nothing is kept, and a withdrawal records nothing as removed.
TEST_F(LockScreenCapture, WhileDisabledItemsAreShownAndNothingIsStoredOrRemoved) {
  boot({{"enabled", Value(false)}});
  publish("m1");
  EXPECT_EQ(lockScreen(), ids({"m1"}));
  EXPECT_TRUE(kept().empty());
  asSpringBoard(
      [&] { sb::sbsel::withdrawBulletinID(ui().bulletinServer(), platform::nsstring("m1")); });
  EXPECT_TRUE(lockScreen().empty()) << "the withdrawal still reaches SpringBoard";
  EXPECT_TRUE(removed().empty());
}

// A full-screen bulletin is shown but never kept. A kept bulletin whose application becomes
// black-listed loses its entry the next time SpringBoard adds its row.
TEST_F(LockScreenCapture, AFullScreenOrNewlyFilteredBulletinLosesItsEntryWhenAddedAgain) {
  boot();
  publish("a1", "com.apple.mobiletimer", std::nullopt, /*fullscreen=*/true);
  publish("m1");
  EXPECT_EQ(kept(), ids({"m1"})) << "a full-screen bulletin is never kept";
  // The black list is set after m1 is already stored, so only the re-addition below can apply it.
  settings({{"Blacklist-com.apple.MobileSMS", Value(true)}});
  // SpringBoard adds the bulletin's row again: capture alone drops the entry (Notification
  // Center, which would drop it too, is not told).
  asSpringBoard([&] {
    platform::objc::Strong item =
        platform::objc::Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
            sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())),
            sb::publishedBulletin(ui().bulletinServer(), "m1"), nil));
    sb::sbsel::updateModelAndViewForAdditionOfItem(ui().listController(), item);
  });
  EXPECT_TRUE(kept().empty());
  // Both rows stay on screen, with m1 published after a1 and listed first; only the store changed.
  EXPECT_EQ(lockScreen(), ids({"m1", "a1"}));
}

// The entry is a dictionary keyed by bulletin ID. Its "bulletin" key holds a copy of the first
// list item captured. Publishing the same ID again leaves that object in place instead of
// replacing it.
TEST_F(LockScreenCapture, TheFirstCapturedItemOfABulletinStays) {
  boot();
  publish("m1");
  id entry = sel::objectForKey(keptItems(), platform::nsstring("m1"));
  ASSERT_NE(entry, nil);
  id firstItem = sel::objectForKey(entry, platform::nsstring("bulletin"));
  EXPECT_TRUE(sel::isKindOfClass(firstItem, sb::SBAwayBulletinListItemClass()));
  // The first row on the list is SpringBoard's own item, and the entry must not be that same
  // object.
  EXPECT_NE(firstItem, sb::listItems(ui().listController())[0]) << "the entry holds a copy";
  publish("m1");
  id again = sel::objectForKey(sel::objectForKey(keptItems(), platform::nsstring("m1")),
                               platform::nsstring("bulletin"));
  EXPECT_EQ(again, firstItem);
  EXPECT_EQ(lockScreen(), ids({"m1"})) << "one row per bulletin";
}

// The third argument to `publish` orders bulletins by time; here the times are alarm 0 and m1 1.
// After a lock, unlock and lock, the rows return newest first, m1 then alarm. The kept clock
// bulletin goes back through the server with sound suppressed. Other bulletins are added to the
// list directly without lights or sound.
TEST_F(LockScreenCapture, KeptClockBulletinsComeBackSilentlyAndOthersPlayAsPassed) {
  boot();
  publish("alarm", "com.apple.mobiletimer", 0);
  publish("m1", "com.apple.MobileSMS", 1);
  EXPECT_EQ(played("alarm"), true) << "a clock bulletin not yet kept plays";
  unlockAndLockAgain();
  EXPECT_EQ(lockScreen(), ids({"m1", "alarm"}));
  EXPECT_EQ(played("alarm"), false) << "republished through the server, silenced as kept";
  EXPECT_EQ(played("m1"), false) << "added back without lights and sound";
  // A clock bulletin that is not yet kept still plays normally.
  publish("other", "com.apple.mobiletimer");
  EXPECT_EQ(played("other"), true);
  // With the extension switched off, republishing the kept alarm straight to the server is no
  // longer silenced.
  settings({{"enabled", Value(false)}});
  asSpringBoard([&] {
    id server = ui().bulletinServer();
    sb::sbsel::publishBulletin_destinations_alwaysToLockScreen(
        server, sb::publishedBulletin(server, "alarm"), sb::kDestinationLockScreen, YES);
  });
  EXPECT_EQ(played("alarm"), true) << "switched off, nothing is silenced";
}

// The kept rows return sorted by time, newest first: times 10, 5 and 0 give m1010, m1005, m1000.
// They arrive only once 0.25 s has passed since the lock screen came up.
TEST_F(LockScreenCapture, KeptItemsReturnNewestFirstAQuarterSecondAfterTheLockScreenComesUp) {
  boot();
  publish("m1005", "com.apple.MobileSMS", 5);
  publish("m1010", "com.apple.MobileSMS", 10);
  publish("m1000", "com.apple.MobileSMS", 0);
  phone_->unlock();
  EXPECT_TRUE(lockScreen().empty()) << "SpringBoard cleared the list";
  phone_->wait(1);
  phone_->lock();
  // Deliveries are counted from the lock onward, so the unlock's own traffic is not counted.
  auto before = sb::DeliveryLog::shared().deliveryCount();
  phone_->wait(0.249);
  EXPECT_EQ(sb::DeliveryLog::shared().deliveryCount(), before) << "not before a quarter second";
  // 0.249 + 0.001 reaches exactly 0.25 s, and the three additions happen then.
  phone_->wait(0.001);
  EXPECT_EQ(lockScreen(), ids({"m1010", "m1005", "m1000"}));
  auto added = sb::DeliveryLog::shared().deliveriesSince(before);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].bulletinID, "m1010") << "added in the order newest first";
  EXPECT_EQ(added[2].bulletinID, "m1000");
}

// Only a lock that follows an unlock clearing brings kept rows back. A clearing done with both
// save settings off forgets the store. Without saveForUnlock, a later lock neither empties the
// store nor re-presents anything.
TEST_F(LockScreenCapture, WakingWhileLockedOrLockingWithoutTheSettingsRepresentsNothing) {
  boot();
  publish("m1");
  phone_->lock();  // the display goes off; the device stays locked
  auto before = sb::DeliveryLog::shared().deliveryCount();
  // `wake` turns the display back on while the device stays locked, so no clearing has happened.
  EXPECT_TRUE(phone_->wake());
  phone_->wait(1);
  EXPECT_EQ(sb::DeliveryLog::shared().deliveryCount(), before) << "waking re-presents nothing";

  // With both save settings off, the unlock's clearing must drop m1 from the store.
  settings({{"saveForUnlock", Value(false)}, {"saveForNotificationCenter", Value(false)}});
  phone_->unlock();
  phone_->wait(1);
  EXPECT_TRUE(kept().empty()) << "a clearing without the settings forgets the kept items";
  publish("m2");  // unlocked: Notification Center only
  // Only saveForNotificationCenter is turned back on, and m3 is captured while locked.
  settings({{"saveForNotificationCenter", Value(true)}});
  phone_->lock();
  publish("m3");
  phone_->unlock();
  phone_->wait(1);
  phone_->lock();
  phone_->wait(1);
  EXPECT_EQ(kept(), ids({"m3"})) << "locking without saveForUnlock leaves the store alone";
  // The single m3 row was put back by the clearing at unlock; the later lock added no second row.
  EXPECT_EQ(lockScreen(), ids({"m3"})) << "re-presented only by the clearing at unlock";
}

// A clearing while the extension is switched off still empties the store.
TEST_F(LockScreenCapture, AClearingWhileDisabledEmptiesTheStore) {
  boot();
  publish("m1");
  settings({{"enabled", Value(false)}});
  phone_->unlock();
  EXPECT_TRUE(kept().empty());
}

// An entry whose list item holds a string has no usable sectionID, so reading it raises. Each pass
// that walks the store logs one line starting with that prefix, and m1 still comes back.
TEST_F(LockScreenCapture, AFailingEntryIsLoggedWithItsMomentsLineAndTheOthersStillReturn) {
  boot();
  publish("m1");
  // An entry whose list item presents no bulletin: reading its section raises.
  {
    // The pool drains the temporaries created while building the entry before the phone runs on.
    platform::objc::AutoreleasePool pool;
    platform::objc::Strong odd =
        platform::objc::Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
            sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())),
            platform::nsstring("not a bulletin"), nil));
    platform::objc::Strong entry = platform::mutableDictionary();
    platform::setObjectForKey(entry, "bulletin", odd);
    // The entry goes into the store directly under key "odd", alongside m1's real entry.
    platform::setObjectForKey(keptItems(), "odd", entry);
  }
  phone_->unlock();
  // Each wait of 0.25 s lets the delayed return that follows the lock run.
  phone_->wait(0.25);
  phone_->lock();
  phone_->wait(0.25);
  std::vector<std::string> lines = logged();
  const std::string prefix = "[Tarrow8] [Line ";
  const std::string tail =
      "]: SBLockScreenNotificationListController viewWillAppear Exception: -[NSString sectionID]: "
      "unrecognized selector sent to instance";
  // `rfind(s, 0) == 0` is a starts-with test: the line must begin with the prefix, that line
  // number and the tail.
  auto count = [&](const char* line) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(prefix + line + tail, 0) == 0;
    });
  };
  EXPECT_EQ(count("1311"), 1) << "the clearing at unlock";
  EXPECT_EQ(count("1254"), 1) << "the lock screen coming back";
  EXPECT_EQ(lockScreen(), ids({"m1"}));
}

}  // namespace
}  // namespace sim::testing
