/*
 * Builds and drives SpringBoard's screens. build() creates the key window, the bulletin server,
 * the lock-screen list controller and Notification Center, and registers Notification Center's
 * observer and a banner observer with the server. Bulletins sent through publish() reach the list,
 * Notification Center and the Banners helper through those observers. The lock-screen calls set
 * the shared lock-screen flag and tell the list controller that its view will appear. Opening a
 * bulletin logs it, then on later run-loop passes puts Notification Center away, unlocks the
 * device and removes the bulletin from Notification Center's lists. build() must run before the
 * other methods, which use the objects it stores.
 */
#include "platform/springboard/springboard_ui.h"

#include "platform/dispatch/run_loop.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"
#include "platform/springboard/delivery_log.h"
#include "platform/springboard/list_item.h"
#include "platform/springboard/lock_screen_list.h"
#include "platform/springboard/lock_screen_manager.h"
#include "platform/springboard/notification_center.h"
#include "platform/springboard/springboard_classes.h"
#include "platform/springboard/springboard_host.h"
#include "platform/uikit/uidevice.h"
#include "platform/uikit/uikit_classes.h"
#include "platform/uikit/uiwindow.h"

namespace platform::springboard {
namespace {

using objc::Strong;

// Sends alloc to the class object, which is why the class is cast to id.
id alloc(Class cls) {
  return sel::alloc(reinterpret_cast<id>(cls));
}

// Runs `work` as SpringBoard once the current event has returned.
void later(std::function<void()> work) {
  // The work is due now rather than after a delay, so it runs the next time the main run loop runs
  // due work, after the caller has returned.
  RunLoop::main().post(DeviceClock::shared().now(), std::move(work));
}

}  // namespace

// Banners: bulletins that arrive while the lock screen is down alert with lights and sound and
// come down as a banner, the newest replacing the one shown.
class SpringBoardUI::Banners : public BulletinObserverDelegate {
 public:
  // Called by the alert-destination observer for each bulletin it adds. A bulletin whose contents
  // cannot be read is ignored. A sound is logged only when `play` is set. The new banner replaces
  // any shown one, with since = now and until = now + kBannerSeconds: shown at 100 s, it lasts
  // until 105 s.
  void observerAddedBulletin(id, id bulletin, unsigned long, bool play) override {
    auto contents = bulletinContents(bulletin);
    if (!contents) return;
    double now = DeviceClock::shared().nowSeconds();
    DeliveryLog::shared().recordDelivery(
        {contents->bulletinID, "banner", play, play ? contents->sound : "", now});
    shown_ = ShownBanner{*contents, now, now + kBannerSeconds};
  }
  // The banner goes early only when the removed bulletin is the one it shows. Removing any other
  // bulletin leaves it in place.
  void observerRemovedBulletin(id, id bulletin) override {
    auto removed = bulletinIdentifier(bulletin);
    if (shown_ && removed && *removed == shown_->bulletin.bulletinID) shown_.reset();
  }
  // The banner on screen at `now`: the last one shown, until its time is up.
  std::optional<ShownBanner> at(double now) const {
    // `until` is exclusive: a banner shown at 100 s is gone at exactly 105 s. An expired banner
    // stays stored and is only hidden from callers, since this method is const.
    if (shown_ && now < shown_->until) return shown_;
    return std::nullopt;
  }
  // The device locked: the banner goes with the home screen it covered.
  void dismiss() { shown_.reset(); }

 private:
  // The last banner shown, possibly already expired. Empty after dismiss() or after its bulletin
  // was removed.
  std::optional<ShownBanner> shown_;
};

// Reaches the UI through the shared UIApplication object.
SpringBoardUI* SpringBoardUI::running() {
  return springBoardUI(sel::sharedApplication(reinterpret_cast<id>(uikit::UIApplicationClass())));
}

SpringBoardUI::SpringBoardUI() : banners_(std::make_unique<Banners>()) {}

// The handlers are cleared first, so none that captured `this` can run on a destroyed object. The
// banner observer is invalidated here because it points to Banners, which is destroyed with
// banners_ only after this body runs.
SpringBoardUI::~SpringBoardUI() {
  setLockScreenActionHandler(nullptr);
  setNotificationCenterActionHandler(nullptr);
  invalidateObserver(bannerObserver_);
  resetNotificationCenter();
  resetLockScreenManager();
}

void SpringBoardUI::build() {
  setLockScreenUp(true);  // SpringBoard comes up on the lock screen
  // SpringBoard's own window, which holds the home and lock screens and is its key window.
  window_ = Strong::adopt(sel::initWithFrame(
      sel::alloc(reinterpret_cast<id>(uikit::UIWindowClass())), uikit::mainScreenBounds()));
  sel::makeKeyAndVisible(window_);
  server_ = Strong::adopt(sel::init(alloc(BBServerClass())));
  listController_ = Strong::adopt(sel::init(alloc(SBLockScreenNotificationListControllerClass())));
  sel::view(listController_);  // loads the list, whose observer registers with the server
  notificationCenter_ = makeNotificationCenter();
  // Notification Center hears the server through its own observer. The lock-screen list registered
  // itself when its view loaded above.
  addServerObserver(server_, notificationCenterObserver(notificationCenter_));
  // Alert-destination bulletins go to Banners. The observer is kept so that the destructor can
  // invalidate it.
  bannerObserver_ = makeObserver(kDestinationAlert, banners_.get());
  addServerObserver(server_, bannerObserver_);
  // These handlers capture `this`, which is why the destructor clears them.
  setLockScreenActionHandler([this](id bulletin) { opened(bulletin, "lock screen"); });
  setNotificationCenterActionHandler(
      [this](id bulletin) { opened(bulletin, "Notification Center"); });
  // Not animated, because SpringBoard starts with the lock screen already up. Later appearances
  // animate.
  sel::viewWillAppear(listController_, NO);
}

// Notification Center and the banner are put away even when the lock screen is already up. Only
// the flag change and the list's appearance are skipped then, so a second call does not send
// viewWillAppear: twice.
void SpringBoardUI::lockScreenWillAppear() {
  if (notificationCenterVisible()) sbsel::dismissAnimated(notificationCenter_, NO);
  banners_->dismiss();
  if (lockScreenIsUp()) return;
  setLockScreenUp(true);
  sel::viewWillAppear(listController_, YES);
}

// Does nothing after an unlock, when the list is not on screen.
void SpringBoardUI::lockScreenWillReappear() {
  if (lockScreenIsUp()) sel::viewWillAppear(listController_, YES);
}

// Ignored when the lock screen is already down, so a repeated unlock neither resets the page nor
// clears the list again.
void SpringBoardUI::lockScreenDismissed() {
  if (!lockScreenIsUp()) return;
  setLockScreenUp(false);
  homeScreenPage_ = 0;
  sbsel::clearItemsForNotificationCenter(listController_);
}

// The caller gets the published bulletin back, retained.
Strong SpringBoardUI::publish(const BulletinContents& contents) {
  Strong bulletin = makeBulletin(contents);
  sbsel::publishBulletin_destinations_alwaysToLockScreen(server_, bulletin, kAllDestinations, NO);
  return bulletin;
}

// The server is checked first, so an unknown ID returns false and sends no withdrawal.
bool SpringBoardUI::withdraw(const std::string& bulletinID) {
  if (!publishedBulletin(server_, bulletinID)) return false;
  sbsel::withdrawBulletinID(server_, nsstring(bulletinID));
  return true;
}

// Matches the rows the list's table shows now, by bulletin ID, and hands the first match to the
// list view's action handling, as a tap on that row would.
std::string SpringBoardUI::openFromLockScreen(const std::string& bulletinID) {
  if (!lockScreenIsUp()) return "the lock screen is not shown (the device is unlocked)";
  for (id bulletin : lockScreenBulletins()) {
    if (utf8(sbsel::bulletinID(bulletin)) == bulletinID) {
      sbsel::handleAction_forBulletin(listView(), nil, bulletin);
      return "";
    }
  }
  return "the lock screen shows no bulletin " + bulletinID;
}

// Searches only the all-mode list, so a bulletin listed only in the missed view is not found.
std::string SpringBoardUI::openFromNotificationCenter(const std::string& bulletinID) {
  if (!notificationCenterVisible()) return "Notification Center is not shown (use nc show)";
  id info = listedInfo(allModeViewController(notificationCenter_), bulletinID);
  if (!info) return "Notification Center lists no bulletin " + bulletinID;
  Strong bulletin = sbsel::representedBulletin(info);
  sbsel::handleAction_forBulletin_withCompletion(notificationCenter_, nil, bulletin, nullptr);
  return "";
}

// Shared by both action handlers; `from` names the screen for the delivery log. A bulletin whose
// contents cannot be read is neither logged nor acted on.
void SpringBoardUI::opened(id bulletin, const char* from) {
  auto contents = bulletinContents(bulletin);
  if (!contents) return;
  DeliveryLog::shared().recordOpening({contents->bulletinID, contents->sectionID, from});
  // The application comes up once the gesture has finished: Notification Center goes away,
  // the device unlocks, and the bulletin, now handled, leaves Notification Center.
  later([this, bulletin = Strong(bulletin), section = contents->sectionID] {
    if (notificationCenterVisible()) sbsel::dismissAnimated(notificationCenter_, YES);
    if (SpringBoardHost::shared().locked()) SpringBoardHost::shared().unlock();
    // A second post, so the removal runs only after the dismissal and unlock from the previous
    // pass have been handled.
    later([this, bulletin, section] {
      std::string bulletinID = utf8(sbsel::bulletinID(bulletin));
      Strong sectionName = nsstring(section);
      // Removes the bulletin from both the all view and the missed view. A list that does not hold
      // it is skipped.
      for (id list : {allModeViewController(notificationCenter_),
                      missedModeViewController(notificationCenter_)}) {
        if (id info = listedInfo(list, bulletinID))
          sbsel::removeBulletin_fromSection(list, Strong(info), sectionName);
      }
    });
  });
}

void SpringBoardUI::showNotificationCenter() {
  sbsel::presentAnimated(notificationCenter_, YES);
}

void SpringBoardUI::hideNotificationCenter() {
  sbsel::dismissAnimated(notificationCenter_, YES);
}

// Only the all-view count is returned. For example, 3 rows in the all view and 1 in the missed
// view clears 4 rows but returns 3. The IDs are collected before any removal, so no list changes
// while it is being read.
std::size_t SpringBoardUI::clearNotificationCenterSection(const std::string& sectionID) {
  std::size_t cleared = 0;
  Strong section = nsstring(sectionID);
  for (id list : {allModeViewController(notificationCenter_),
                  missedModeViewController(notificationCenter_)}) {
    std::vector<std::string> ids = listedSection(list, sectionID);
    if (list == allModeViewController(notificationCenter_)) cleared = ids.size();
    for (const std::string& bulletinID : ids) {
      if (id info = listedInfo(list, bulletinID))
        sbsel::removeBulletin_fromSection(list, Strong(info), section);
    }
  }
  return cleared;
}

// Checks isViewLoaded first, because asking for the view would load it.
id SpringBoardUI::listView() const {
  return sel::isViewLoaded(listController_) ? sel::view(listController_) : nil;
}

bool SpringBoardUI::notificationCenterVisible() const {
  return sbsel::isVisible(notificationCenter_) != NO;
}

// Reads section 0 of the list's table, reached through its _tableView instance variable, and asks
// the list view for the active bulletin at each row, top first.
std::vector<id> SpringBoardUI::lockScreenBulletins() const {
  std::vector<id> shown;
  id view = listView();
  id table = objc::objectIvar(view, "_tableView");
  long rows = sel::numberOfRowsInSection(table, 0);
  for (long row = 0; row < rows; ++row) {
    Strong path = indexPath(row, 0);
    shown.push_back(sbsel::activeBulletinForIndexPath(view, path));
  }
  return shown;
}

std::vector<id> SpringBoardUI::notificationCenterBulletins() const {
  return listedBulletins(allModeViewController(notificationCenter_));
}

std::optional<ShownBanner> SpringBoardUI::shownBanner() const {
  return banners_->at(DeviceClock::shared().nowSeconds());
}

// Falls back to nil when running() finds no UI.
id runningBulletinServer() {
  SpringBoardUI* ui = SpringBoardUI::running();
  return ui ? ui->bulletinServer() : nil;
}

}  // namespace platform::springboard
