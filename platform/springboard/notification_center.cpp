/*
 * Defines SpringBoard's Notification Center classes at run time and wires them together. Each mode
 * view controller (all and missed) keeps bulletin infos keyed by bulletin ID and redraws its table
 * when changed. The centre's observer turns each bulletin from the server into a new info for the
 * all mode, plus one for the missed mode while the lock screen is up. SBBulletinViewController
 * shows the all mode through a listing grouped by application and cached until the mode changes.
 * makeNotificationCenter must run before sharedInstanceIfExists, the list or the Clear action find
 * a centre.
 */
#include "platform/springboard/notification_center.h"

#include <map>

#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"
#include "platform/springboard/bulletin.h"
#include "platform/springboard/bulletin_server.h"
#include "platform/springboard/lock_screen_manager.h"
#include "platform/springboard/newest_first_rows.h"
#include "platform/springboard/notification_cell.h"
#include "platform/uikit/alert_presentation.h"
#include "platform/uikit/uikit_classes.h"
#include "platform/uikit/uitableview.h"
#include "platform/uikit/uitableviewrowaction.h"
#include "platform/uikit/uiviewcontroller.h"
#include "platform/uikit/uiwindow.h"

namespace platform::springboard {
namespace {

using objc::Strong;

// Bulletin infos: the wrapper under which a mode lists a bulletin.

struct InfoBody : objc::NativeBody {
  // Holds the bulletin strongly, so an info keeps its bulletin alive as long as a mode lists the
  // info.
  Strong bulletin;
};

id representedBulletin(id self, SEL) {
  return objc::native<InfoBody>(self)->bulletin;
}

// The function-local static keeps the class from the first call, so every later call and subclass
// gets the same class.
Class infoBaseClass() {
  static Class cls = objc::deviceClass(
      "SBNotificationsBulletinInfo", objc::rootClass(), [](objc::ClassBuilder& b) {
        b.body<InfoBody>().method(sbsel::representedBulletin, representedBulletin);
      });
  return cls;
}

// A mode's list: bulletin infos, newest first, keyed by bulletinID.

struct ModeBody : objc::NativeBody {
  NewestFirstRows<Strong> rows;
  id table = nil;  // the SBBulletinViewController showing this mode, held weakly
  // The bulletins in the order shown, rebuilt after a change when first asked for.
  std::vector<id> listing;
  // addBulletin and removeBulletin clear this and listingOf sets it, so the listing is rebuilt at
  // most once between changes.
  bool listingValid = false;
};

// Redraws the mode's table controller when its view is loaded.
void reloadShown(ModeBody* mode) {
  // Checking isViewLoaded first keeps a change to the mode from forcing the table's view to load.
  if (mode && mode->table && sel::isViewLoaded(mode->table))
    sel::reloadData(sel::view(mode->table));
}

ModeBody* mode(id self) {
  return objc::native<ModeBody>(self);
}

// The mode's bulletins in the order shown, from the cache when nothing changed since.
const std::vector<id>& listingOf(ModeBody* m) {
  if (m->listingValid) return m->listing;
  std::vector<id>& listed = m->listing;
  listed.clear();
  // Applications in the order of their newest bulletin, each one's bulletins newest first.
  std::vector<std::string> sectionOrder;
  std::map<std::string, std::vector<id>> bySection;
  m->rows.forEach([&](const auto& row) {
    id bulletin = sbsel::representedBulletin(row.payload);
    std::string section = utf8(sbsel::sectionID(bulletin));
    auto& rows = bySection[section];
    // A section's first row decides its position, so applications keep the order in which forEach
    // first reaches them.
    if (rows.empty()) sectionOrder.push_back(section);
    rows.push_back(bulletin);
  });
  for (const auto& section : sectionOrder) {
    for (id bulletin : bySection[section]) listed.push_back(bulletin);
  }
  m->listingValid = true;
  return listed;
}

// Anything that is not a bulletin info gives a nil bulletin; the call does nothing when
// bulletinContents yields nothing or self has no mode body.
void addBulletin(id self, SEL, id info, id, unsigned long) {
  id bulletin = objc::isKindOf(info, infoBaseClass()) ? sbsel::representedBulletin(info) : nil;
  auto contents = bulletinContents(bulletin);
  if (!contents || !mode(self)) return;
  mode(self)->rows.insert(contents->bulletinID, contents->date, Strong(info));
  mode(self)->listingValid = false;
  reloadShown(mode(self));
}

void removeBulletin(id self, SEL, id info, id) {
  id bulletin = objc::isKindOf(info, infoBaseClass()) ? sbsel::representedBulletin(info) : nil;
  auto contents = bulletinContents(bulletin);
  if (!contents || !mode(self)) return;
  // Removal goes by bulletin ID, so the info passed in need not be the very object the mode
  // stored.
  mode(self)->rows.erase(contents->bulletinID);
  mode(self)->listingValid = false;
  reloadShown(mode(self));
}

// The controller.

struct CenterBody : objc::NativeBody, BulletinObserverDelegate {
  bool visible = false;
  // Compared in dismissAnimated with each modal's stacking order, to tell sheets raised over the
  // centre from older ones.
  std::uint64_t shownAt = 0;  // the stacking order at which it last came down
  Strong bulletinViewController;
  Strong allMode;
  Strong missedMode;
  Strong observer;

  // makeObserver was handed a raw pointer to this body, so the observer is invalidated before the
  // body goes.
  ~CenterBody() override { invalidateObserver(observer); }

  // Each mode gets its own info object for the bulletin; the missed mode gets one only while the
  // lock screen is up.
  void observerAddedBulletin(id, id bulletin, unsigned long feed, bool) override {
    auto contents = bulletinContents(bulletin);
    if (!contents) return;
    Strong section = nsstring(contents->sectionID);
    Strong info = makeBulletinInfo(SBNotificationsAllModeBulletinInfoClass(), bulletin);
    sbsel::addBulletin_toSection_forFeed(allMode, info, section, feed);
    if (lockScreenIsUp()) {
      Strong missed = makeBulletinInfo(SBNotificationsMissedModeBulletinInfoClass(), bulletin);
      sbsel::addBulletin_toSection_forFeed(missedMode, missed, section, feed);
    }
  }
  // Passes the info each mode actually stored. Wrapping the payload in a new Strong keeps that
  // info alive while the removal erases the row that held it. A mode without the bulletin is
  // skipped.
  void observerRemovedBulletin(id, id bulletin) override {
    auto contents = bulletinContents(bulletin);
    if (!contents) return;
    Strong section = nsstring(contents->sectionID);
    for (id list : {allMode.get(), missedMode.get()}) {
      if (const auto* row = mode(list)->rows.find(contents->bulletinID))
        sbsel::removeBulletin_fromSection(list, Strong(row->payload), section);
    }
  }
};

CenterBody& center(id self) {
  return *objc::native<CenterBody>(self);
}

// Allocated and never deleted, so the shared centre is not destroyed during process exit.
Strong& sharedCenter() {
  static auto* shared = new Strong();
  return *shared;
}

std::function<void(id)>& actionHandler() {
  static auto* handler = new std::function<void(id)>();
  return *handler;
}

// Returns nil until makeNotificationCenter has run, and again after resetNotificationCenter.
id sharedInstanceIfExists(id, SEL) {
  return sharedCenter();
}
BOOL isVisible(id self, SEL) {
  return center(self).visible ? YES : NO;
}
// The centre's list loads its view the first time the centre comes down, as iOS 8 does.
void presentAnimated(id self, SEL, BOOL) {
  sel::view(center(self).bulletinViewController);
  // The stacking order is taken only on the hidden-to-shown change, so presenting an already
  // visible centre keeps the first order.
  if (!center(self).visible) center(self).shownAt = uikit::nextStackingOrder();
  center(self).visible = true;
}
// A sheet brought up over the centre is shown in it, and goes when the centre goes: UIKit
// cancels it as it cancels a sheet whose view leaves the screen.
void dismissAnimated(id self, SEL, BOOL) {
  if (!center(self).visible) return;
  center(self).visible = false;
  for (const uikit::ShownModal& shown : uikit::shownModals()) {
    uikit::ModalBody* b = uikit::modalBody(shown.object);
    // Only sheets raised after the centre came down are cancelled; alerts and sheets from before
    // it stay up.
    if (b && b->kind == uikit::ModalKind::Sheet && shown.stackingOrder > center(self).shownAt)
      uikit::cancelModal(shown.object);
  }
}
// The user tapped a bulletin: handled (YES) when the centre lists it.
BOOL handleAction(id self, SEL, id, id bulletin, sbsel::CompletionBlock completion) {
  auto contents = bulletinContents(bulletin);
  // Only the all mode decides whether a bulletin is listed. The handler runs only when one is set,
  // and the completion runs in every case.
  bool listed = contents && mode(center(self).allMode)->rows.contains(contents->bulletinID);
  if (listed && actionHandler()) actionHandler()(bulletin);
  if (completion) completion();
  return listed ? YES : NO;
}

// SBBulletinViewController: Notification Center's table of the all-notifications mode.

struct ListBody : objc::NativeBody {
  id mode = nil;  // the mode whose bulletins it shows, held weakly
  bool needsReload = false;
};

ListBody& list(id self) {
  return *objc::native<ListBody>(self);
}

id bulletinAt(id self, long row) {
  ModeBody* m = mode(list(self).mode);
  if (!m) return nil;
  const std::vector<id>& shown = listingOf(m);
  // A negative or out-of-range row gives nil rather than reading past the listing.
  return row >= 0 && row < static_cast<long>(shown.size()) ? shown[static_cast<std::size_t>(row)]
                                                           : nil;
}

void listLoadView(id self, SEL) {
  Strong table = Strong::adopt(sel::initWithFrame(
      sel::alloc(reinterpret_cast<id>(uikit::UITableViewClass())), CGRectMake(0, 0, 320, 568)));
  // The controller becomes the table's data source and delegate, so the row-count, cell and
  // edit-action methods registered below answer the table.
  sel::setDataSource(table, self);
  sel::setDelegate(table, self);
  sel::setView(self, table);
}
// Returns nil instead of loading the view as a side effect.
id listTableView(id self, SEL) {
  return sel::isViewLoaded(self) ? sel::view(self) : nil;
}
// The section argument is ignored, so every section reports the whole listing; representedBulletin
// only answers section 0.
long listRows(id self, SEL, id, long) {
  ModeBody* m = mode(list(self).mode);
  return m ? static_cast<long>(listingOf(m).size()) : 0;
}
id listCell(id self, SEL, id table, id indexPath) {
  return notificationCellFor(table, bulletinAt(self, sel::row(indexPath)));
}
id representedBulletin(id self, SEL, id indexPath) {
  if (!indexPath || sel::section(indexPath) != 0) return nil;
  return bulletinAt(self, sel::row(indexPath));
}
// SpringBoard's own swipe action: "Clear" takes the row's bulletin out of Notification Center.
id listEditActions(id self, SEL, id, id) {
  // Capturing a Strong keeps the controller alive for as long as the row action's handler exists.
  Strong controller = self;
  id clear = sel::rowActionWithStyle_title_handler(
      reinterpret_cast<id>(uikit::UITableViewRowActionClass()), 1, CFSTR("Clear"),
      [controller](id, id indexPath) {
        id bulletin = representedBulletin(controller, nullptr, indexPath);
        auto contents = bulletinContents(bulletin);
        // Goes through the shared centre so both modes drop the bulletin. Each removal clears the
        // mode's listing cache and redraws its shown table.
        id center = sharedCenter();
        if (!contents || !center) return;
        Strong section = nsstring(contents->sectionID);
        for (id mode : {allModeViewController(center), missedModeViewController(center)}) {
          if (id info = listedInfo(mode, contents->bulletinID))
            sbsel::removeBulletin_fromSection(mode, Strong(info), section);
        }
      });
  // leak hands the array's reference to the autorelease pool, so the caller does not own the
  // result.
  return objc::autorelease(nsarray({clear}).leak());
}
void setNeedsReload(id self, SEL) {
  list(self).needsReload = true;
}
// Clears the flag even when the view is not loaded, so a later call does not reload unless
// setNeedsReload is called again.
void reloadIfNecessary(id self, SEL) {
  if (!list(self).needsReload) return;
  list(self).needsReload = false;
  if (sel::isViewLoaded(self)) sel::reloadData(sel::view(self));
}

// The subclass adds nothing and inherits ModeBody and the add and remove methods from the observer
// view controller.
Class defineMode(const char* name) {
  return objc::deviceClass(name, SBBulletinObserverViewControllerClass(),
                           [](objc::ClassBuilder&) {});
}

Class defineInfo(const char* name) {
  return objc::deviceClass(name, infoBaseClass(), [](objc::ClassBuilder&) {});
}

}  // namespace

Class SBBulletinObserverViewControllerClass() {
  static Class cls =
      objc::deviceClass("SBBulletinObserverViewController", uikit::UIViewControllerClass(),
                        [](objc::ClassBuilder& b) {
                          b.body<ModeBody>()
                              .method(sbsel::addBulletin_toSection_forFeed, addBulletin)
                              .method(sbsel::removeBulletin_fromSection, removeBulletin);
                        });
  return cls;
}

Class SBNotificationsAllModeViewControllerClass() {
  static Class cls = defineMode("SBNotificationsAllModeViewController");
  return cls;
}
Class SBNotificationsMissedModeViewControllerClass() {
  static Class cls = defineMode("SBNotificationsMissedModeViewController");
  return cls;
}
Class SBNotificationsAllModeBulletinInfoClass() {
  static Class cls = defineInfo("SBNotificationsAllModeBulletinInfo");
  return cls;
}
Class SBNotificationsMissedModeBulletinInfoClass() {
  static Class cls = defineInfo("SBNotificationsMissedModeBulletinInfo");
  return cls;
}

Class SBBulletinViewControllerClass() {
  static Class cls = objc::deviceClass(
      "SBBulletinViewController", uikit::UIViewControllerClass(), [](objc::ClassBuilder& b) {
        b.body<ListBody>()
            .method(sel::loadView, listLoadView)
            .method(sbsel::tableView, listTableView)
            .method(sel::tableView_numberOfRowsInSection, listRows)
            .method(sel::tableView_cellForRowAtIndexPath, listCell)
            .method(sel::tableView_editActionsForRowAtIndexPath, listEditActions)
            .method(sbsel::representedBulletinAtIndexPath, representedBulletin)
            .method(sbsel::setTableViewNeedsReload, setNeedsReload)
            .method(sbsel::reloadTableViewDataIfNecessary, reloadIfNecessary);
      });
  return cls;
}

Class SBNotificationCenterControllerClass() {
  static Class cls = objc::deviceClass(
      "SBNotificationCenterController", objc::rootClass(), [](objc::ClassBuilder& b) {
        b.body<CenterBody>()
            .classMethod(sbsel::sharedInstanceIfExists, sharedInstanceIfExists)
            .method(sbsel::isVisible, isVisible)
            .method(sbsel::presentAnimated, presentAnimated)
            .method(sbsel::dismissAnimated, dismissAnimated)
            .method(sbsel::handleAction_forBulletin_withCompletion, handleAction);
      });
  return cls;
}

// Stores the bulletin in the info's InfoBody, so infoClass must be built on the info base class
// that carries that body.
Strong makeBulletinInfo(Class infoClass, id bulletin) {
  Strong info = objc::make(infoClass);
  objc::native<InfoBody>(info)->bulletin = bulletin;
  return info;
}

// Only the all mode is given a table, so changes to the missed mode redraw nothing. The observer
// is made after both modes exist because its callbacks add to them. Calling this again replaces
// the shared centre.
Strong makeNotificationCenter() {
  Strong controller = objc::make(SBNotificationCenterControllerClass());
  CenterBody& b = center(controller);
  b.allMode = objc::make(SBNotificationsAllModeViewControllerClass());
  b.missedMode = objc::make(SBNotificationsMissedModeViewControllerClass());
  b.bulletinViewController = objc::make(SBBulletinViewControllerClass());
  list(b.bulletinViewController).mode = b.allMode;
  mode(b.allMode)->table = b.bulletinViewController;
  b.observer = makeObserver(kDestinationNotificationCenter, &b);
  sharedCenter() = controller;
  return controller;
}

id bulletinListController(id controller) {
  // Returns nil when native finds no CenterBody on the controller, such as for nil; the accessors
  // below do the same.
  auto* b = objc::native<CenterBody>(controller);
  return b ? b->bulletinViewController.get() : nil;
}

void resetNotificationCenter() {
  sharedCenter().reset();
}

id notificationCenterObserver(id controller) {
  auto* b = objc::native<CenterBody>(controller);
  return b ? b->observer.get() : nil;
}
id allModeViewController(id controller) {
  auto* b = objc::native<CenterBody>(controller);
  return b ? b->allMode.get() : nil;
}
id missedModeViewController(id controller) {
  auto* b = objc::native<CenterBody>(controller);
  return b ? b->missedMode.get() : nil;
}

std::vector<id> listedBulletins(id modeViewController) {
  ModeBody* m = mode(modeViewController);
  // Returns a copy of the cached listing, so the caller's vector is unaffected by later rebuilds.
  return m ? listingOf(m) : std::vector<id>();
}

id listedInfo(id modeViewController, const std::string& bulletinID) {
  ModeBody* m = mode(modeViewController);
  const auto* row = m ? m->rows.find(bulletinID) : nullptr;
  return row ? row->payload.get() : nil;
}

// Returns the bulletin IDs of one application's listed bulletins, in listing order (newest first
// within the section).
std::vector<std::string> listedSection(id modeViewController, const std::string& sectionID) {
  std::vector<std::string> ids;
  for (id bulletin : listedBulletins(modeViewController)) {
    if (utf8(sbsel::sectionID(bulletin)) == sectionID)
      ids.push_back(utf8(sbsel::bulletinID(bulletin)));
  }
  return ids;
}

// Replaces any earlier handler; an empty function stops handleAction from calling anything.
void setNotificationCenterActionHandler(std::function<void(id bulletin)> handler) {
  actionHandler() = std::move(handler);
}

}  // namespace platform::springboard
