// The transcript says what each command did: sheets, alerts and windows coming and going,
// reminders set, moved and done, Notification Center put away by a menu choice, the pane's rows
// greyed, notifications posted and files deleted, why a row offers no menu, and each event once.

#include <gtest/gtest.h>

#include <sstream>

#include "sim/language/scenario.h"

namespace sim {
namespace {

// One scenario and what its transcript must say; `name` labels the case's failures through
// SCOPED_TRACE.
struct Case {
  const char* name;
  std::string lines;
  // Each piece must be printed, in this order; a piece starting with "!" must not be printed.
  std::vector<std::string> said;
};

// Runs `lines` on a fresh phone; returns the transcript.
std::string transcriptOf(const std::string& lines) {
  // A fresh phone for every call, so no case inherits another's state.
  PhoneOptions options;
  options.extension = TARROW8_EXTENSION;
  Phone phone(options);
  std::ostringstream out;
  // The runner names the source "t.scenario", which is why expected failure lines begin with
  // "t.scenario:" and a scenario line number.
  ScenarioRunner runner(phone, out, "t.scenario");
  ParsedScenario parsed = parseScenario(lines, "t.scenario");
  // EXPECT rather than ASSERT: a parse error fails the case, yet the commands that did parse still
  // run.
  EXPECT_TRUE(parsed.errors.empty()) << ::testing::PrintToString(parsed.errors);
  runner.runAll(parsed.commands);
  // ICU's times hold a narrow no-break space before AM; the pieces below write a plain one.
  std::string text = out.str();
  // U+202F is three bytes in UTF-8, hence the length 3; each pass searches from the start again,
  // and the loop ends when none is left.
  for (std::size_t at; (at = text.find("\u202f")) != std::string::npos;) text.replace(at, 3, " ");
  return text;
}

void expectSaid(const Case& c) {
  SCOPED_TRACE(c.name);
  std::string transcript = transcriptOf(c.lines);
  std::size_t from = 0;
  for (const std::string& piece : c.said) {
    // A "!" piece is looked for anywhere in the transcript and leaves `from` where it was, so it
    // can sit between ordered pieces.
    if (piece[0] == '!') {
      EXPECT_EQ(transcript.find(piece.substr(1)), std::string::npos) << piece << "\n" << transcript;
      continue;
    }
    // Each piece is searched from the end of the previous match, so pieces must occur in the
    // listed order without overlapping; the first missing one ends the case.
    std::size_t at = transcript.find(piece, from);
    ASSERT_NE(at, std::string::npos) << "not said (in order): " << piece << "\n" << transcript;
    from = at + piece.size();
  }
}

// Three lines most cases start with: switch the extension on before booting, boot, and publish m1
// as a Messages bulletin; scenario lines after it are numbered from 4, which the expected
// "t.scenario:" prefixes rely on.
const char* const kBooted =
    "settings enabled=true\nboot\n"
    "publish m1 com.apple.MobileSMS title=Anna message=Lunch date=2026-12-09T07:50\n";

// Each piece starts with "] ", the end of the command's stamp, tying it to the command it follows;
// the sheet's closing precedes the alert's showing because closings are reported first, and the
// dot note rides on the "set for" line.
TEST(Transcript, TheMenuTheEditorAndTheReminderSayWhatCameUpAndWhatWasStored) {
  expectSaid(
      {"lock screen menu and editor",
       std::string(kBooted) +
           "swipe lockscreen m1\ntap T\ntap \"Add Reminder\"\ntap Add\nshow lockscreen\n"
           "show stores\nswipe lockscreen m1\ntap T\n"
           "tap \"Edit Reminder: 12/9/26, 9:00 AM\"\npick 2026-12-09T09:30\ntap Add\n"
           "swipe lockscreen m1\ntap T\ntap \"Edit Reminder: 12/9/26, 9:30 AM\"\ntap Delete\n",
       {"] tap T\n    the sheet \"Tarrow 8 Actions\" shown: buttons \"Remove from "
        "LockScreen\", \"Add Reminder\", \"Clear LockScreen Section\", \"Clear LockScreen "
        "All\", \"Cancel\"\n",
        "] tap \"Add Reminder\"\n    the sheet \"Tarrow 8 Actions\" closed\n    the alert "
        "\"Tarrow 8\" shown: picker at 12/9/26, 9:00 AM; buttons \"Add\", \"Delete\", "
        "\"Cancel\"\n",
        "] tap Add\n    the alert \"Tarrow 8\" closed\n    reminder of m1 set for "
        "2026-12-09T09:00:00; its row shows the blue dot\n",
        "      m1  Messages  Anna: Lunch  7:50 AM  [blue reminder dot]  [lights]\n",
        "    reminders                   1  (\"m1\")\n      m1 fires at 2026-12-09T09:00:00\n",
        "] tap Add\n    the alert \"Tarrow 8\" closed\n    reminder of m1 moved to "
        "2026-12-09T09:30:00\n",
        "] tap Delete\n    the alert \"Tarrow 8\" closed\n    reminder of m1 removed\n"}});
}

// Choosing "Edit All Reminders" reports the sheet closed, the window shown with its rows, and only
// then Notification Center put away, the order in which the report prints layers and Notification
// Center.
TEST(Transcript, TheRemindersWindowSaysWhatItListsAndWhatItCleared) {
  expectSaid({"window",
              std::string(kBooted) +
                  "unlock\nnc show\nlong-press m1\ntap \"Add Reminder\"\ntap Add\nlong-press m1\n"
                  "tap \"Edit All Reminders\"\nselect 0\ntap Cancel\ntap Trash\n",
              {"] tap \"Edit All Reminders\"\n    the sheet \"Tarrow 8 Actions\" closed\n    the "
               "window \"Tarrow 8 Reminders\" shown: buttons \"Done\", \"Trash\"; rows \"Anna  "
               "12/9/26, 9:00 AM\"\n    Notification Center put away\n",
               "] select 0\n    selected row 0: Anna  12/9/26, 9:00 AM\n    the alert \"Tarrow "
               "8\" shown: picker at 12/9/26, 9:00 AM",
               "] tap Trash\n    the window \"Tarrow 8 Reminders\" closed\n    reminder of m1 "
               "removed\n"}});
}

// Locking reports the sheet it closed before Notification Center; after two hours the delivery
// line precedes "rang and is done", since deliveries print before reminders.
TEST(Transcript, LockingSaysWhatItClosedAndAReminderSaysItRang) {
  expectSaid(
      {"lock closes the sheet; the reminder rings",
       std::string(kBooted) +
           "swipe lockscreen m1\ntap T\ntap \"Add Reminder\"\ntap Add\nunlock\nnc show\n"
           "long-press m1\nlock\nwait 2h\n",
       {"] long-press m1\n    held m1 for 1s; 1 recognizer began\n    the sheet \"Tarrow 8 "
        "Actions\" shown",
        "] lock\n    device locked\n    the sheet \"Tarrow 8 Actions\" closed\n    "
        "Notification Center put away\n",
        "] wait 2h\n", "m1 played lights and sound", "    reminder of m1 rang and is done\n"}});
}

// A Darwin post, distributed posts with and without user info, deleting a missing file and then a
// written one, and an echo whose two lines keep the transcript's indent.
TEST(Transcript, PostsDeletionsMessagesOfSeveralLinesAndRepeatedSilentShowings) {
  expectSaid({"device commands",
              "boot\npost darwin a.b\npost distributed c.d key=\"two words\"\npost distributed "
              "e.f\ndelete-file /var/mobile/x\nwrite-file /var/mobile/x \"1\"\ndelete-file "
              "/var/mobile/x\necho \"one\\ntwo\"\n",
              {"] post darwin a.b\n    posted the Darwin notification a.b\n",
               "    posted the distributed notification c.d with key=\"two words\"\n",
               "    posted the distributed notification e.f without user info\n",
               "    /var/mobile/x: no such file; nothing deleted\n", "    deleted /var/mobile/x\n",
               "    one\n    two\n"}});
  // Mirroring puts a kept bulletin back twice on a lock; the user sees it once.
  std::string transcript = transcriptOf(
      "settings enabled=true mirrorNotificationCenter=true\nboot\nunlock\n"
      "publish e1 com.apple.mobilemail title=Work\nlock\nwait 250ms\n");
  // The second search starts one past the first match, so any second "e1 shown silently" line
  // fails the case.
  std::size_t first = transcript.find("e1 shown silently on the lock screen");
  ASSERT_NE(first, std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("e1 shown silently", first + 1), std::string::npos) << transcript;
}

TEST(Transcript, AnExtensionSwitchedOffOrWithoutItsMenuSaysWhyAndHow) {
  expectSaid({"no settings file",
              "boot\npublish m1 com.apple.MobileSMS\nswipe lockscreen m1\n",
              {"    SpringBoard launched (launch 1)\n    the extension runs switched off (there is "
               "no settings file): switch it on with `settings enabled=true`",
               "t.scenario:3: the row of m1 offers no swipe actions: the extension is switched "
               "off (settings enabled=true switches it on)\n"}});
  // The "!" piece checks that an enabled extension gets no switched-off note though its menu is
  // off; both the swipe and the long press say why no menu came up.
  expectSaid({"menu off",
              "settings enabled=true enableNotificationActions=false\nboot\nunlock\n"
              "publish m1 com.apple.MobileSMS\nnc show\nswipe nc m1\nlong-press m1\n",
              {"!the extension runs switched off",
               "    no actions menu (T): the actions menu is off (settings "
               "enableNotificationActions=true switches it on)\n    row actions: Clear\n",
               "    held m1 for 1s; 0 recognizers began\n    no actions menu: the actions menu is "
               "off"}});
  expectSaid({"switched off in the file",
              "settings enabled=false\nboot\n",
              {"the extension runs switched off (the settings file says enabled = false)"}});
}

TEST(Transcript, TheListsSayWhichRowsWereCheckedAndTheDotIsShown) {
  expectSaid({"unlocked lock screen list; the dot in Notification Center",
              std::string(kBooted) +
                  "unlock\nexpect lockscreen\nwait 250ms\nexpect lockscreen m1\nexpect "
                  "lockscreen\nnc show\nlong-press m1\ntap \"Add Reminder\"\ntap Add\nshow nc\n",
              {"    ok: lockscreen (none) (checked its hidden list: the device is unlocked)\n",
               "    ok: lockscreen m1 (checked its hidden list: the device is unlocked)\n",
               "t.scenario:8: expected lockscreen (none), but its hidden list (the device is "
               "unlocked) shows m1\n",
               "      m1  Messages  Anna: Lunch  7:50 AM  [blue reminder dot]\n"}});
}

// Turning mirroring on raises the respring alert and greys four rows in the pane's top-first
// order; saveForUnlock later takes touches again.
TEST(Transcript, ThePaneSaysWhatItGreyedAndWhatItCouldNotSave) {
  expectSaid({"respring prompt and greyed rows",
              "settings enabled=true\nboot\nunlock\nsettings-app open\ntoggle "
              "mirrorNotificationCenter\ntap No\ntoggle mirrorNotificationCenter\n",
              {"] toggle mirrorNotificationCenter\n    [0.2] Mirror Notification Center "
               "(mirrorNotificationCenter): on\n    the alert \"Tarrow 8\" shown: \"You should "
               "probably respring now. Do you want to?\"; buttons \"No\", \"Yes\"\n    now greyed "
               "on the pane: saveForUnlock, saveForNotificationCenter, manualRemoval, "
               "includeNotificationCenter\n",
               "] tap No\n    the alert \"Tarrow 8\" closed\n",
               "    taking touches again on the pane: saveForUnlock"}});
  // With the preferences folder read-only, the toggle still prints its new value, and an alert
  // says the change was not saved.
  expectSaid({"read-only folder",
              "settings enabled=true\nboot\nunlock\nsettings-app open\nread-only "
              "/var/mobile/Library/Preferences\ntoggle saveForUnlock\n",
              {"] toggle saveForUnlock\n    [0.3] Keep After Unlock (saveForUnlock): on\n    the "
               "alert \"Tarrow 8\" shown: \"Your change was not saved"}});
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(ModalScreens, AnAlertOrASheetTakesEveryTouchUntilItIsAnswered) {
  expectSaid({"the respring alert over the pane",
              "settings enabled=true\nboot\nunlock\nsettings-app open\n"
              "toggle mirrorNotificationCenter\ntoggle enabled\nopen-list blacklist\n"
              "expect row enabled on\ntap No\ntoggle enabled\nexpect row enabled off\n",
              {"t.scenario:6: the alert \"Tarrow 8\" is up and takes every touch until it is "
               "answered: tap one of \"No\", \"Yes\"\n",
               "t.scenario:7: the alert \"Tarrow 8\" is up", "    ok: row enabled on\n",
               "    ok: row enabled off\n"}});
  expectSaid({"the sheet over the lock screen's rows",
              std::string(kBooted) +
                  "publish m2 com.apple.MobileSMS title=B\nswipe lockscreen m1\ntap T\n"
                  "swipe lockscreen m2\nopen lockscreen m2\ntap Cancel\nswipe lockscreen m2\n",
              {"t.scenario:7: the sheet \"Tarrow 8 Actions\" is up and takes every touch",
               "t.scenario:8: the sheet \"Tarrow 8 Actions\" is up",
               "] tap Cancel\n    the sheet \"Tarrow 8 Actions\" closed\n",
               "] swipe lockscreen m2\n    row actions: T\n"}});
  expectSaid({"the editor over the reminders window",
              std::string(kBooted) +
                  "unlock\nnc show\nlong-press m1\ntap \"Add Reminder\"\ntap Add\nlong-press m1\n"
                  "tap \"Edit All Reminders\"\nselect 0\nselect 0\nnc show\n",
              {"t.scenario:12: the alert \"Tarrow 8\" is up and takes every touch",
               "] nc show\n    Notification Center pulled down\n"}});
  expectSaid(
      {"a pad's sheet is a popover: a touch outside closes it and goes no further",
       "device pad\n" + std::string(kBooted) +
           "publish m2 com.apple.MobileSMS title=B\nswipe lockscreen m1\ntap T\n"
           "swipe lockscreen m2\nexpect sheet\nswipe lockscreen m2\n",
       {"t.scenario:8: the touch landed outside the sheet \"Tarrow 8 Actions\", which closed "
        "it as a touch outside a popover does and went no further; run the command again\n"
        "    the sheet \"Tarrow 8 Actions\" closed\n",
        "    ok: sheet (none)\n", "] swipe lockscreen m2\n    row actions: T\n"}});
}

}  // namespace
}  // namespace sim
