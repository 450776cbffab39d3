// The Settings app's process: its launch and end, its window and navigation stack, the entries
// its root lists and the panes it loads from bundles (what they show: settings_app_panes.cpp).

#include "platform/preferences/settings_app.h"

#include <algorithm>
#include <map>

#include "platform/dispatch/reset.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/foundation_classes.h"
#include "platform/foundation/nsarray.h"
#include "platform/foundation/nsindexpath.h"
#include "platform/foundation/nsstring.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/preferences/applist/application_list.h"
#include "platform/preferences/preferences_classes.h"
#include "platform/preferences/pslistcontroller.h"
#include "platform/preferences/psspecifier.h"
#include "platform/preferences/pstablecell.h"
#include "platform/preferences/settings_app_internals.h"
#include "platform/uikit/uikit_classes.h"

namespace platform::preferences {
namespace {

using objc::Strong;

// Declared ahead so rootControllerClass can register it before its definition.
void openEntry(id root, SEL, id table, id indexPath);

// The root of the Settings app: a list whose rows are the installed entries; a tap on one opens
// its pane through the host.
Class rootControllerClass() {
  // Subclasses PSListController only to replace row selection, so a root tap goes to openEntry
  // instead of the inherited "detail" handling.
  static Class cls = objc::deviceClass(
      "PrefsListController", PSListControllerClass(),
      [](objc::ClassBuilder& b) { b.method(sel::tableView_didSelectRowAtIndexPath, openEntry); });
  return cls;
}

}  // namespace

// The root controller's way in to the host.
struct RootListTap {
  // Forwards the tapped row's label to the shared app.
  static void tapped(const std::string& label) { SettingsApp::shared().openEntryNamed(label); }
};

SettingsApp& SettingsApp::shared() {
  // Allocated once and never destroyed.
  static auto* app = new SettingsApp();
  return *app;
}

SettingsApp::SettingsApp() {
  // Only an exit of the Settings process that terminate() did not cause is treated as a crash.
  // terminate raises terminating_ around terminateProcess for this reason.
  onProcessExit([this](ProcessId pid) {
    if (pid == pid_ && !terminating_) processEnded();
  });
}

SettingsApp::~SettingsApp() = default;

bool SettingsApp::running() const {
  return pid_ != 0 && isRunning(pid_);
}

ProcessId SettingsApp::pid() const {
  return running() ? pid_ : 0;
}

std::string SettingsApp::launch() {
  // A second launch while running is refused, and the existing state is kept.
  if (running()) return "the Settings app is running already";
  if (state_) tearDown();  // what a crash left, should the device not have cleaned it yet
  foundation::registerClasses();
  dispatch::registerClasses();
  uikit::registerClasses();
  registerClasses();
  rootControllerClass();
  // Classes are registered before the process exists, so the launch finds them in place.
  pid_ = launchProcess("Preferences");
  ++launches_;
  foreground_ = true;
  errors_.clear();
  state_ = std::make_unique<State>();
  ProcessScope scope(pid_);
  objc::AutoreleasePool pool;
  EntryScan scan = scanPreferenceEntries();
  // Errors from this scan replace any from earlier launches.
  errors_ = scan.errors;
  state_->entries = std::move(scan.entries);
  Strong rows = mutableArray();
  // One link row per entry, in entry order. openPane relies on this when it turns an entry's index
  // into a row in section 0.
  for (const PreferenceEntry& entry : state_->entries)
    sel::addObject(rows, makeSpecifier(nsstring(entry.label), PSLinkCell));
  state_->root = Strong::adopt(sel::initForContentSize(
      sel::alloc(reinterpret_cast<id>(rootControllerClass())), uikit::mainScreenBounds().size));
  sel::setTitle(state_->root, nsstring("Settings"));
  sel::setSpecifiers(state_->root, rows);
  state_->navigation = Strong::adopt(sel::initWithRootViewController(
      sel::alloc(reinterpret_cast<id>(uikit::UINavigationControllerClass())), state_->root));
  state_->window = uikit::makeView(uikit::UIWindowClass(), uikit::mainScreenBounds());
  sel::setRootViewController(state_->window, state_->navigation);
  sel::makeKeyAndVisible(state_->window);
  return "";
}

void SettingsApp::terminate() {
  // A process that has already ended may still leave state behind. It is torn down here without
  // waiting for the queued cleanup.
  if (!running()) {
    if (state_) tearDown();
    return;
  }
  // Keeps the exit observer from queuing a second teardown while the process is ended here.
  terminating_ = true;
  terminateProcess(pid_);  // its windows, alerts, events and registrations go
  terminating_ = false;
  tearDown();
}

// Releases what the launch made while its bundles are still loaded, then unloads them.
void SettingsApp::tearDown() {
  // Clearing this makes any cleanup already queued by processEnded do nothing.
  tearDownPending_ = false;
  if (state_) {
    {
      objc::AutoreleasePool pool;
      state_->panes.clear();
      state_->window.reset();
      state_->navigation.reset();
      state_->root.reset();
    }
    // Comes after the pool above has drained, so no object of a bundle's class is still waiting
    // for release when its code goes.
    state_->bundles.unloadAll();
    state_.reset();
  }
  pid_ = 0;
}

// The process ended by another road (a crash): the device cleans up once the code that was
// running, perhaps a bundle's, has returned.
void SettingsApp::processEnded() {
  // At most one cleanup is queued per ending.
  if (tearDownPending_) return;
  tearDownPending_ = true;
  ProcessId ended = pid_;
  RunLoop::main().postFor(kDeviceProcess, DeviceClock::shared().now(), [this, ended] {
    // Skipped when a terminate or launch has already torn down, or when the pid has changed since
    // the crash.
    if (tearDownPending_ && pid_ == ended) tearDown();
  });
}

std::string SettingsApp::crashed(const std::string& reason) {
  std::string message = "the Settings app crashed: " + reason;
  errors_.push_back(message);
  // The message is recorded in errors_ before terminate tears the state down.
  terminate();
  return message;
}

std::string SettingsApp::whenRunning() const {
  return running() ? "" : "the Settings app is not running: launch it first";
}

// Returns "" or an error. Work runs inside the Settings process with its own pool, and an
// NSException it raises becomes a crash that ends the app.
std::string SettingsApp::asSettings(const std::function<std::string()>& work) {
  if (std::string error = whenRunning(); !error.empty()) return error;
  try {
    ProcessScope scope(pid_);
    objc::AutoreleasePool pool;
    return work();
  } catch (const NSException& exception) {
    return crashed(exception.reason());
  }
}

std::vector<std::string> SettingsApp::entries() const {
  std::vector<std::string> labels;
  // Empty when the app is not running.
  if (!running()) return labels;
  for (const PreferenceEntry& entry : state_->entries) labels.push_back(entry.label);
  return labels;
}

namespace {

// The root's row was tapped: the first time, its bundle loads and its controller is made and
// asked for its specifiers; every time, the controller is pushed.
void openEntry(id root, SEL, id table, id indexPath) {
  sel::deselectRowAtIndexPath_animated(table, indexPath, YES);
  id specifier = specifierAtRow(root, sel::section(indexPath), sel::row(indexPath));
  RootListTap::tapped(utf8(sel::name(specifier)));
}

}  // namespace

void SettingsApp::openEntryNamed(const std::string& label) {
  State& s = *state_;
  // Clearing this is how openPane learns the tap arrived. If selectRow never reaches here,
  // openPane's preset "opened nothing" message remains.
  s.openError.clear();
  auto entry = std::find_if(s.entries.begin(), s.entries.end(),
                            [&](const PreferenceEntry& e) { return e.label == label; });
  if (entry == s.entries.end()) return;
  auto known = s.panes.find(label);
  if (known == s.panes.end()) {
    std::string error;
    Class cls = s.bundles.load(entry->bundle, &error);
    // A loaded class that lacks initForContentSize: counts as a load error.
    if (cls && !class_respondsToSelector(cls, sel::initForContentSize.sel()))
      error = entry->bundle.deviceFolder + ": its class " + entry->bundle.principalClass +
              " does not answer initForContentSize: (it is no PSListController)";
    // Nothing is cached on failure, so a later tap tries the load again.
    if (!error.empty()) {
      errors_.push_back(error);
      s.openError = error;
      return;
    }
    Strong pane = Strong::adopt(sel::initForContentSize(sel::alloc(reinterpret_cast<id>(cls)),
                                                        uikit::mainScreenBounds().size));
    if (!pane) {
      s.openError = entry->bundle.principalClass + "'s initForContentSize: answered nil";
      errors_.push_back(s.openError);
      return;
    }
    if (objc::respondsTo(pane, sel::setSpecifier.sel()))
      sel::setSpecifier(pane, sel::specifierForID(s.root, nsstring(label)));
    // Sent once so whatever loading specifiers does happens at open time. Its result is not used.
    if (objc::respondsTo(pane, sel::specifiers.sel())) sel::specifiers(pane);
    if (!sel::title(pane)) sel::setTitle(pane, nsstring(label));
    // Cached by label, so later taps push this same controller without reloading the bundle.
    known = s.panes.emplace(label, pane).first;
  }
  sel::pushViewController_animated(s.navigation, known->second, YES);
}

std::string SettingsApp::openPane(const std::string& label) {
  return asSettings([&]() -> std::string {
    State& s = *state_;
    auto entry = std::find_if(s.entries.begin(), s.entries.end(),
                              [&](const PreferenceEntry& e) { return e.label == label; });
    // An unknown label yields an error that lists every entry's label and points to the loader
    // errors when there are any.
    if (entry == s.entries.end()) {
      std::vector<std::string> labels;
      for (const PreferenceEntry& e : s.entries) labels.push_back(quoted(e.label));
      return "the Settings app lists no " + quoted(label) + " (it lists " + joined(labels) +
             (errors_.empty() ? "" : "; see its loader errors") + ")";
    }
    // Returns to the root without animation first, so the tap always starts from the root list.
    if (sel::count(sel::viewControllers(s.navigation)) > 1)
      sel::popToRootViewControllerAnimated(s.navigation, NO);
    // The entry's index is its row in section 0, because launch made the root's rows in entry
    // order.
    long row = static_cast<long>(entry - s.entries.begin());
    s.openError = "tapping " + quoted(label) + " opened nothing";
    std::string error = uikit::selectRow(sel::table(s.root), indexPath(row, 0));
    if (!error.empty()) return error;
    return s.openError;
  });
}

std::string SettingsApp::closePane() {
  return asSettings([&]() -> std::string {
    // Needs a pane above the root; a root-only stack is an error.
    if (sel::count(sel::viewControllers(state_->navigation)) < 2)
      return "no pane is open: the Settings app shows its root list";
    sel::popToRootViewControllerAnimated(state_->navigation, YES);
    return "";
  });
}

std::string SettingsApp::back() {
  return asSettings([&]() -> std::string {
    if (sel::count(sel::viewControllers(state_->navigation)) < 2)
      return "nothing to go back from: the Settings app shows its root list";
    // Pops one level, unlike closePane, which returns straight to the root.
    sel::popViewControllerAnimated(state_->navigation, YES);
    return "";
  });
}

id SettingsApp::paneController(const std::string& label) const {
  // Works while the app is stopped as long as state remains, and returns a cached pane even if it
  // is not on the stack.
  if (!state_) return nil;
  auto known = state_->panes.find(label);
  return known == state_->panes.end() ? nil : known->second.get();
}

void* SettingsApp::bundleSymbol(const std::string& bundle, const char* symbol) const {
  // Looks the symbol up among the loaded bundles; with no state, the result is nullptr.
  return state_ ? state_->bundles.symbol(bundle, symbol) : nullptr;
}

id SettingsApp::topController() const {
  return running() ? sel::topViewController(state_->navigation) : nil;
}

// The pane in the navigation stack: the controller just above the root.
id SettingsApp::openPaneController() const {
  if (!running()) return nil;
  id stack = sel::viewControllers(state_->navigation);
  // The stack's element at index 1, or nil when only the root is shown.
  return sel::count(stack) > 1 ? sel::objectAtIndex(stack, 1) : nil;
}

void SettingsApp::enterBackground() {
  // Does nothing when the app is not running, like enterForeground.
  if (!running()) return;
  foreground_ = false;
  uikit::setApplicationInBackground(pid_, true);
}

void SettingsApp::enterForeground() {
  if (!running()) return;
  foreground_ = true;
  uikit::setApplicationInBackground(pid_, false);
}

}  // namespace platform::preferences
