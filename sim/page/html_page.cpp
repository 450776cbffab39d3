/*
 * Renders a scenario run as one HTML page. An observer hands each finished step to addStep, which
 * stores its line, printed text, outcome and a drawing of the phone, replacing a drawing equal to
 * the last one drawn with a link back to that step. text then assembles the head, a header with
 * the summary and an index of failures, one list item per step and the page script. PageFile
 * writes the finished page to a path and removes a file it created when the page was never fully
 * written.
 */
#include "sim/page/html_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/foundation/device_locale.h"
#include "platform/uikit/uidevice.h"
#include "sim/language/scenario_source.h"
#include "sim/page/page_frame.h"
#include "sim/phone/shown_text.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"

namespace sim {
namespace {

// The command a step ran as its transcript stamped it: its first line past the "[ +1.000s] ".
std::string commandOf(const std::string& printed) {
  // For "[ +1.000s] tap T\n..." this gives "tap T"; a first line not opening with '[' or lacking
  // "] " is returned whole.
  std::string first = printed.substr(0, printed.find('\n'));
  std::size_t stamp = first.rfind('[', 0) == 0 ? first.find("] ") : std::string::npos;
  return stamp == std::string::npos ? first : first.substr(stamp + 2);
}

}  // namespace

HtmlPage::HtmlPage(std::string scenario) : scenario_(std::move(scenario)) {}

void HtmlPage::addStep(const Step& step, const Phone& phone) {
  // sameAs starts at 0 and is read only when the screen has been cleared.
  DrawnStep drawn{step.command.line, step.printed, step.ok, drawPhone(phone), 0};
  // The same screen as the step before's is not drawn again: the step links to the phone that
  // shows it, which keeps a long run's page a page of changes.
  if (lastDrawn_ && steps_[*lastDrawn_].screen == drawn.screen) {
    drawn.screen.clear();
    drawn.sameAs = *lastDrawn_;
  } else {
    lastDrawn_ = steps_.size();
  }
  steps_.push_back(std::move(drawn));
  // Taken after every step, so the header reports the device setup as it stood after the last
  // step.
  device_ = deviceNow();
}

HtmlPage::DeviceSetup HtmlPage::deviceNow() {
  bool pad = platform::uikit::deviceIdiom() == platform::uikit::UIUserInterfaceIdiomPad;
  return {pad ? "pad" : "phone", platform::deviceLocale(), platform::deviceTimeZone()};
}

StepObserver HtmlPage::observer(const Phone& phone) {
  // The observer keeps `this` and `phone` by reference; both must outlive every call to it.
  return [this, &phone](const Step& step) { addStep(step, phone); };
}

std::size_t HtmlPage::failedCount() const {
  std::size_t failed = 0;
  for (const DrawnStep& step : steps_) failed += step.ok ? 0 : 1;
  return failed;
}

std::string HtmlPage::header(const std::vector<std::size_t>& failed) const {
  // With no steps the setup is read now, since device_ was never filled.
  DeviceSetup device = steps_.empty() ? deviceNow() : device_;
  std::string summary =
      countOf(steps_.size(), "command", "commands") + ", " +
      (failed.empty() ? std::string("all passed") : withThousands(failed.size()) + " failed");
  std::string html = "<header id=\"top\">\n<h1>" + htmlText(scenario_) +
                     "</h1>\n<p class=\"device-line\">Tarrow8 simulator on a " + device.kind +
                     ": locale " + htmlText(device.locale) + ", time zone " +
                     htmlText(device.timeZone) + "</p>\n<p class=\"summary\">" + summary + "</p>\n";
  // The index of the failures: one link to each failed step, with its line and command.
  if (!failed.empty()) {
    html += "<nav id=\"failures\">\n<h2>" + countOf(failed.size(), "failure", "failures") +
            "</h2>\n<ol>\n";
    for (std::size_t index : failed) {
      // Anchors are 1-based: index 2 links to "#step-3".
      std::string number = std::to_string(index + 1);
      html += "<li><a href=\"#step-" + number + "\">step " + number + ", line " +
              std::to_string(steps_[index].line) + ": " +
              htmlText(commandOf(steps_[index].printed)) + "</a></li>\n";
    }
    html += "</ol>\n</nav>\n";
  }
  html += "</header>\n";
  // The bar that stays at the top of a long page: where the run stands, and its failures.
  html += "<nav class=\"page-bar\"><a href=\"#top\">" + htmlText(scenario_) + "</a><span>" +
          summary + "</span>";
  if (!failed.empty()) {
    html +=
        "<a href=\"#failures\">failures</a><button type=\"button\" data-go=\"previous\">previous "
        "failure</button><button type=\"button\" data-go=\"next\">next failure</button><span "
        "class=\"keys\">keys: n, p</span>";
  }
  html += "</nav>\n";
  return html;
}

std::string HtmlPage::stepItem(std::size_t index, const std::vector<std::size_t>& failed) const {
  const DrawnStep& step = steps_[index];
  std::string number = std::to_string(index + 1);
  bool drawn = !step.screen.empty();
  std::string html = "<li class=\"step" + std::string(drawn ? " with-phone" : "") +
                     (step.ok ? "" : " failed") + "\" id=\"step-" + number + "\" data-line=\"" +
                     std::to_string(step.line) + "\">";
  // The phone first: it floats to the right, beside this step and the unchanged ones after it.
  if (drawn) html += "<div class=\"shot\" id=\"phone-" + number + "\">" + step.screen + "</div>";
  html += "<div class=\"transcript\"><div class=\"number\"><a href=\"#step-" + number + "\">step " +
          number + "</a>, line " + std::to_string(step.line) + "</div><pre>";
  // The stamped command first, then what it printed; its failure lines in red.
  std::string failurePrefix = scenario_ + ":" + std::to_string(step.line) + ": ";
  std::size_t start = 0;
  // The first line is always styled as the command; a trailing newline adds no empty line, since
  // start then equals the size, and empty printed text adds no lines.
  for (bool first = true; start < step.printed.size(); first = false) {
    std::size_t end = step.printed.find('\n', start);
    if (end == std::string::npos) end = step.printed.size();
    std::string line = step.printed.substr(start, end - start);
    const char* kind = first ? "command" : line.rfind(failurePrefix, 0) == 0 ? "failure" : nullptr;
    if (kind) {
      html += std::string("<span class=\"") + kind + "\">" + htmlText(line) + "</span>\n";
    } else {
      html += htmlText(line) + "\n";
    }
    start = end + 1;
  }
  html += "</pre>";
  if (!drawn) {
    // sameAs is a 0-based index; adding 1 matches the "phone-N" id of that step's drawing.
    std::string since = std::to_string(step.sameAs + 1);
    html += "<a class=\"unchanged\" href=\"#phone-" + since + "\">screen unchanged since step " +
            since + "</a>";
  }
  // A failed step leads to the failures before and after it.
  if (!step.ok) {
    // `failed` is ascending and holds this index, so lower_bound lands on it; its neighbours are
    // the previous and next failures, and the ends get a "no-more" span instead of a link.
    auto at = std::lower_bound(failed.begin(), failed.end(), index);
    auto linkTo = [](std::size_t to, const char* kind, const char* words) {
      return std::string("<a class=\"") + kind + "\" href=\"#step-" + std::to_string(to + 1) +
             "\">" + words + "</a>";
    };
    html += "<nav class=\"failure-nav\">";
    html += at == failed.begin() ? "<span class=\"no-more\">first failure</span>"
                                 : linkTo(*(at - 1), "previous-failure", "previous failure");
    html += "<a href=\"#failures\">all failures</a>";
    html += at + 1 == failed.end() ? "<span class=\"no-more\">last failure</span>"
                                   : linkTo(*(at + 1), "next-failure", "next failure");
    html += "</nav>";
  }
  return html + "</div></li>\n";
}

std::string HtmlPage::text() const {
  std::vector<std::size_t> failed;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (!steps_[i].ok) failed.push_back(i);
  }
  std::string name = htmlText(scenario_);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      name + ": Tarrow8 simulator</title>\n<style>" + pageFrameStyle() + phoneStyle() +
      "</style>\n</head>\n";
  html += "<body data-steps=\"" + std::to_string(steps_.size()) + "\">\n" + header(failed);
  // The page's own check writes its finding here, for the browser check and out of sight.
  html += "<p id=\"page-check\" hidden data-result=\"pending\">Page check: not run.</p>\n";
  html += "<ol class=\"steps\">\n";
  for (std::size_t i = 0; i < steps_.size(); ++i) html += stepItem(i, failed);
  html += "</ol>\n<script>" + std::string(pageFrameScript()) + "</script>\n</body>\n</html>\n";
  return html;
}

PageFile::~PageFile() {
  // Nothing to do if open never succeeded; a file this object created but never finished writing
  // is removed, while a file that existed before is left.
  if (fd_ < 0) return;
  close(fd_);
  if (created_ && !written_) unlink(path_.c_str());
}

std::string PageFile::open(const std::string& path) {
  path_ = path;
  auto failure = [&](const std::string& why) {
    return "cannot write the page to " + displayText(path) + ": " + why;
  };
  if (path.empty()) return failure("the path is empty");
  struct stat before {};
  // Whether the path existed is noted before opening, so created_ tells whether open made the
  // file; without O_TRUNC an existing file keeps its contents until write empties it.
  bool existed = stat(path.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) return failure("it is a folder");
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return failure(std::strerror(errno));
  created_ = !existed;
  return "";
}

std::string PageFile::write(const std::string& text) {
  auto failure = [&](const char* step) {
    return "cannot write the page to " + displayText(path_) + ": " + step + ": " +
           std::strerror(errno);
  };
  // Emptying first, then writing at explicit offsets from 0, replaces whatever the file held; an
  // interrupted call is retried, and a zero count is taken as failure so the loop cannot spin.
  if (ftruncate(fd_, 0) != 0) return failure("emptying it");
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failure("writing");
    done += static_cast<std::size_t>(n);
  }
  // Set only once every byte is written, so a failed write leaves a newly created file for the
  // destructor to remove.
  written_ = true;
  return "";
}

}  // namespace sim
