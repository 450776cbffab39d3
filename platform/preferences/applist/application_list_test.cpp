// The application list a pane's link row opens: its sections of installed applications, their
// check marks, and what a check or an uncheck writes, reached through the Settings app as a
// user reaches it.

#include "platform/preferences/applist/application_list.h"

#include "platform/foundation/device_locale.h"
#include "platform/foundation/installed_applications.h"
#include "platform/foundation/read_only_folders.h"
#include "platform/preferences/preferences_test_support.h"

namespace platform::preferences {
namespace {

namespace fs = std::filesystem;
using test::SettingsAppTest;

// Device path of the file the list's marks go to; the tests read and break it through
// resolveDevicePath.
constexpr const char* kSettings = "/var/mobile/Library/Preferences/com.example.lists.plist";
// The list's change notification; tests count how often it was posted with test::heard().
constexpr const char* kListChanged = "com.example.testpane/changed";

// With suppressHidden left true, hidden applications stay out of the section. With an icon-size,
// rows get an icon; the "Plain" section below has none and gets no icon.
plist::Value section(const char* title, const char* predicate, bool suppressHidden = true) {
  return plist::Dictionary{{"title", title},
                           {"predicate", predicate},
                           {"cell-class-name", "ALCheckCell"},
                           {"icon-size", "29"},
                           {"suppress-hidden-apps", suppressHidden}};
}

// Each test gets a fixture that drives the Settings app through launch, pane and list. Helpers
// return "" on success and a message otherwise.
class ApplicationListTest : public SettingsAppTest {
 protected:
  // Opens a list described by `sections` from a pane whose only row links to it.
  void openList(plist::Array sections, bool defaultValue = false) {
    // The link row carries the whole list description. A row's mark is stored under "Pick-" plus
    // its bundle identifier; ALSettingsDefaultValue decides marks that have no stored key.
    plist::Dictionary link{{"cell", "PSLinkCell"},
                           {"label", "Picks"},
                           {"id", "Picks"},
                           {"detail", "ALApplicationListController"},
                           {"ALSectionDescriptors", std::move(sections)},
                           {"ALSettingsPath", kSettings},
                           {"ALSettingsKeyPrefix", "Pick-"},
                           {"ALSettingsDefaultValue", defaultValue},
                           {"ALChangeNotification", kListChanged}};
    // The pane's only specifier is this link, so openList("Picks") below has exactly one row to
    // follow.
    installBundle("Test", "Test", plist::Dictionary{{"items", plist::Array{link}}});
    ASSERT_EQ(app().launch(), "");
    ASSERT_EQ(app().openPane("Test"), "");
    ASSERT_EQ(app().openList("Picks"), "");
    // Later assertions on notifications are made only after runLater, so it is run here before the
    // list is inspected too.
    runLater();
  }
  // Each section as "title: identifier identifier ...", a check mark after a checked one.
  std::vector<std::string> shown() {
    std::vector<std::string> lines;
    for (const ListSection& s : list().sections) {
      std::string line = s.title + ":";
      // A checked row gets "*" appended, e.g. "Some: com.apple.camera* com.apple.Maps*".
      for (const ListRow& r : s.rows) line += " " + r.bundleIdentifier + (r.checked ? "*" : "");
      lines.push_back(line);
    }
    return lines;
  }
  // The installed applications a list shows when it leaves out `except` (and hidden ones).
  std::string everyShownApplicationBut(const std::vector<std::string>& except) {
    std::string line;
    // Each identifier is prefixed with a space so the result can follow a "Title:" directly.
    // Hidden ones are skipped because sections suppress them by default.
    for (const InstalledApplication& a : installedApplications()) {
      if (a.hidden || std::find(except.begin(), except.end(), a.bundleIdentifier) != except.end())
        continue;
      line += " " + a.bundleIdentifier;
    }
    return line;
  }
};

TEST_F(ApplicationListTest, SectionsShowInstalledApplicationsByNameAsTheirPredicatesSay) {
  // The two predicates are complements, so every visible installed application lands in exactly
  // one of the sections.
  openList(
      {section("Enabled", "bundleIdentifier in {'net.whatsapp.WhatsApp','com.apple.mobilesafari'}"),
       section("Disabled",
               "not bundleIdentifier in {'net.whatsapp.WhatsApp','com.apple.mobilesafari'}")});
  ListShot shot = list();
  EXPECT_EQ(shot.title, "Picks");
  EXPECT_TRUE(shot.problems.empty());
  // Safari comes before WhatsApp although the predicate names WhatsApp first: rows follow display
  // names, not predicate order.
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "Enabled: com.apple.mobilesafari net.whatsapp.WhatsApp",
                         "Disabled:" + everyShownApplicationBut(
                                           {"com.apple.mobilesafari", "net.whatsapp.WhatsApp"})}));
  const ListRow& safari = shot.sections[0].rows[0];
  EXPECT_EQ(safari.name, "Safari");
  // The icon is taken from the row's own application.
  EXPECT_EQ(safari.iconBundleIdentifier, "com.apple.mobilesafari");
  for (const ListRow& r : shot.sections[1].rows)
    EXPECT_FALSE(installedApplication(r.bundleIdentifier)->hidden) << r.bundleIdentifier;
}

// In German, "Einstellungen" (com.apple.Preferences) sorts before "Kalender"
// (com.apple.mobilecal). So this checks both the localized names and the order they give.
TEST_F(ApplicationListTest, ApplicationsShowUnderTheNamesAndInTheOrderOfTheDevicesLanguage) {
  ASSERT_TRUE(setDeviceLocale("de_DE"));
  openList({section("All", "bundleIdentifier in {'com.apple.mobilecal','com.apple.Preferences'}")});
  ListShot shot = list();
  // The locale is restored before any ASSERT can return early and leave it at de_DE.
  setDeviceLocale("en_US");
  ASSERT_EQ(shot.sections.size(), 1u);
  ASSERT_EQ(shot.sections[0].rows.size(), 2u);
  EXPECT_EQ(shot.sections[0].rows[0].name, "Einstellungen");
  EXPECT_EQ(shot.sections[0].rows[1].name, "Kalender");
}

TEST_F(ApplicationListTest, HiddenApplicationsShowOnlyWhenTheSectionDoesNotSuppressThem) {
  // Both sections share a predicate. Only the first, with suppression off, also shows the hidden
  // com.apple.springboard.
  openList({section("All", "bundleIdentifier in {'com.apple.springboard','com.apple.Maps'}", false),
            section("Visible", "bundleIdentifier in {'com.apple.springboard','com.apple.Maps'}")});
  EXPECT_EQ(shown(), (std::vector<std::string>{"All: com.apple.Maps com.apple.springboard",
                                               "Visible: com.apple.Maps"}));
}

TEST_F(ApplicationListTest, ASectionItCannotReadShowsNothingAndIsReported) {
  plist::Dictionary noIcons{{"title", "Plain"},
                            {"predicate", "bundleIdentifier in {'com.apple.Maps'}"}};
  plist::Dictionary otherCell{{"title", "Other Cell"}, {"cell-class-name", "ALSwitchCell"}};
  // There are four descriptors. The first has an unreadable predicate, and the second has no cell
  // class or icon size. The third names another cell class and no predicate, and the fourth is a
  // string, not a dictionary.
  openList(
      {section("Broken", "bundleIdentifier in {%@}"), noIcons, otherCell, plist::Value("odd")});
  ListShot shot = list();
  // The fourth descriptor yields no section at all, so only three lines show. The two unusable
  // sections still appear, but empty.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Broken:", "Plain: com.apple.Maps", "Other Cell:"}));
  EXPECT_EQ(shot.sections[1].rows[0].iconBundleIdentifier, "") << "no icon size, no icon";
  // The plain section raises no problem, so three problems come from four descriptors.
  ASSERT_EQ(shot.problems.size(), 3u);
  EXPECT_NE(shot.problems[0].find("section 0: its predicate cannot be read"), std::string::npos);
  EXPECT_NE(shot.problems[1].find("ALSwitchCell"), std::string::npos);
  EXPECT_NE(shot.problems[2].find("section 3 is described by no dictionary"), std::string::npos);
  // Problems are also written to the log under the "[AppList]" prefix.
  EXPECT_TRUE(logged("[AppList] section 0"));
}

TEST_F(ApplicationListTest, CheckMarksComeFromTheSettingsFileWithTheListsDefault) {
  // The file holds a true, a false, a string and a date, and no key for com.apple.camera.
  writePlist(kSettings, plist::Dictionary{{"Pick-com.apple.Maps", true},
                                          {"Pick-com.apple.mobilesafari", false},
                                          {"Pick-com.apple.stocks", "YES"},
                                          {"Pick-com.apple.weather", plist::Date{0}}});
  openList({section("Some",
                    "bundleIdentifier in {'com.apple.Maps','com.apple.mobilesafari',"
                    "'com.apple.stocks','com.apple.weather','com.apple.camera'}")},
           true);
  // With the default true, only the entry stored as the boolean false shows unchecked. The absent
  // camera key shows checked.
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "Some: com.apple.camera* com.apple.Maps* com.apple.mobilesafari "
                         "com.apple.stocks* com.apple.weather*"}));
}

TEST_F(ApplicationListTest, ACheckWritesThePrefixedKeyKeepsTheOtherKeysAndPosts) {
  writePlist(kSettings, plist::Dictionary{{"enabled", true}, {"when", plist::Date{12}}});
  // Both predicates use an empty set, so "Enabled" is empty and "Disabled" holds every visible
  // application.
  openList({section("Enabled", "bundleIdentifier in {}"),
            section("Disabled", "not bundleIdentifier in {}")});
  ASSERT_EQ(app().check("com.apple.mobilesafari", true), "");
  // The new key joins the file's unrelated keys "enabled" and "when", and none of them is dropped.
  EXPECT_EQ(
      *readPlist(kSettings),
      plist::Value(plist::Dictionary{
          {"enabled", true}, {"when", plist::Date{12}}, {"Pick-com.apple.mobilesafari", true}}));
  runLater();
  EXPECT_EQ(test::heard()[kListChanged], 1);
  // The file is replaced behind the list's back. The next write must start from these contents,
  // not from what the list read earlier.
  writePlist(kSettings, plist::Dictionary{{"Pick-com.apple.mobilesafari", true}, {"late", 1}});
  ASSERT_EQ(app().check("com.apple.mobilesafari", false), "");
  EXPECT_EQ(*readPlist(kSettings),
            plist::Value(plist::Dictionary{{"late", 1}, {"Pick-com.apple.mobilesafari", false}}))
      << "the file is read again before each write";
  runLater();
  EXPECT_EQ(test::heard()[kListChanged], 2);
  // Maps stays in "Disabled" with a mark: sections come from their predicates only, never from the
  // marks.
  ASSERT_EQ(app().check("com.apple.Maps", true), "");
  EXPECT_EQ(shown()[0], "Enabled:") << "a check moves no application between sections";
  EXPECT_NE(shown()[1].find("com.apple.Maps*"), std::string::npos);
}

TEST_F(ApplicationListTest, AWriteThatFailsLeavesTheMarkAndPostsNothing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> breakIt;
  };
  // There are three ways to make the save fail. A file can stand where the folder should be, so
  // the folder cannot be made. A folder can stand at the file's path, so it is not read as a
  // dictionary. Or the folder can refuse writes, so the write itself fails.
  std::vector<Case> cases{
      {"its folder is a file",
       [](const fs::path& file) {
         fs::remove_all(file.parent_path());
         std::ofstream(file.parent_path()) << "not a folder";
       }},
      {"a folder stands at its path",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directories(file / "inside");
       }},
  };
  cases.push_back({"its folder refuses writes",
                   [](const fs::path& file) { setFolderReadOnly(file.parent_path(), true); }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writePlist(kSettings, plist::Dictionary{{"kept", true}});
    openList({section("Everything", "not bundleIdentifier in {}")});
    // breakIt gets the host path under the device root, not the device path.
    c.breakIt(*resolveDevicePath(kSettings));
    std::string error = app().check("com.apple.Maps", true);
    EXPECT_NE(error.find("the mark of com.apple.Maps was not saved"), std::string::npos) << error;
    EXPECT_EQ(shown()[0].find("com.apple.Maps*"), std::string::npos) << "the mark stays";
    // The failed save is also recorded as the list's single problem.
    EXPECT_EQ(list().problems.size(), 1u);
    runLater();
    EXPECT_EQ(test::heard()[kListChanged], 0);
    // Between cases the app is stopped and read-only folders are cleared. Everything under /var is
    // removed, so the next case writes its file afresh. The error_code overload keeps a failed
    // removal from throwing.
    app().terminate();
    clearReadOnlyFolders();
    std::error_code ec;
    fs::remove_all(*resolveDevicePath("/var"), ec);
  }
}

TEST_F(ApplicationListTest, AFileThatIsNoDictionaryIsNotOverwritten) {
  // The file parses, but its root is an array.
  writeFile(kSettings, "<plist><array/></plist>");
  openList({section("Everything", "not bundleIdentifier in {}")});
  std::string error = app().check("com.apple.Maps", true);
  EXPECT_NE(error.find("cannot be read as a dictionary"), std::string::npos) << error;
  // The refused write leaves the file as it was, still an array.
  EXPECT_EQ(readPlist(kSettings)->kind(), plist::Kind::Array);
}

TEST_F(ApplicationListTest, ChecksThatCannotBeDoneSayWhy) {
  // Before launch, a check is refused with a message telling what to do first.
  EXPECT_EQ(app().check("com.apple.Maps", true),
            "the Settings app is not running: launch it first");
  openList({section("Everything", "not bundleIdentifier in {}")});
  // With the list's default false, Maps starts unchecked, so unchecking it again is refused.
  EXPECT_EQ(app().check("com.apple.Maps", false), "com.apple.Maps is unchecked already");
  // springboard is hidden and suppressed, so the open list has no row for it.
  EXPECT_EQ(app().check("com.apple.springboard", true),
            "the open list shows no com.apple.springboard");
  ASSERT_EQ(app().back(), "");
  EXPECT_EQ(app().check("com.apple.Maps", true),
            "no application list is open: open one from the pane first");
  // Asking for the list's state with no list open returns a message as well.
  EXPECT_NE(app().list(nullptr), "");
}

}  // namespace
}  // namespace platform::preferences
