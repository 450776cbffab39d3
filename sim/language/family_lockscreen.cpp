// Scenario commands for the lock screen and Notification Center: applications publishing and
// withdrawing bulletins, the user opening and clearing them, the other extension's
// pull-to-clear, the two screens, and what the extension keeps.

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "platform/foundation/device_locale.h"
#include "platform/foundation/installed_applications.h"
#include "platform/springboard/delivery_log.h"
#include "platform/springboard/lock_screen_list.h"
#include "platform/springboard/springboard_ui.h"
#include "sim/language/apns_payload.h"
#include "sim/language/command_checks.h"
#include "sim/language/command_family.h"
#include "sim/language/screen_touches.h"
#include "sim/screens/screens.h"
#include "sim/screens/text_screens.h"

namespace sim {
namespace {

using platform::plist::Value;
using platform::springboard::BulletinContents;

// The keys that publish accepts as KEY=VALUE; the checker and the error message both rely on this
// list.
const char* const kContentKeys[] = {"title", "subtitle", "message", "date", "sound", "payload"};

// "YYYY-MM-DDTHH:MM[:SS]" in the device's time zone, as seconds since the reference date.
std::optional<double> parseBulletinDate(const std::string& text) {
  return parseDeviceTime(text, true);
}

// Why `bundle` cannot publish: no such application is installed (the list of those that are);
// "" when it is installed.
std::string notInstalled(const std::string& bundle) {
  // An installed application gives "". For a missing one, the suggestion lists only the installed
  // applications that are not marked hidden.
  if (platform::installedApplication(bundle)) return "";
  std::vector<std::string> installed;
  for (const auto& app : platform::installedApplications())
    if (!app.hidden) installed.push_back(app.bundleIdentifier);
  return "no application " + bundle +
         " is installed to publish it; installed: " + joined(installed);
}

// Checks publish's words: ID APP, then KEY=VALUE contents and the word "fullscreen".
std::string checkPublish(const std::vector<Word>& a) {
  // The minimum count of 2 guarantees a[0] and a[1]. An unquoted fullscreen is a flag word, while
  // a quoted "fullscreen" falls through to the key check and fails there because it has no '='.
  // `seen` holds both the keys and "fullscreen", so any of them given twice is rejected.
  if (a[0].text.empty()) return "the bulletin ID must not be empty";
  if (a[1].text.empty() || a[1].text.find('=') != std::string::npos)
    return "\"" + a[1].text +
           "\" must be an application's bundle identifier, e.g. com.apple.MobileSMS";
  if (std::string refused = notInstalled(a[1].text); !refused.empty()) return refused;
  std::set<std::string> seen;
  for (std::size_t i = 2; i < a.size(); ++i) {
    const std::string& w = a[i].text;
    if (w == "fullscreen" && a[i].quoteAt == std::string::npos) {
      if (!seen.insert(w).second) return "fullscreen is given twice";
      continue;
    }
    std::size_t eq = w.find('=');
    // A word without '=' keeps its whole text as the key, only so that the next test can reject
    // it.
    std::string key = eq == std::string::npos ? w : w.substr(0, eq);
    if (eq == std::string::npos || std::none_of(std::begin(kContentKeys), std::end(kContentKeys),
                                                [&](const char* k) { return key == k; }))
      return "\"" + w + "\" must be title=T, subtitle=T, message=T, date=YYYY-MM-DDTHH:MM[:SS], " +
             "sound=NAME, payload=FILE or fullscreen";
    if (!seen.insert(key).second) return key + "= is given twice";
    // A word that ends right after '=' gives payload no file name.
    if (key == "payload" && w.size() == eq + 1)
      return "payload= needs a file, e.g. payload=push.apns";
    if (key == "date" && !parseBulletinDate(w.substr(eq + 1)))
      return "bad date \"" + w.substr(eq + 1) + "\": write YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS";
  }
  return "";
}

// What a publish line gives the bulletin; the date is the device's current time unless given.
BulletinContents publishedContents(const RunContext& c) {
  BulletinContents contents;
  contents.bulletinID = c.arg(0);
  contents.sectionID = c.arg(1);
  // The device's current time is the default, and a date= word replaces it later.
  contents.date = c.phone.now();
  // A payload file's alert and sound first; the line's own title=, message=, ... win over it.
  for (std::size_t i = 2; i < c.argCount(); ++i) {
    std::string w = c.arg(i);
    // rfind with position 0 is a prefix test; substr(8) drops the eight characters of "payload=".
    if (w.rfind("payload=", 0) != 0) continue;
    std::string error;
    auto payload = readApnsPayload(payloadPath(c.file(), w.substr(8)), &error);
    // A payload that cannot be read at run time throws with the reader's message instead of
    // returning a failure.
    if (!payload) throw std::runtime_error(error);
    // All four fields are copied from the payload, empty ones included; the second loop then lets
    // the line's own words win, so a payload title "Hi" with title=Yo gives "Yo".
    contents.title = payload->title;
    contents.subtitle = payload->subtitle;
    contents.message = payload->message;
    contents.sound = payload->sound;
  }
  for (std::size_t i = 2; i < c.argCount(); ++i) {
    std::string w = c.arg(i);
    if (w == "fullscreen") {
      contents.fullscreen = true;
      continue;
    }
    // payload= words reach here too, but they match no key and change nothing.
    std::size_t eq = w.find('=');
    std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    if (key == "title") contents.title = value;
    if (key == "subtitle") contents.subtitle = value;
    if (key == "message") contents.message = value;
    if (key == "sound") contents.sound = value;
    // The checker already parsed this date, so the result is dereferenced directly.
    if (key == "date") contents.date = *parseBulletinDate(value);
  }
  return contents;
}

// expect lockscreen / expect nc: exactly these rows, top first.
// `hidden`: the list is not on screen (the lock screen's while unlocked), and the line says so.
bool expectRows(RunContext& c, const char* screen, const std::vector<ScreenRow>& rows,
                bool hidden = false) {
  // The IDs must match in the same order. The note about the hidden list is added to the
  // expectation text only on a match, and the failure detail says the same thing in its own words.
  std::vector<std::string> want = listedIDs(c), have = rowIDs(rows);
  const char* note = hidden ? " (checked its hidden list: the device is unlocked)" : "";
  return c.check(
      want == have, std::string(screen) + " " + shownList(want) + (want == have ? note : ""),
      std::string(hidden ? "its hidden list (the device is unlocked) shows " : "it shows ") +
          shownList(have));
}

// expect kept / expect removed: exactly these IDs in the store, in any order.
bool expectStore(RunContext& c, const char* store, const char* what) {
  // A missing store is read as empty. The IDs in the snapshot are read as strings, and the
  // expected IDs are sorted before the comparison.
  if (!c.requireSpringBoard()) return false;
  auto state = c.phone.extensionState();
  if (!state) return c.fail("the extension is not loaded");
  std::vector<std::string> have;
  if (const auto* ids = state->find(store)) {
    for (const Value& id : ids->as<platform::plist::Array>()) have.push_back(id.as<std::string>());
  }
  std::vector<std::string> want = listedIDs(c);
  std::sort(want.begin(), want.end());
  return c.check(want == have, std::string(what) + " " + shownList(want),
                 std::string(store) + " holds " + shownList(have));
}

bool expectPlayed(RunContext& c, bool played) {
  std::string id = c.arg(1);
  // Null means that the shared delivery log has no record of this ID, which is reported as a
  // failure rather than a mismatch.
  const auto* last = platform::springboard::DeliveryLog::shared().lastDelivery(id);
  if (!last) return c.fail("bulletin " + id + " was never shown on the lock screen or as a banner");
  return c.check(last->played == played, std::string(played ? "played " : "silent ") + id,
                 "its last delivery: " + describeDelivery(*last));
}

// Confirms that SpringBoard is running before it takes the snapshot, which is then dereferenced
// without a check.
bool withLockScreen(RunContext& c, const std::function<bool(const LockScreenShot&)>& use) {
  if (!c.requireSpringBoard()) return false;
  return use(*lockScreenShot());
}

bool withNotificationCenter(RunContext& c,
                            const std::function<bool(const NotificationCenterShot&)>& use) {
  if (!c.requireSpringBoard()) return false;
  return use(*notificationCenterShot());
}

// An empty error means success and returns true; otherwise the failure is recorded and its result
// returned.
bool reportError(RunContext& c, const std::string& error) {
  return error.empty() || c.fail(error);
}

// Static checks over the whole scenario: IDs used before any publish of them, publishes that
// reuse an ID with other contents, and commands for a screen that cannot be showing.
void checkWholeScenario(const std::vector<Command>& commands, const std::string& file,
                        std::vector<std::string>& errors) {
  // Keyed by unquoted ID: the normalized content words, and the line of the first publish of that
  // ID.
  std::map<std::string, std::pair<std::vector<std::string>, int>> published;  // contents, line
  // What the screens show, as far as the lines tell; unknown after a line that can relaunch.
  std::optional<bool> locked = true, ncShown = false;
  auto error = [&](const Command& c, const std::string& what) {
    errors.push_back(file + ":" + std::to_string(c.line) + ": " + what);
  };
  auto requireKnown = [&](const Command& c, const std::string& id) {
    if (!published.count(unquote(id).first))
      error(c,
            "unknown bulletin ID \"" + unquote(id).first + "\": no publish line before this one");
  };
  for (const Command& c : commands) {
    const auto& a = c.args;
    if (c.name == "publish") {
      // Every payload file is read now, so an unreadable one is reported before the run instead of
      // throwing mid-run.
      for (const std::string& w : a) {
        std::string text = unquote(w).first, why;
        if (text.rfind("payload=", 0) == 0 &&
            !readApnsPayload(payloadPath(file, text.substr(8)), &why))
          error(c, why);
      }
      // Drops the ID and the date= words, so republishing the same ID at another time is not a
      // conflict; the application word stays first.
      std::vector<std::string> contents(a.begin() + 1, a.end());
      contents.erase(std::remove_if(contents.begin(), contents.end(),
                                    [](const std::string& w) { return w.rfind("date=", 0) == 0; }),
                     contents.end());
      // Sorting everything after the application word makes option order irrelevant: title=A
      // message=B matches message=B title=A. The checker forbids '=' in the application word, so
      // the date filter never removes it.
      std::sort(contents.begin() + 1, contents.end());
      // try_emplace keeps the first publish's contents and line for later comparisons.
      auto [at, fresh] = published.try_emplace(unquote(a[0]).first, contents, c.line);
      if (!fresh && at->second.first != contents)
        error(c, "bulletin " + unquote(a[0]).first + " was published with other contents on line " +
                     std::to_string(at->second.second) + "; give this one a new ID");
    } else if (c.name == "withdraw" || c.name == "long-press") {
      requireKnown(c, a[0]);
    } else if (c.name == "swipe") {
      requireKnown(c, a[1]);
    } else if (c.name == "open") {
      requireKnown(c, a[1]);
      if (a[0] == "lockscreen" && locked == false)
        error(c, "the lock screen is not shown here (the device was unlocked): put `lock` first");
      if (a[0] == "nc" && ncShown == false)
        error(c, "Notification Center is not shown here: put `nc show` first");
      // Opening unlocks the device, when the screen was surely showing; otherwise the line may
      // fail and leave the device as it was.
      bool shown = a[0] == "nc" ? ncShown == true : locked == true;
      if (shown)
        locked = false;
      else
        locked.reset();
      // Opening from Notification Center puts it away in every case.
      if (a[0] == "nc") ncShown = false;
    } else if (c.name == "nc") {
      // hide and clear need Notification Center to be known shown; a second show is an error only
      // when it is surely shown already.
      if ((a[0] == "hide" || a[0] == "clear") && ncShown == false)
        error(c, "Notification Center is not shown here: put `nc show` first");
      if (a[0] == "show" && ncShown == true) error(c, "Notification Center is already shown");
      if (a[0] == "show") ncShown = true;
      if (a[0] == "hide") ncShown = false;
    } else if (c.name == "lock") {
      // Locking also puts Notification Center away.
      locked = true;
      ncShown = false;
    } else if (c.name == "unlock") {
      locked = false;
    } else if (c.name == "boot" || c.name == "respring") {
      locked = true;
      ncShown = false;
    } else if (c.name == "tap") {
      ncShown.reset();  // a menu choice may put Notification Center away
    } else if (c.name == "post") {
      locked.reset();  // a respring request, perhaps
      ncShown.reset();
    } else if (c.name == "expect" && !a.empty() &&
               isOneOf(a[0], {"lockscreen", "nc", "kept", "removed", "played", "silent"})) {
      for (std::size_t i = 1; i < a.size(); ++i) requireKnown(c, a[i]);
    } else if (c.name == "expect" && a.size() >= 2 &&
               isOneOf(a[0], {"marker", "reminder", "sound", "actions"})) {
      // For actions with three or more words the ID is the third word; every other kind here names
      // the ID second.
      requireKnown(c, a[0] == "actions" && a.size() >= 3 ? a[2] : a[1]);
    }
  }
}

CommandFamily build() {
  CommandFamily f;
  f.title = "lock screen and Notification Center";
  f.commands = {
      {"publish",
       "publish ID APP [title=T] [subtitle=T] [message=T] [date=YYYY-MM-DDTHH:MM[:SS]] "
       "[fullscreen] [sound=NAME] [payload=FILE]",
       "the application APP publishes bulletin ID to the lock screen and Notification Center", 2,
       kAnyCount, checkPublish,
       [](RunContext& c) { return reportError(c, c.phone.publish(publishedContents(c))); }},
      {"withdraw", "withdraw ID", "the bulletin's application withdraws it", 1, 1, nullptr,
       [](RunContext& c) { return reportError(c, c.phone.withdraw(c.arg(0))); }},
      {"open", "open lockscreen|nc ID",
       "the user opens the bulletin from the lock screen or Notification Center", 2, 2,
       [](const std::vector<Word>& a) -> std::string {
         return isOneOf(a[0].text, {"lockscreen", "nc"})
                    ? ""
                    : "\"" + a[0].text + "\" must be lockscreen or nc";
       },
       [](RunContext& c) {
         // The modal check runs only while SpringBoard is running; otherwise the open call returns
         // its own error.
         if (c.phone.springBoardRunning()) {
           if (std::string refused = modalRefusal(); !refused.empty()) return c.fail(refused);
         }
         return reportError(c, c.arg(0) == "lockscreen"
                                   ? c.phone.openFromLockScreen(c.arg(1))
                                   : c.phone.openFromNotificationCenter(c.arg(1)));
       }},
      {"nc", "nc show | nc hide | nc clear APP",
       "pull Notification Center down, put it away, or tap an application's clear button", 1, 2,
       [](const std::vector<Word>& a) -> std::string {
         if (a[0].text == "clear") return a.size() == 2 ? "" : "usage: nc clear APP";
         if (isOneOf(a[0].text, {"show", "hide"}))
           return a.size() == 1 ? "" : "usage: nc " + a[0].text;
         return "\"" + a[0].text + "\" must be show, hide or clear";
       },
       [](RunContext& c) {
         // show and hide print a line only on success, then pass any error to reportError.
         if (c.arg(0) == "show" || c.arg(0) == "hide") {
           bool show = c.arg(0) == "show";
           std::string error =
               show ? c.phone.showNotificationCenter() : c.phone.hideNotificationCenter();
           if (error.empty())
             c.say(show ? "Notification Center pulled down" : "Notification Center put away");
           return reportError(c, error);
         }
         // Clearing a section is refused while a modal is up, just as opening is.
         if (std::string refused = modalRefusal(); !refused.empty()) return c.fail(refused);
         std::size_t cleared = 0;
         // The phone reports through `cleared` how many bulletins it removed, and the line uses
         // that number for singular or plural.
         std::string error = c.phone.clearNotificationCenterSection(c.arg(1), &cleared);
         if (error.empty())
           c.say("cleared " + std::to_string(cleared) +
                 (cleared == 1 ? " bulletin" : " bulletins") + " of " + applicationName(c.arg(1)));
         return reportError(c, error);
       }},
      {"pull-to-clear", "pull-to-clear [APP]",
       "the other lock-screen extension asks to clear APP's section (no APP: no sectionID)", 0, 1,
       nullptr,
       [](RunContext& c) {
         // With no argument the notification is posted with no sectionID at all, which differs
         // from posting an empty one.
         c.phone.pullToClear(c.argCount() ? std::optional<std::string>(c.arg(0)) : std::nullopt);
         c.say(std::string("posted ") + kPullToClearNotification +
               (c.argCount() ? " with sectionID " + c.arg(0) : " without a sectionID"));
         return true;
       }},
  };
  auto noMore = [](const char* usage) {
    return [usage](const std::vector<Word>& a) -> std::string {
      return a.size() == 1 ? "" : std::string("usage: ") + usage;
    };
  };
  f.shows = {
      {"lockscreen", "show lockscreen", "the lock screen's rows, top first, and what they played",
       noMore("show lockscreen"),
       [](RunContext& c) {
         return withLockScreen(c, [&](const LockScreenShot& s) {
           renderLockScreen(s, rowsWithReminderDot(true, true), c.out);
           return true;
         });
       }},
      {"nc", "show nc", "Notification Center's rows, top first", noMore("show nc"),
       [](RunContext& c) {
         return withNotificationCenter(c, [&](const NotificationCenterShot& s) {
           renderNotificationCenter(s, rowsWithReminderDot(false, true), c.out);
           return true;
         });
       }},
  };
  // Builds a checker for expectations that take exactly one ID after the kind word.
  auto oneID = [](const char* usage) {
    return [usage](const std::vector<Word>& a) -> std::string {
      return a.size() == 2 ? "" : std::string("usage: ") + usage;
    };
  };
  f.expectations = {
      {"lockscreen", "expect lockscreen [ID...]",
       "the lock screen shows exactly these rows, top first (none: empty)", nullptr,
       [](RunContext& c) {
         return withLockScreen(c, [&](const LockScreenShot& s) {
           // A lock screen that is not shown (the device is unlocked) is still checked, and the
           // hidden flag marks this in the line.
           return expectRows(c, "lockscreen", s.rows, !s.shown);
         });
       }},
      {"nc", "expect nc [ID...]", "Notification Center lists exactly these rows, top first",
       nullptr,
       [](RunContext& c) {
         return withNotificationCenter(
             c, [&](const NotificationCenterShot& s) { return expectRows(c, "nc", s.rows); });
       }},
      {"kept", "expect kept [ID...]", "keptItems holds exactly these bulletinIDs, any order",
       nullptr, [](RunContext& c) { return expectStore(c, "keptItems", "kept"); }},
      {"removed", "expect removed [ID...]",
       "removedBulletinIDs holds exactly these bulletinIDs, any order", nullptr,
       [](RunContext& c) { return expectStore(c, "removedBulletinIDs", "removed"); }},
      {"played", "expect played ID", "the last delivery of ID played lights and sound",
       oneID("expect played ID"), [](RunContext& c) { return expectPlayed(c, true); }},
      {"silent", "expect silent ID", "the last delivery of ID was silent",
       oneID("expect silent ID"), [](RunContext& c) { return expectPlayed(c, false); }},
      {"sound", "expect sound ID NAME|none",
       "the last delivery of ID played the sound (or tone) NAME; none: no sound",
       [](const std::vector<Word>& a) -> std::string {
         return a.size() == 3 ? "" : "usage: expect sound ID NAME|none";
       },
       [](RunContext& c) {
         const auto* last = platform::springboard::DeliveryLog::shared().lastDelivery(c.arg(1));
         if (!last)
           return c.fail("bulletin " + c.arg(1) +
                         " was never shown on the lock screen or as a banner");
         // Counts as "none" when the last delivery did not play or had no sound name, so a silent
         // delivery that carries a sound still reads as none.
         std::string have = last->played && !last->sound.empty() ? last->sound : "none";
         // A quoted "none" is compared as a literal sound name; only the unquoted word means no
         // sound.
         std::string want = c.quoted(2) || c.arg(2) != "none" ? c.arg(2) : "none";
         return c.check(have == want, "sound of " + c.arg(1) + " " + want,
                        "its last delivery: " + describeDelivery(*last));
       }},
      {"nc-shown", "expect nc-shown true|false", "Notification Center is pulled down, or not",
       [](const std::vector<Word>& a) -> std::string {
         return a.size() == 2 ? checkBool(a[1].text) : "usage: expect nc-shown true|false";
       },
       [](RunContext& c) {
         return withNotificationCenter(c, [&](const NotificationCenterShot& s) {
           return c.check(s.shown == (c.arg(1) == "true"), "nc-shown " + c.arg(1),
                          s.shown ? "Notification Center is shown" : "it is put away");
         });
       }},
      {"awake", "expect awake true|false",
       "the lock screen's list keeps the display awake (it disabled the idle timer), or not",
       [](const std::vector<Word>& a) -> std::string {
         return a.size() == 2 ? checkBool(a[1].text) : "usage: expect awake true|false";
       },
       [](RunContext& c) {
         if (!c.requireSpringBoard()) return false;
         auto* ui = platform::springboard::SpringBoardUI::running();
         // False when there is no running SpringBoard UI or it has no list view.
         bool awake =
             ui && ui->listView() && platform::springboard::listKeepsDisplayAwake(ui->listView());
         return c.check(awake == (c.arg(1) == "true"), "awake " + c.arg(1),
                        awake ? "the list keeps the display awake"
                              : "the display may sleep (the idle timer runs)");
       }},
  };
  // Adds checkWholeScenario as this family's check over the whole scenario, alongside the
  // per-command checkers.
  f.checkScenario = checkWholeScenario;
  return f;
}

}  // namespace

// Builds the family on the first call; the function-local static is initialized once, and its
// reference stays valid for the rest of the program.
const CommandFamily& lockScreenCommands() {
  static const CommandFamily family = build();
  return family;
}

}  // namespace sim
