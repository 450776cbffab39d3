#include "sim/page/html_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/device_locale.h"
#include "sim/language/scenario_source.h"
#include "sim/screens/html_markup.h"
#include "sim/screens/html_screens.h"

namespace sim {
namespace {

// The look of the page around the phones.
constexpr const char* kPageStyle = R"CSS(
*{box-sizing:border-box}
body{margin:0;background:#e9ecf1;color:#1d1d1f;font:14px/1.4 "Helvetica Neue",Helvetica,Arial,sans-serif}
header{padding:18px 24px;background:#1f2a38;color:#fff}
header h1{margin:0 0 4px;font-size:22px;font-weight:500}
header p{margin:2px 0}
header a{color:#ffb4b4;font-weight:bold}
#page-check{font-size:12px;opacity:.75}
ol.steps{list-style:none;margin:0;padding:0}
.step{display:flex;gap:24px;align-items:flex-start;padding:14px 24px;border-bottom:1px solid #d5d9e0;background:#fff}
.step.failed{border-left:6px solid #d70015;background:#fff1f1}
.transcript{flex:1;min-width:0}
.transcript pre{margin:0;white-space:pre-wrap;word-break:break-word;font:12px/1.5 "DejaVu Sans Mono",Menlo,Consolas,monospace}
.number{color:#8a94a3;font-size:11px}
.command{font-weight:bold;color:#0b2a4a}
.failed .command{color:#b00012}
.failure{color:#d70015;font-weight:bold}
)CSS";

// Counts the steps drawn, says so in the page (the browser check reads it), and opens the page
// at its first failure.
constexpr const char* kScript = R"JS(
(function () {
  var steps = document.querySelectorAll('li.step');
  var drawn = 0;
  for (var i = 0; i < steps.length; i++) {
    var screen = steps[i].querySelector('.device .screen');
    if (screen && screen.getBoundingClientRect().height > 0) drawn++;
  }
  var expected = Number(document.body.getAttribute('data-steps'));
  var check = document.getElementById('page-check');
  var ok = drawn === expected && steps.length === expected;
  check.setAttribute('data-steps-found', String(drawn));
  check.setAttribute('data-result', ok ? 'ok' : 'missing');
  check.textContent = ok ? 'Page check: all ' + expected + ' steps drawn.'
                         : 'Page check: only ' + drawn + ' of ' + expected + ' steps drawn.';
  var first = document.getElementById('first-failure');
  if (first && !location.hash) first.scrollIntoView();
})();
)JS";

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

HtmlPage::HtmlPage(std::string scenario) : scenario_(std::move(scenario)) {}

void HtmlPage::addStep(const Step& step, const Phone& phone) {
  steps_.push_back({step.command.line, step.printed, step.ok, drawPhone(phone)});
}

StepObserver HtmlPage::observer(const Phone& phone) {
  return [this, &phone](const Step& step) { addStep(step, phone); };
}

std::size_t HtmlPage::failedCount() const {
  std::size_t failed = 0;
  for (const DrawnStep& step : steps_) failed += step.ok ? 0 : 1;
  return failed;
}

std::string HtmlPage::text() const {
  std::size_t failed = failedCount();
  std::string name = htmlText(scenario_);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      name + ": Tarrow8 simulator</title>\n<style>" + kPageStyle + phoneStyle() +
      "</style>\n</head>\n";
  html += "<body data-steps=\"" + std::to_string(steps_.size()) + "\">\n<header>\n<h1>" + name +
          "</h1>\n<p>Tarrow8 simulator: locale " + htmlText(platform::deviceLocale()) +
          ", time zone " + htmlText(platform::deviceTimeZone()) + "; " +
          plural(steps_.size(), "command", "commands") + ", " +
          (failed == 0 ? std::string("all passed") : plural(failed, "failed", "failed")) + "</p>\n";
  if (failed > 0) html += "<p><a href=\"#first-failure\">Go to the first failure</a></p>\n";
  html += "<p id=\"page-check\" data-result=\"pending\">Page check: not run.</p>\n</header>\n";
  html += "<ol class=\"steps\">\n";
  bool firstFailure = true;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const DrawnStep& step = steps_[i];
    std::string number = std::to_string(i + 1);
    html += "<li class=\"step" + std::string(step.ok ? "" : " failed") + "\" id=\"step-" + number +
            "\" data-line=\"" + std::to_string(step.line) + "\">";
    if (!step.ok && firstFailure) {
      html += "<a id=\"first-failure\"></a>";
      firstFailure = false;
    }
    html += "<div class=\"transcript\"><div class=\"number\">step " + number + ", line " +
            std::to_string(step.line) + "</div><pre>";
    // The stamped command first, then what it printed; its failure lines in red.
    std::string failurePrefix = scenario_ + ":" + std::to_string(step.line) + ": ";
    std::size_t start = 0;
    for (bool first = true; start < step.printed.size(); first = false) {
      std::size_t end = step.printed.find('\n', start);
      if (end == std::string::npos) end = step.printed.size();
      std::string line = step.printed.substr(start, end - start);
      const char* kind = first                               ? "command"
                         : line.rfind(failurePrefix, 0) == 0 ? "failure"
                                                             : nullptr;
      if (kind) {
        html += std::string("<span class=\"") + kind + "\">" + htmlText(line) + "</span>\n";
      } else {
        html += htmlText(line) + "\n";
      }
      start = end + 1;
    }
    html += "</pre></div>" + step.screen + "</li>\n";
  }
  html += "</ol>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return html;
}

PageFile::~PageFile() {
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
  if (ftruncate(fd_, 0) != 0) return failure("emptying it");
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failure("writing");
    done += static_cast<std::size_t>(n);
  }
  written_ = true;
  return "";
}

}  // namespace sim
