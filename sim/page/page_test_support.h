#pragma once
// What the tests of the page of a run share: the drawing that shows a step's screen (its own phone
// or the one its marker links to), what a transcript's lines show, and a phone that runs scenarios
// with a page watching.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/language/scenario.h"
#include "sim/page/html_page.h"
#include "sim/screens/parsed_html_test_support.h"
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {

// Where the screen that step `i` of `steps` left is drawn: the step (from 0) whose phone shows
// it, the step itself or the earlier one its marker links to; steps.size() when it has neither
// one phone nor one marker leading to an earlier step's phone.
inline std::size_t shownAt(const ParsedHtml& page, const std::vector<const GumboNode*>& steps,
                           std::size_t i) {
  auto shots = page.withClass("shot", steps[i]);
  auto markers = page.withClass("unchanged", steps[i]);
  if (shots.size() == 1 && markers.empty()) return i;
  if (!shots.empty() || markers.size() != 1) return steps.size();
  std::string href = ParsedHtml::attribute(markers[0], "href");
  const GumboNode* target = href.rfind('#', 0) == 0 ? page.byId(href.substr(1)) : nullptr;
  for (std::size_t k = 0; target && k < i; ++k) {
    if (target->parent == steps[k] && ParsedHtml::hasClass(target, "shot")) return k;
  }
  return steps.size();
}

// The drawn device that shows the screen step `i` left (its own or the one its marker links
// to). Fails the test and gives the step itself, which holds no device, when there is none.
inline const GumboNode* shownDevice(const ParsedHtml& page,
                                    const std::vector<const GumboNode*>& steps, std::size_t i) {
  std::size_t at = shownAt(page, steps, i);
  auto devices =
      at < steps.size() ? page.withClass("device", steps[at]) : std::vector<const GumboNode*>{};
  if (devices.size() == 1) return devices[0];
  ADD_FAILURE() << "step " << i + 1 << " shows no phone nor a marker to an earlier one:\n"
                << ParsedHtml::text(steps[i]);
  return steps[i];
}

// What a transcript's lines show on the screens, as the text renderers print them: each row's
// pieces, and the layer's title, message, picker date, buttons and rows.
inline std::vector<std::string> namedInTranscript(const std::string& printed) {
  std::vector<std::string> names;
  std::istringstream lines(printed);
  auto cut = [](std::string s, const std::string& separator) {
    std::vector<std::string> pieces;
    for (std::size_t at; (at = s.find(separator)) != std::string::npos;) {
      if (at > 0) pieces.push_back(s.substr(0, at));
      s.erase(0, at + separator.size());
    }
    if (!s.empty()) pieces.push_back(s);
    return pieces;
  };
  // "[0.3] Keep After Unlock (saveForUnlock): on, greyed": the label and the key.
  auto paneRow = [&](const std::string& item) {
    std::string rest = item.substr(item.find("] ") + 2);
    std::size_t end = std::min(rest.find(" ("), rest.find(": "));
    names.push_back(rest.substr(0, end));
    std::size_t key = rest.find(" (");
    if (key != std::string::npos) names.push_back(rest.substr(key + 2, rest.find(')') - key - 2));
  };
  enum { None, Rows, Layer, Pane, List } section = None;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    pane \"", 0) == 0 || line.rfind("    list \"", 0) == 0) {
      section = line[4] == 'p' ? Pane : List;
      names.push_back(line.substr(10, line.rfind('"') - 10));
      continue;
    }
    if (line.rfind("    [", 0) == 0) {  // a switch flipped: its row as it is now
      paneRow(line.substr(4));
      continue;
    }
    if (line.rfind("    lock screen (up)", 0) == 0 ||
        line.rfind("    Notification Center (shown)", 0) == 0) {
      section = Rows;
      continue;
    }
    if (line.rfind("    the ", 0) == 0 && line.back() == ':') {
      section = Layer;
      std::size_t quote = line.find('"');
      if (quote != std::string::npos)
        names.push_back(line.substr(quote + 1, line.rfind('"') - quote - 1));
      continue;
    }
    if (line.rfind("    row actions: ", 0) == 0) {
      for (const auto& title : cut(line.substr(17), ", ")) names.push_back(title);
      continue;
    }
    if (line.rfind("      ", 0) != 0) {
      section = None;
      continue;
    }
    std::string item = line.substr(6);
    if (section == Pane) {
      if (item.rfind("footer of section ", 0) == 0) {
        names.push_back(item.substr(item.find(": ") + 2));
      } else {
        paneRow(item);
      }
    } else if (section == List) {
      if (item.rfind("  [", 0) == 0) {  // "  [x] Name  bundle.identifier"
        for (const auto& piece : cut(item.substr(6), "  ")) names.push_back(piece);
      } else if (item.rfind("problem: ", 0) == 0) {
        names.push_back(item.substr(9));
      } else {
        names.push_back(item.substr(0, item.rfind(':')));
      }
    } else if (section == Rows && item != "(no notifications)") {
      // "ID  Application  Title - Subtitle: Message  8:05 AM  [played]"
      for (const auto& piece : cut(item, "  ")) {
        if (piece.front() == '[') continue;
        for (const auto& heading : cut(piece, ": "))
          for (const auto& part : cut(heading, " - ")) names.push_back(part);
      }
    } else if (section == Layer) {
      if (item.rfind("message: ", 0) == 0) {
        names.push_back(item.substr(9));
      } else if (item.rfind("picker: ", 0) == 0) {
        names.push_back(item.substr(8));
      } else if (item.front() == '[') {
        std::string title = item.substr(item.find("] ") + 2);
        if (title.size() > 10 && title.substr(title.size() - 10) == "  (cancel)")
          title.resize(title.size() - 10);
        names.push_back(title);
      } else if (item.rfind("row ", 0) == 0) {
        for (const auto& piece : cut(item.substr(item.find(": ") + 2), "  ")) {
          if (piece.rfind("[icon of ", 0) == 0) {
            names.push_back(piece.substr(9, piece.size() - 10));
          } else {
            names.push_back(piece);
          }
        }
      }
    }
  }
  return names;
}

// A phone with a page watching the scenarios a test runs on it.
class HtmlPageTest : public PhoneTest {
 protected:
  // Runs `text` as the scenario `name` on the test's phone with a page watching; returns the
  // page. The transcript collects in out_.
  std::string runWithPage(const std::string& text, const std::string& name = "t") {
    ParsedScenario parsed = parseScenario(text, name);
    EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors.front());
    commands_ = parsed.commands.size();
    HtmlPage page(name);
    ScenarioRunner runner(*phone_, out_, name);
    std::vector<std::string> printed;
    runner.setStepObserver([&](const Step& step) {
      page.addStep(step, *phone_);
      printed_.push_back(step.printed);
    });
    failures_ = runner.runAll(parsed.commands);
    return page.text();
  }

  // Checks that the drawing that shows each step's screen names what its transcript lines show.
  void expectEveryShownThingDrawn(const ParsedHtml& page) {
    auto steps = page.withClass("step");
    ASSERT_EQ(steps.size(), printed_.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::string drawn = ParsedHtml::named(shownDevice(page, steps, i));
      for (const auto& name : namedInTranscript(printed_[i])) {
        EXPECT_NE(drawn.find(name), std::string::npos)
            << "step " << i + 1 << " shows \"" << name << "\" in its transcript:\n"
            << printed_[i] << "but its drawing names only:\n"
            << drawn;
      }
    }
  }

  // A fresh phone in `locale` and `timeZone`, nothing launched.
  void makePhoneIn(const std::string& locale, const std::string& timeZone) {
    phone_.reset();
    PhoneOptions options;
    options.extension = TARROW8_EXTENSION;
    options.locale = locale;
    options.timeZone = timeZone;
    phone_ = std::make_unique<Phone>(options);
  }

  std::size_t commands_ = 0;
  int failures_ = 0;
  std::vector<std::string> printed_;
};

}  // namespace sim::testing
