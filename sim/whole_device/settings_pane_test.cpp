// Whole-device tests of the settings pane, driven as the Settings app drives it: the rows it
// shows and greys out, the file it writes, the notifications that reach the running extension,
// the respring prompt, a write that fails, and the application lists' descriptors.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/dispatch/darwin_notify_center.h"
#include "platform/foundation/device_root.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/plist/plist_file.h"
#include "platform/foundation/plist/property_list_objects.h"
#include "platform/preferences/settings_app.h"
#include "platform/uikit/alert_presentation.h"
#include "platform/uikit/screen_stack.h"
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {
namespace {

namespace prefs = platform::preferences;
namespace uikit = platform::uikit;
using platform::objc::Selector;

// Selectors sent straight to the pane controller, its specifiers and its table cells, for what the
// PaneShot snapshot does not hold: the parts of a cell that take part, the cached specifier array
// and the list descriptors.
const Selector<id()> specifiers{"specifiers"};
const Selector<id(id)> specifierForID{"specifierForID:"};
const Selector<id(id)> propertyForKey{"propertyForKey:"};
const Selector<id()> table{"table"};
const Selector<id(id, id)> cellForRow{"tableView:cellForRowAtIndexPath:"};
const Selector<BOOL()> isUserInteractionEnabled{"isUserInteractionEnabled"};
const Selector<BOOL()> isEnabled{"isEnabled"};
const Selector<long()> selectionStyle{"selectionStyle"};
const Selector<id()> control{"control"};
const Selector<id()> textLabel{"textLabel"};
const Selector<id()> detailTextLabel{"detailTextLabel"};

// Keys several tests use. Mirroring greys the four rows it overrides. enableAllApps decides which
// application list is greyed: the white list while it is on, the black list once it is turned off.
constexpr const char* kMirror = "mirrorNotificationCenter";
constexpr const char* kInclude = "includeNotificationCenter";
constexpr const char* kAllApps = "enableAllApps";

// Counts the Darwin posts of the settings notification, as the extension would see them.
int gPreferencePosts = 0;
// Ignores every argument, the observer pointer included, and only bumps the global, so the count
// is the number of posts delivered.
void countPost(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef) {
  ++gPreferencePosts;
}

// Each test starts with openPane. Row and greyed-row checks read a fresh SettingsApp snapshot on
// every call. Cell and specifier checks ask the Tarrow8 pane controller directly.
class SettingsPaneTest : public PhoneTest {
 protected:
  // Writes `file` as the whole settings file (none when empty), launches SpringBoard, unlocks,
  // and opens the pane.
  void openPane(const std::map<std::string, std::optional<Value>>& file = {}) {
    // An empty map skips the write, which is how a case gets a phone with no settings file at all.
    if (!file.empty()) ASSERT_EQ(phone_->changeSettings(file, false), "");
    ASSERT_TRUE(phone_->boot());
    phone_->unlock();
    ASSERT_EQ(phone_->openSettingsPane(), "");
    // Reset after booting and opening the pane, so each test counts only the posts its own toggles
    // cause. The observer is added under the device process scope.
    gPreferencePosts = 0;
    platform::ProcessScope scope(platform::kDeviceProcess);
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &gPreferencePosts,
                                    countPost, CFSTR(kPreferencesNotification), nullptr,
                                    CFNotificationSuspensionBehaviorCoalesce);
  }

  prefs::SettingsApp& app() { return prefs::SettingsApp::shared(); }

  // Takes a new snapshot on every call and returns the first row whose settings key or identifier
  // matches. A missing row is recorded as a non-fatal failure, and a default row is returned so
  // the test goes on.
  prefs::PaneRow row(const std::string& key) {
    prefs::PaneShot pane;
    EXPECT_EQ(app().pane(&pane), "");
    for (const auto& r : pane.rows) {
      if (r.key == key || r.identifier == key) return r;
    }
    ADD_FAILURE() << "no row " << key;
    return {};
  }
  // The settings keys (or identifiers) of the rows that are greyed.
  std::set<std::string> greyedRows() {
    prefs::PaneShot pane;
    EXPECT_EQ(app().pane(&pane), "");
    std::set<std::string> greyed;
    for (const auto& r : pane.rows) {
      // Rows without a settings key, such as the application-list links, are named by their
      // identifier, so a result can read {"saveForUnlock", "NSAppWhiteList"}.
      if (r.greyed) greyed.insert(r.key.empty() ? r.identifier : r.key);
    }
    return greyed;
  }
  // A non-empty error means the app refused the toggle, as it does for a greyed row. wait(0) lets
  // queued work run before the test looks: the post reaching the extension and any alert
  // appearing.
  std::string toggle(const std::string& key) {
    std::string error = app().toggle(key);
    phone_->wait(0);
    return error;
  }
  // Reads the file from disk each time. No file and no key both give nullopt, so
  // EXPECT_FALSE(setting(key)) means the key was never written, not that it is false.
  std::optional<Value> setting(const std::string& key) {
    auto file = phone_->readPropertyList(kSettingsFile);
    const Value* v = file ? file->find(key) : nullptr;
    return v ? std::optional<Value>(*v) : std::nullopt;
  }

  // The alert on top of the screen, if any.
  std::optional<uikit::ScreenLayer> alert() {
    // Keeps the last Alert layer in stack order as the top one. When two prompts are stacked, the
    // second is found first.
    std::optional<uikit::ScreenLayer> top;
    for (const auto& layer : uikit::screenStack()) {
      if (layer.kind == uikit::ScreenLayerKind::Alert) top = layer;
    }
    return top;
  }
  // Taps the button `title` of the alert on screen, as its process.
  void tapAlert(const std::string& title) {
    // Asserts that an alert is shown before looking for the button.
    auto shown = alert();
    ASSERT_TRUE(shown);
    for (std::size_t i = 0; i < shown->buttons.size(); ++i) {
      if (shown->buttons[i].title != title) continue;
      {
        // The tap runs as the process that showed the alert, inside its own pool. The button's
        // index in the list is what tapModalButton receives.
        platform::ProcessScope scope(shown->process);
        platform::objc::AutoreleasePool pool;
        ASSERT_EQ(uikit::tapModalButton(shown->object, static_cast<long>(i)), "");
      }
      // Lets the tap's effects, such as a relaunch, start before the caller checks.
      phone_->wait(0);
      return;
    }
    FAIL() << "the alert has no button " << title;
  }

  // What the cell of `row` (section 0) shows: whether it, its labels and its switch take part.
  struct CellState {
    // touches is the cell's user interaction. text, detail and control are whether that label or
    // switch is enabled. The defaulted == compares all five fields.
    bool touches, text, detail, control;
    long selectionStyle;
    bool operator==(const CellState&) const = default;
  };
  // Runs inside the Settings app's process and asks the controller for the cell of `row` in
  // section 0, with its own table, as the table itself would.
  CellState cellState(long row) {
    platform::ProcessScope scope(app().pid());
    platform::objc::AutoreleasePool pool;
    id controller = app().paneController("Tarrow8");
    id cell = cellForRow(controller, table(controller), platform::indexPath(row, 0).get());
    id toggle = sel::respondsToSelector(cell, control.sel()) ? control(cell) : nil;
    // A part the cell does not have (a link row's switch or detail label) counts as taking part.
    auto takesPart = [](id view) { return !view || isEnabled(view) != NO; };
    return {isUserInteractionEnabled(cell) != NO, takesPart(textLabel(cell)),
            takesPart(detailTextLabel(cell)), takesPart(toggle), selectionStyle(cell)};
  }

  // A property of a specifier of the open pane, as a property-list value.
  std::optional<Value> specifierProperty(const char* identifier, const char* property) {
    // Finds the specifier by identifier in the open pane and converts the named property to a
    // property-list Value, so descriptors compare as plain data.
    platform::objc::AutoreleasePool pool;
    id controller = app().paneController("Tarrow8");
    id specifier = specifierForID(controller, CFSTR(identifier));
    return platform::valueFromObject(propertyForKey(specifier, CFSTR(property)));
  }
};

// With mirroring on, five rows are greyed: the four it overrides, plus the white list, because all
// applications are on by default.
TEST_F(SettingsPaneTest, MirroringGreysTheFourRowsItOverridesAndTurningItOffFreesThemAtOnce) {
  openPane({{"enabled", Value(true)}, {kMirror, Value(true)}});
  const std::set<std::string> overridden = {"saveForUnlock", "saveForNotificationCenter",
                                            "manualRemoval", kInclude};
  EXPECT_EQ(greyedRows(), (std::set<std::string>{"saveForUnlock", "saveForNotificationCenter",
                                                 "manualRemoval", kInclude, "NSAppWhiteList"}));
  for (const auto& key : overridden) {
    EXPECT_NE(toggle(key), "") << key << " takes no touch while mirroring";
    // The key is absent rather than false: a refused toggle writes nothing.
    EXPECT_FALSE(setting(key)) << key;
  }

  // Turning mirroring off frees the four rows at once, writes false, posts once and raises the
  // respring prompt, whose "No" is the cancel button at index 0.
  ASSERT_EQ(toggle(kMirror), "");
  EXPECT_EQ(greyedRows(), std::set<std::string>{"NSAppWhiteList"});
  EXPECT_EQ(setting(kMirror), Value(false));
  EXPECT_EQ(gPreferencePosts, 1);
  EXPECT_FALSE(flag(kMirror)) << "the extension reloaded the file";
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title, "Tarrow 8");
  EXPECT_EQ(alert()->message, "You should probably respring now. Do you want to?");
  ASSERT_EQ(alert()->buttons.size(), 2u);
  EXPECT_EQ(alert()->buttons[0].title, "No");
  EXPECT_EQ(alert()->buttons[1].title, "Yes");
  EXPECT_EQ(alert()->cancelButtonIndex, 0);
}

TEST_F(SettingsPaneTest, AGreyedRowHasItsCellLabelsAndSwitchOffAndTheListRowsCannotBeSelected) {
  openPane({{"enabled", Value(true)}, {kMirror, Value(true)}});
  // off copies detail and selectionStyle from row 0, so greying is expected to turn off only the
  // cell's touches, its text label and its switch.
  const CellState on = cellState(0), off{false, false, on.detail, false, on.selectionStyle};
  // Rows 3 to 6 are the four rows mirroring overrides. Rows 8 and 9 are the two list links, which
  // have no switch, so control is always true for them. Both list rows expect selectionStyle 0,
  // whether active or greyed.
  for (long r : {0, 1, 2, 7}) EXPECT_EQ(cellState(r), on) << "row " << r;
  for (long r = 3; r <= 6; ++r) EXPECT_EQ(cellState(r), off) << "row " << r;
  EXPECT_EQ(cellState(8), (CellState{false, false, true, true, 0})) << "white list, all apps on";
  EXPECT_EQ(cellState(9), (CellState{true, true, true, true, 0})) << "black list";

  ASSERT_EQ(toggle(kMirror), "");
  for (long r = 3; r <= 6; ++r) EXPECT_EQ(cellState(r), on) << "row " << r;
  // Turning all applications off swaps the links: the white list takes touches again and the black
  // list is greyed.
  ASSERT_EQ(toggle(kAllApps), "");
  EXPECT_EQ(cellState(8), (CellState{true, true, true, true, 0}));
  EXPECT_EQ(cellState(9), (CellState{false, false, true, true, 0}));
}

TEST_F(SettingsPaneTest, EveryRowWritesItsKeyTellsTheExtensionAndPromptsOnlyWhereARespringHelps) {
  struct Case {
    const char* key;
    bool prompts;
    std::set<std::string> greyedAfter;  // with every switch at its default before
  };
  // Every switch of the pane is listed. Only mirroring and including Notification Center raise the
  // respring prompt. Toggling enableAllApps off moves the greying from the white list to the black
  // list.
  const Case cases[] = {
      {"enabled", false, {"NSAppWhiteList"}},
      {"enableNotificationActions", false, {"NSAppWhiteList"}},
      {kMirror,
       true,
       {"saveForUnlock", "saveForNotificationCenter", "manualRemoval", kInclude, "NSAppWhiteList"}},
      {"saveForUnlock", false, {"NSAppWhiteList"}},
      {"saveForNotificationCenter", false, {"NSAppWhiteList"}},
      {"manualRemoval", false, {"NSAppWhiteList"}},
      {kInclude, true, {"NSAppWhiteList"}},
      {kAllApps, false, {"NSAppBlackList"}},
      {"keepAcrossRespring", false, {"NSAppWhiteList"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new phone for each case, so toggles, alerts, posts and launch counts from an earlier case
    // do not carry over.
    makePhone();
    openPane({{"enabled", Value(true)}});
    bool before = row(c.key).on;
    ASSERT_EQ(toggle(c.key), "");
    EXPECT_EQ(row(c.key).on, !before);
    EXPECT_EQ(setting(c.key), Value(!before));
    // Only the toggled key changes. enabled stays true in every case but its own.
    EXPECT_EQ(setting("enabled"), Value(std::string(c.key) == "enabled" ? !before : true))
        << "the other keys of the file stay";
    EXPECT_EQ(gPreferencePosts, 1);
    EXPECT_EQ(flag(c.key), !before) << "the extension reloaded the file";
    EXPECT_EQ(alert().has_value(), c.prompts);
    EXPECT_EQ(greyedRows(), c.greyedAfter);
  }
}

// "No" closes the prompt and nothing relaunches, even after ten seconds. The second half stacks
// two prompts and answers each one.
TEST_F(SettingsPaneTest, NoPostsNothingAndYesRelaunchesSpringBoardOnceWithTheFileAsWritten) {
  openPane({{"enabled", Value(true)}});
  ASSERT_EQ(toggle(kInclude), "");
  tapAlert("No");
  phone_->wait(10);
  EXPECT_FALSE(alert());
  EXPECT_EQ(phone_->launchCount(), 1);

  ASSERT_EQ(toggle(kInclude), "");
  ASSERT_EQ(toggle(kMirror), "");  // a second prompt over the first
  // "Yes" on the top prompt relaunches once, and the relaunched extension reads the file as
  // written. kInclude was toggled twice, so it is back to false, while mirroring is now true.
  tapAlert("Yes");
  phone_->wait(10);
  EXPECT_EQ(phone_->launchCount(), 2);
  EXPECT_TRUE(flag(kMirror));
  EXPECT_FALSE(flag(kInclude));
  EXPECT_FALSE(alert()) << "the relaunched phone is locked: the Settings app is off screen";
  phone_->unlock();
  // After unlocking, the older prompt is on screen again, and its "Yes" relaunches a second time,
  // so launchCount reaches 3.
  tapAlert("Yes");  // the first prompt, still shown, answers for itself
  phone_->wait(10);
  EXPECT_EQ(phone_->launchCount(), 3);
}

// Walks every switch row and expects the red tint only at section 0, row 0.
TEST_F(SettingsPaneTest, OnlyTheSwitchInTheFirstRowIsRed) {
  openPane();
  prefs::PaneShot pane;
  ASSERT_EQ(app().pane(&pane), "");
  int switches = 0;
  for (const auto& r : pane.rows) {
    if (r.kind != prefs::RowKind::Switch) continue;
    ++switches;
    bool first = r.row == 0 && r.section == 0;
    EXPECT_EQ(r.tint, first ? prefs::SwitchTint::Red : prefs::SwitchTint::Default) << r.key;
  }
  EXPECT_EQ(switches, 9) << "the eight of the first section, and Keep After Respring";
}

TEST_F(SettingsPaneTest, AWriteKeepsAnotherWritersKeysWhileTheRowsShowTheLastLoadUntilShownAgain) {
  openPane({{"enabled", Value(true)}});
  // Another writer changes two keys behind the open pane's back.
  ASSERT_EQ(phone_->changeSettings({{"Whitelist-com.apple.MobileSMS", Value(true)},
                                    {"enableNotificationActions", Value(false)}},
                                   false),
            "");
  ASSERT_EQ(toggle("saveForUnlock"), "");
  // The pane's write keeps the other writer's keys and changes only its own, turning saveForUnlock
  // from the loaded on to off.
  EXPECT_EQ(setting("Whitelist-com.apple.MobileSMS"), Value(true));
  EXPECT_EQ(setting("enableNotificationActions"), Value(false));
  EXPECT_EQ(setting("saveForUnlock"), Value(false));
  EXPECT_TRUE(row("enableNotificationActions").on) << "not read again until the pane appears";

  ASSERT_EQ(phone_->changeSettings({{"saveForNotificationCenter", Value(false)}}, false), "");
  // Closing and reopening the pane is what makes it read the file again, so both outside changes
  // show only now.
  ASSERT_EQ(phone_->closeSettingsPane(), "");
  ASSERT_EQ(phone_->openSettingsPane(), "");
  EXPECT_FALSE(row("enableNotificationActions").on);
  EXPECT_FALSE(row("saveForNotificationCenter").on) << "the file is read as the pane appears";
}

TEST_F(SettingsPaneTest, ValuesWithoutABooleanReadingCountAsAbsentInTheRowRules) {
  // A date in place of a switch's value: mirroring counts as off, all applications as on.
  Value date = Value(platform::plist::Date{0});
  openPane({{"enabled", Value(true)}, {kMirror, date}, {kAllApps, date}});
  EXPECT_EQ(greyedRows(), std::set<std::string>{"NSAppWhiteList"});
}

TEST_F(SettingsPaneTest, ThePaneWorksAgainAfterTheSettingsAppRelaunches) {
  openPane({{"enabled", Value(true)}});
  // Writes saveForUnlock as off before the Settings app is killed, so the relaunched pane can be
  // checked for reading it back.
  ASSERT_EQ(toggle("saveForUnlock"), "");
  const int launches = app().launchCount();
  app().terminate();
  ASSERT_EQ(phone_->openSettingsPane(), "") << "the bundle loads again into a new process";
  EXPECT_EQ(app().launchCount(), launches + 1);
  // The new process reads the file that the old one wrote. A further toggle still writes the key
  // and reaches the extension.
  EXPECT_FALSE(row("saveForUnlock").on);
  ASSERT_EQ(toggle("saveForUnlock"), "");
  EXPECT_EQ(setting("saveForUnlock"), Value(true));
  EXPECT_TRUE(flag("saveForUnlock"));
}

TEST_F(SettingsPaneTest, TheEnabledRowShowsWhatTheExtensionRunsAndTheFileSaysItFromTheFirstWrite) {
  struct Case {
    const char* name;
    std::map<std::string, std::optional<Value>> file;  // empty: no settings file at all
    bool running;                                      // the extension after the launch
  };
  const Case cases[] = {
      {"no settings file: off", {}, false},
      {"a file without enabled (an application list wrote it): on",
       {{"Whitelist-com.apple.MobileSMS", Value(true)}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makePhone();
    openPane(c.file);
    EXPECT_EQ(flag("enabled"), c.running);
    EXPECT_EQ(row("enabled").on, c.running) << "the row agrees with the running extension";
    // Another row's change writes the switch as the row showed it, so that the next launch runs
    // the extension as it runs now.
    ASSERT_EQ(toggle("saveForUnlock"), "");
    // saveForUnlock was toggled, yet enabled is now in the file, holding the row's shown value.
    // With no file that is false, so the respring that follows keeps the extension off.
    EXPECT_EQ(setting("enabled"), Value(c.running));
    phone_->respring();
    EXPECT_EQ(flag("enabled"), c.running);
    EXPECT_EQ(row("enabled").on, c.running);
  }
}

TEST_F(SettingsPaneTest, AChangeThatCannotBeSavedChangesNothingTellsNobodyAndSaysSo) {
  openPane({{"enabled", Value(true)}});
  auto fileBefore = phone_->readPropertyList(kSettingsFile);
  ASSERT_TRUE(fileBefore);
  // A read-only Preferences folder makes every write fail. toggle still returns "", because the
  // pane reports the failure itself, through an alert.
  phone_->setFolderReadOnly("/var/mobile/Library/Preferences", true);
  for (const char* key : {"saveForUnlock", kMirror}) {
    SCOPED_TRACE(key);
    ASSERT_EQ(toggle(key), "");
    EXPECT_EQ(phone_->readPropertyList(kSettingsFile), fileBefore);
    EXPECT_EQ(gPreferencePosts, 0) << "the extension is not told of a change that was not made";
    // Both switches go back to their loaded values: saveForUnlock was on and mirroring off.
    EXPECT_EQ(row(key).on, std::string(key) == "saveForUnlock") << "the switch goes back";
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "Tarrow 8");
    EXPECT_NE(alert()->message.find("not saved"), std::string::npos) << alert()->message;
    EXPECT_EQ(alert()->cancelButtonIndex, 0);
    tapAlert("OK");
    // Dismissing the "not saved" alert leaves nothing on screen, and no launch follows.
    EXPECT_FALSE(alert()) << "no respring prompt follows";
    EXPECT_EQ(phone_->launchCount(), 1);
  }
  // Mirroring never took effect, so the four rows it overrides stay free.
  EXPECT_EQ(greyedRows(), std::set<std::string>{"NSAppWhiteList"});

  phone_->setFolderReadOnly("/var/mobile/Library/Preferences", false);
  ASSERT_EQ(toggle("saveForUnlock"), "");
  // Once the folder is writable again, the same toggle writes false: the key was still on.
  EXPECT_EQ(setting("saveForUnlock"), Value(false));
  EXPECT_EQ(gPreferencePosts, 1);
}

TEST_F(SettingsPaneTest, EachListIsSplitByItsOwnMarksAsTheyWereWhenThePaneWasMade) {
  // Only MobileSMS (true) and mobilemail ("YES") end up in the marked section. The false entry,
  // the date entry and the identifier with a quote mark are left out, and the black-list entry
  // counts only for its own list.
  openPane({{"enabled", Value(true)},
            {"Whitelist-com.apple.MobileSMS", Value(true)},
            {"Whitelist-com.apple.mobilemail", Value(std::string("YES"))},
            {"Whitelist-com.apple.weather", Value(false)},
            {"Whitelist-bad'identifier", Value(true)},
            {"Whitelist-com.apple.Maps", Value(platform::plist::Date{0})},
            {"Blacklist-com.facebook.Facebook", Value(true)}});
  auto white = specifierProperty("NSAppWhiteList", "ALSectionDescriptors");
  ASSERT_TRUE(white && white->is<platform::plist::Array>());
  const auto& sections = white->as<platform::plist::Array>();
  ASSERT_EQ(sections.size(), 2u);
  const std::set<std::string> sets = {"'com.apple.MobileSMS','com.apple.mobilemail'",
                                      "'com.apple.mobilemail','com.apple.MobileSMS'"};
  std::string marked = sections[0].find("predicate")->as<std::string>();
  std::string unmarked = sections[1].find("predicate")->as<std::string>();
  ASSERT_EQ(marked.rfind("bundleIdentifier in {", 0), 0u) << marked;
  // "bundleIdentifier in {" is 21 characters, so the substring from 21 of length size−22 drops
  // that prefix and the closing brace, leaving "'com.apple.MobileSMS','com.apple.mobilemail'".
  EXPECT_TRUE(sets.count(marked.substr(21, marked.size() - 22))) << marked;
  // The unmarked section is the negation of the same predicate, so each application falls in
  // exactly one section.
  EXPECT_EQ(unmarked, "not " + marked);
  EXPECT_EQ(sections[0].find("title")->as<std::string>(), "Enabled WhiteList Applications");
  EXPECT_EQ(sections[1].find("title")->as<std::string>(), "Disabled WhiteList Applications");
  for (const Value& s : sections) {
    // Five keys per section: the title and predicate checked above, and the three constant entries
    // checked here.
    EXPECT_EQ(s.as<platform::plist::Dictionary>().size(), 5u);
    EXPECT_EQ(*s.find("cell-class-name"), Value(std::string("ALCheckCell")));
    EXPECT_EQ(*s.find("icon-size"), Value(std::string("29")));
    EXPECT_EQ(*s.find("suppress-hidden-apps"), Value(true));
  }
  auto black = specifierProperty("NSAppBlackList", "ALSectionDescriptors");
  ASSERT_TRUE(black);
  EXPECT_EQ(*black->as<platform::plist::Array>()[0].find("predicate"),
            Value(std::string("bundleIdentifier in {'com.facebook.Facebook'}")));

  // The white list is used while all applications are off; its marked section lists the two.
  ASSERT_EQ(toggle(kAllApps), "");
  ASSERT_EQ(app().openList("NSAppWhiteList"), "");
  prefs::ListShot list;
  ASSERT_EQ(app().list(&list), "");
  ASSERT_EQ(list.sections.size(), 2u);
  std::vector<std::string> first;
  for (const auto& r : list.sections[0].rows) first.push_back(r.bundleIdentifier);
  EXPECT_EQ(first, ids({"com.apple.mobilemail", "com.apple.MobileSMS"}));
  std::set<std::string> second;
  for (const auto& r : list.sections[1].rows) second.insert(r.bundleIdentifier);
  EXPECT_TRUE(second.count("com.apple.weather"));
  EXPECT_TRUE(second.count("com.facebook.Facebook")) << "black-list marks do not count here";
  EXPECT_FALSE(second.count("com.apple.MobileSMS"));
  EXPECT_FALSE(second.count("com.apple.springboard")) << "hidden applications are left out";
  EXPECT_TRUE(list.problems.empty());

  // Checking Weather writes its key, and the extension keeps its bulletins from now on; the
  // sections stay as they were made.
  ASSERT_EQ(app().check("com.apple.weather", true), "");
  phone_->wait(0);
  EXPECT_EQ(setting("Whitelist-com.apple.weather"), Value(true));
  ASSERT_EQ(app().back(), "");
  id before = specifiers(app().paneController("Tarrow8"));
  // Compared as object pointers: the controller returns the same specifier array, which is why the
  // list still shows two marked rows after the check.
  EXPECT_EQ(specifiers(app().paneController("Tarrow8")), before) << "the specifiers are cached";
  ASSERT_EQ(app().openList("NSAppWhiteList"), "");
  ASSERT_EQ(app().list(&list), "");
  EXPECT_EQ(list.sections[0].rows.size(), 2u);
  ASSERT_EQ(phone_->closeSettingsPane(), "");
  phone_->lock();
  // Published while locked, only the Weather bulletin is kept, so the extension picked up the
  // newly written key.
  publish("w1", "com.apple.weather");
  publish("c1", "com.apple.mobilecal");
  EXPECT_EQ(kept(), ids({"w1"}));
}

// A pane writing while it is killed at any moment leaves the old file or the new one, and keeps
// another writer's keys.
TEST_F(SettingsPaneTest, AWriterKilledAtAnyMomentLeavesAWholeFileWithTheOtherWritersKeys) {
  openPane({{"enabled", Value(true)}, {"Whitelist-com.apple.MobileSMS", Value(true)}});
  // The host-side path, so the check reads the file directly, parsing it with no help from the
  // phone.
  const auto host = platform::resolveDevicePath(kSettingsFile).value();
  killWritersAtManyMoments(
      40,
      [&](int) {
        // The writer toggles without end. Only its being killed ends it, at whatever point of a
        // write it has reached.
        for (;;) app().toggle("saveForUnlock");
      },
      [&] {
        auto file = platform::plist::readFile(host);
        // After each kill the file must still parse and still hold the other writer's key and
        // enabled, which the pane's writes never change.
        ASSERT_TRUE(file.value) << file.error;
        EXPECT_EQ(*file.value->find("Whitelist-com.apple.MobileSMS"), Value(true));
        EXPECT_EQ(*file.value->find("enabled"), Value(true));
      });
}

}  // namespace
}  // namespace sim::testing
