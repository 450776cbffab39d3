// MyViewController, the reminders list, and MyRootViewController, the empty root of its window.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/exception.h"
#include "platform/objc/image_class.h"
#include "tweak/actions/reminder_editor.h"
#include "tweak/actions/reminder_firing.h"
#include "tweak/persistence/keep_across_respring.h"
#include "tweak/reminderslist/reminders_window.h"
#include "tweak/state/entries.h"
#include "tweak/state/globals.h"
#include "tweak/state/ivars.h"
#include "tweak/state/springboard_headers.h"
#include "tweak/state/uikit_headers.h"

namespace tarrow8 {
namespace {

using platform::objc::Selector;

// Selectors for the methods the two classes below receive; each one's types come from its template
// signature.
const Selector<BOOL(long)> shouldAutorotate{"shouldAutorotateToInterfaceOrientation:"};
const Selector<long()> preferredStatusBarStyle{"preferredStatusBarStyle"};
const Selector<void(id)> clearAllReminders{"clearAllReminders:"};
const Selector<void(id)> closeReminderWindow{"closeReminderWindow:"};
const Selector<void()> reloadReminders{"reloadReminders"};
const Selector<long(id)> numberOfSectionsInTableView{"numberOfSectionsInTableView:"};
const Selector<long(id, long)> numberOfRowsInSection{"tableView:numberOfRowsInSection:"};
const Selector<id(id, id)> cellForRow{"tableView:cellForRowAtIndexPath:"};
const Selector<void(id, id)> didSelectRow{"tableView:didSelectRowAtIndexPath:"};
const Selector<id()> tableViewGetter{"tableView"};
const Selector<void(id)> setTableView{"setTableView:"};
const Selector<id()> dataGetter{"data"};
const Selector<void(id)> setData{"setData:"};

// Raw values from UIKit's cell style and bar-button system item enumerations.
constexpr long kSubtitleStyle = 3;
constexpr long kDone = 0;
constexpr long kTrash = 16;

// Both controllers accept every orientation and use the light status-bar style.
BOOL yes(id, SEL, long) {
  return YES;
}
long lightContent(id, SEL) {
  return 1;
}

// These accessors reach the ivars declared by objectIvar; setStrongIvar keeps a strong reference
// to the new value.
id getTableView(id self, SEL) {
  return ivarValue(self, "_tableView");
}
void putTableView(id self, SEL, id table) {
  setStrongIvar(self, "_tableView", table);
}
id getData(id self, SEL) {
  return ivarValue(self, "_data");
}
void putData(id self, SEL, id data) {
  setStrongIvar(self, "_data", data);
}

// The dismissal's completion: the window goes with its last reference.
void closeWindow(id self) {
  // The window is resigned and released only once the dismissal animation has finished. Both bar
  // buttons end up here.
  ui::dismissViewControllerAnimated_completion(self, YES, [] {
    ui::resignKeyWindow(remindersWindow);
    remindersWindow.reset();
  });
}

void clearAll(id self, SEL, id) {
  // The store is emptied, a save is scheduled, and the list is reloaded (its data becomes nil,
  // giving zero rows) before the window closes.
  sel::removeAllObjects(reminders);
  storesChanged();
  reloadReminders(self);
  closeWindow(self);
}
void close(id self, SEL, id) {
  closeWindow(self);
}

void loadListView(id self, SEL) {
  // The data is filled before the table exists, so the new table's first load already finds it.
  reloadReminders(self);
  CGRect bounds = ui::bounds(ui::mainScreen(classObject("UIScreen")));
  Strong table =
      Strong::adopt(ui::initWithFrame_style(sel::alloc(classObject("UITableView")), bounds, 0));
  setTableView(self, table);
  ui::setDelegate(table, self);
  ui::setDataSource(table, self);
  // A plain view is the controller's root view, with the table as its subview.
  Strong plain = newInstance("UIView");
  ui::setView(self, plain);
  ui::addSubview(plain, table);
  id item = ui::navigationItem(self);
  Strong done = Strong::adopt(ui::initWithBarButtonSystemItem_target_action(
      sel::alloc(classObject("UIBarButtonItem")), kDone, self, closeReminderWindow.sel()));
  Strong trash = Strong::adopt(ui::initWithBarButtonSystemItem_target_action(
      sel::alloc(classObject("UIBarButtonItem")), kTrash, self, clearAllReminders.sel()));
  ui::setLeftBarButtonItem(item, done);
  ui::setRightBarButtonItem(item, trash);
  // The controller is expected inside a navigation controller, whose bar is made opaque with a
  // white tint.
  id bar = ui::navigationBar(ui::navigationController(self));
  ui::setTintColor(bar, ui::whiteColor(classObject("UIColor")));
  ui::setTranslucent(bar, NO);
}

void reload(id self, SEL) {
  // A missing or empty store sets the data to nil, which rowCount turns into zero rows.
  if (!reminders || sel::count(reminders) == 0) {
    setData(self, nil);
  } else {
    // Earliest fire date first; equal dates in either order.
    std::vector<std::pair<Strong, Strong>> keyed;
    for (const Strong& key : platform::arrayElements(sel::allKeys(reminders)))
      keyed.emplace_back(
          key, sel::objectForKey(sel::objectForKey(reminders, key), CFSTR(kEntryFireDate)));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return sel::compare(a.second, b.second) == -1; });
    Strong sorted = Strong::adopt(sel::new_(classObject("NSMutableArray")));
    for (const auto& [key, date] : keyed) sel::addObject(sorted, key);
    setData(self, sorted);
  }
  ui::reloadData(getTableView(self, nullptr));
}

void viewDidUnload(id self, SEL cmd) {
  // The view and table are released before the superclass's implementation of the same selector
  // runs, found through the class's superclass.
  ui::setView(self, nil);
  setTableView(self, nil);
  Class parent = class_getSuperclass(object_getClass(self));
  reinterpret_cast<void (*)(id, SEL)>(class_getMethodImplementation(parent, cmd))(self, cmd);
}

long oneSection(id, SEL, id) {
  return 1;
}
long rowCount(id self, SEL, id, long) {
  id data = getData(self, nullptr);
  return data ? static_cast<long>(sel::count(data)) : 0;
}

// Whether the entry's archive gives its bulletin back, as firing it will need.
bool holdsABulletin(id entry) {
  // Decoding is tried once for each cell shown; an NSException means the archive cannot give its
  // bulletin back.
  try {
    reminderBulletin(entry);
    return true;
  } catch (const NSException&) {
    return false;
  }
}

// The detail of a row whose notification cannot be read: its date, and that nothing will show.
Strong unreadableDetail(id when) {
  std::string date = platform::utf8(when);
  // For a formatted date D this gives "D — unreadable, will not be shown"; an empty date leaves
  // only "unreadable, will not be shown".
  return platform::nsstring((date.empty() ? "" : date + " \u2014 ") +
                            "unreadable, will not be shown");
}

id cell(id self, SEL, id table, id indexPath) {
  id cell = ui::dequeueReusableCellWithIdentifier(table, CFSTR("Cell"));
  if (!cell) {
    // A new cell is autoreleased, because the data source hands it back without ownership.
    cell = platform::objc::autorelease(ui::initWithStyle_reuseIdentifier(
        sel::alloc(classObject("UITableViewCell")), kSubtitleStyle, CFSTR("Cell")));
  }
  // The row indexes the sorted keys in _data.
  id key =
      sel::objectAtIndex(getData(self, nullptr), static_cast<unsigned long>(sel::row(indexPath)));
  id entry = sel::objectForKey(reminders, key);
  if (!entry) {
    // The list does not follow the store: a reminder that fired, or was deleted elsewhere, keeps
    // its row until the list next reloads, and says it is gone.
    ui::setText(ui::textLabel(cell), CFSTR(""));
    ui::setText(ui::detailTextLabel(cell), CFSTR("no longer pending"));
    // The icon is cleared, since a reused cell may still show one from an earlier row.
    ui::setImage(ui::imageView(cell), nil);
    return cell;
  }
  ui::setText(ui::textLabel(cell), sel::objectForKey(entry, CFSTR(kEntryTitle)));
  // Short date and short time style; a new formatter is made for each cell.
  Strong formatter = newInstance("NSDateFormatter");
  ui::setDateStyle(formatter, 1);
  ui::setTimeStyle(formatter, 1);
  id when = ui::stringFromDate(formatter, sel::objectForKey(entry, CFSTR(kEntryFireDate)));
  // A reminder whose notification cannot be read back would only be dropped when it is due;
  // the row says so, rather than promising an alert.
  ui::setText(ui::detailTextLabel(cell),
              holdsABulletin(entry) ? when : unreadableDetail(when).get());
  double scale = ui::scale(ui::mainScreen(classObject("UIScreen")));
  // The icon is that of the reminder's application (its section identifier), at the main screen's
  // scale.
  ui::setImage(
      ui::imageView(cell),
      ui::applicationIconImage(classObject("UIImage"),
                               sel::objectForKey(entry, CFSTR(kEntrySectionID)), 0, scale));
  return cell;
}

void selectRow(id self, SEL, id table, id indexPath) {
  // The key is held strongly, so it does not depend on _data staying unchanged while the editor
  // opens.
  Strong key =
      sel::objectAtIndex(getData(self, nullptr), static_cast<unsigned long>(sel::row(indexPath)));
  id entry = sel::objectForKey(reminders, key);
  if (!entry) {
    // Its reminder has gone since the list loaded: show the list as it is now instead.
    ui::deselectRowAtIndexPath_animated(table, indexPath, YES);
    reloadReminders(self);
    return;
  }
  Strong fireDate = sel::objectForKey(entry, CFSTR(kEntryFireDate));
  openReminderEditor(key, self, fireDate);
  ui::deselectRowAtIndexPath_animated(table, indexPath, YES);
}

void alertDismissed(id self, SEL, id alert, long index) {
  // Only alerts carrying the reminder editor's tag are handled; the reminder's key travels in the
  // alert's accessibility value.
  if (ui::tag(alert) != kReminderAlertTag) return;
  Strong key = ui::accessibilityValue(alert);
  if (index == kReminderDelete) {
    // Removing a key that is already gone leaves the dictionary unchanged, and the save,
    // reschedule and reload still run.
    sel::removeObjectForKey(reminders, key);
  } else if (index == kReminderAdd) {
    id entry = sel::objectForKey(reminders, key);
    if (!entry) {
      // The reminder fired or was deleted while its editor was open: nothing is left to move.
      reloadReminders(self);
      return;
    }
    // The stored entry is copied and replaced, not changed in place; the new fire date is the
    // picker's date passed through onItsMinute.
    Strong changed = Strong::adopt(sel::mutableCopy(entry));
    sel::setObject_forKey(changed, onItsMinute(ui::date(reminderDatePicker)),
                          CFSTR(kEntryFireDate));
    sel::setObject_forKey(reminders, changed, key);
  } else {
    // Cancel changes nothing; a list that still shows a reminder gone meanwhile is brought up
    // to date.
    if (!sel::objectForKey(reminders, key)) reloadReminders(self);
    return;
  }
  // Only Delete and Add reach here: a save is scheduled, the timers are rescheduled from the
  // store, and the list reloads.
  storesChanged();
  rescheduleReminders();
  reloadReminders(self);
}

Class viewControllerClass() {
  return objc_getClass("UIViewController");
}

}  // namespace

Class myRootViewControllerClass() {
  // The root has no view of its own: it only sets rotation and the status-bar style.
  return platform::objc::ImageClass("MyRootViewController", viewControllerClass())
      .method(shouldAutorotate, yes)
      .method(preferredStatusBarStyle, lightContent)
      .done();
}

Class myViewControllerClass() {
  // The list controller has two object ivars, _tableView and _data, plus the table data source and
  // delegate methods and the editor alert's dismissal handler.
  return platform::objc::ImageClass("MyViewController", viewControllerClass())
      .objectIvar("_tableView")
      .objectIvar("_data")
      .method(shouldAutorotate, yes)
      .method(preferredStatusBarStyle, lightContent)
      .method(clearAllReminders, clearAll)
      .method(closeReminderWindow, close)
      .method(sb::loadView, loadListView)
      .method(reloadReminders, reload)
      .method(ui::viewDidUnload, viewDidUnload)
      .method(numberOfSectionsInTableView, oneSection)
      .method(numberOfRowsInSection, rowCount)
      .method(cellForRow, cell)
      .method(didSelectRow, selectRow)
      .method(sb::alertView_didDismissWithButtonIndex, alertDismissed)
      .method(tableViewGetter, getTableView)
      .method(setTableView, putTableView)
      .method(dataGetter, getData)
      .method(setData, putData)
      .done();
}

}  // namespace tarrow8
