#pragma once
// The page of a run: a header that names the scenario and the device and lists the failed
// steps, then for every step the command, the transcript lines it printed and the phone's screen
// right after it, in one self-contained HTML file (inline style and script, nothing fetched).
// A step that left the screen as the step before did shows a link to the phone that shows it
// instead of a second copy. Failed steps are marked in red, lead to each other, and the page
// opens at the first one.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/language/scenario.h"
#include "sim/phone/phone.h"

namespace sim {

class HtmlPage {
 public:
  // `scenario` names the run ("tour", a file) as the transcript does in its failure lines.
  explicit HtmlPage(std::string scenario);

  // Adds a step that has just run, with the screen of `phone` as the step left it.
  void addStep(const Step& step, const Phone& phone);
  // An observer for ScenarioRunner::setStepObserver that adds every step run on `phone`.
  // REQUIRES: this page and `phone` outlive the runner's use of it.
  StepObserver observer(const Phone& phone);

  std::size_t stepCount() const { return steps_.size(); }
  std::size_t failedCount() const;
  // The whole page.
  std::string text() const;

 private:
  struct DrawnStep {
    int line = 0;
    std::string printed;
    bool ok = true;
    std::string screen;      // the device's drawing; empty when it is the one of step `sameAs`
    std::size_t sameAs = 0;  // with no drawing: the earlier step (from 0) whose phone shows it
  };
  // The device the run was on, as the last step found it (a scenario sets it up before boot).
  struct DeviceSetup {
    std::string kind;  // "phone" or "pad"
    std::string locale, timeZone;
  };

  // The device's kind, locale and time zone as they are now.
  static DeviceSetup deviceNow();
  // The header (scenario, device, counts, the index of the `failed` steps) and the bar that
  // stays at the top of the page.
  std::string header(const std::vector<std::size_t>& failed) const;
  // The list item of step `index` (from 0): its transcript, its phone or the marker of an
  // unchanged screen, and when it failed its links to the failures before and after it in
  // `failed` (the failed steps' indexes, in order).
  std::string stepItem(std::size_t index, const std::vector<std::size_t>& failed) const;

  std::string scenario_;
  std::vector<DrawnStep> steps_;
  std::optional<std::size_t> lastDrawn_;  // the step whose phone shows the screen as it is now
  DeviceSetup device_;
};

// The file a page goes to, opened before a run so that a path that cannot be written is known
// before anything runs. Its contents change only when the page is written; a file the opening
// made and nothing was written to is removed again.
class PageFile {
 public:
  PageFile() = default;
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // Opens `path` for writing. Returns "" or why it cannot be written, e.g.
  // "cannot write the page to page.html: Permission denied". REQUIRES: not opened before.
  std::string open(const std::string& path);
  // Replaces the file's contents with `text`. Returns "" or why that failed.
  // REQUIRES: open succeeded.
  std::string write(const std::string& text);

 private:
  int fd_ = -1;
  std::string path_;
  bool created_ = false;
  bool written_ = false;
};

}  // namespace sim
