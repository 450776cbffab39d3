#pragma once
// What the tests of the page of a run share: the page read back with an HTML parser as a
// browser reads it (gumbo), the drawing that shows a step's screen (its own phone or the one its
// marker links to), what a transcript's lines show, and a phone that runs scenarios with a page
// watching.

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
#include "sim/whole_device/phone_test_support.h"

namespace sim::testing {

// The head of gumbo's error record (its header keeps the rest private): where each parse error is.
struct GumboErrorHead {
  int type;
  GumboSourcePosition position;
};

// A page parsed as a browser parses it, with readers for what the tests look at.
class ParsedPage {
 public:
  explicit ParsedPage(const std::string& html) : html_(html) {
    output_ = gumbo_parse_with_options(&kGumboDefaultOptions, html_.data(), html_.size());
  }
  ~ParsedPage() { gumbo_destroy_output(&kGumboDefaultOptions, output_); }
  ParsedPage(const ParsedPage&) = delete;
  ParsedPage& operator=(const ParsedPage&) = delete;

  // The parse errors, each as "line:column: the text there".
  std::vector<std::string> errors() const {
    std::vector<std::string> found;
    for (unsigned i = 0; i < output_->errors.length; ++i) {
      const auto* e = static_cast<const GumboErrorHead*>(output_->errors.data[i]);
      found.push_back(std::to_string(e->position.line) + ":" + std::to_string(e->position.column) +
                      ": " + html_.substr(e->position.offset, 60));
    }
    return found;
  }
  bool hasDoctype() const { return output_->document->v.document.has_doctype; }

  // Every element under `from` (the whole document when null) that `match` accepts, in order.
  std::vector<const GumboNode*> all(const std::function<bool(const GumboNode*)>& match,
                                    const GumboNode* from = nullptr) const {
    std::vector<const GumboNode*> found;
    collect(from ? from : output_->root, match, found);
    return found;
  }
  std::vector<const GumboNode*> withClass(const std::string& name,
                                          const GumboNode* from = nullptr) const {
    return all([&](const GumboNode* n) { return hasClass(n, name); }, from);
  }
  std::vector<const GumboNode*> withTag(GumboTag tag, const GumboNode* from = nullptr) const {
    return all([&](const GumboNode* n) { return n->v.element.tag == tag; }, from);
  }

  // The element whose id is `id`, or null.
  const GumboNode* byId(const std::string& id) const {
    auto found = all([&](const GumboNode* n) { return attribute(n, "id") == id; });
    return found.size() == 1 ? found[0] : nullptr;
  }
  // The markup of `element` as the page holds it, from its start tag to its end tag.
  std::string source(const GumboNode* element) const {
    const GumboElement& e = element->v.element;
    return html_.substr(e.start_pos.offset,
                        e.end_pos.offset + e.original_end_tag.length - e.start_pos.offset);
  }

  static std::string attribute(const GumboNode* node, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name);
    return a ? a->value : "";
  }
  static bool hasClass(const GumboNode* node, const std::string& name) {
    std::istringstream classes(attribute(node, "class"));
    for (std::string c; classes >> c;) {
      if (c == name) return true;
    }
    return false;
  }
  // The text under `node` as a person reads it, and every attribute value, one per line.
  static std::string named(const GumboNode* node) {
    std::string text;
    gather(node, text);
    return text;
  }
  // The text under `node` only.
  static std::string text(const GumboNode* node) { return textOf(node, false); }
  // The text under `node` that a browser shows: none from hidden elements, scripts or styles.
  static std::string visibleText(const GumboNode* node) { return textOf(node, true); }

 private:
  static std::string textOf(const GumboNode* node, bool visibleOnly) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
      return node->v.text.text;
    std::string all;
    if (node->type != GUMBO_NODE_ELEMENT) return all;
    if (visibleOnly &&
        (gumbo_get_attribute(&node->v.element.attributes, "hidden") ||
         node->v.element.tag == GUMBO_TAG_SCRIPT || node->v.element.tag == GUMBO_TAG_STYLE))
      return all;
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
      all += textOf(static_cast<const GumboNode*>(node->v.element.children.data[i]), visibleOnly);
    return all;
  }
  static void collect(const GumboNode* node, const std::function<bool(const GumboNode*)>& match,
                      std::vector<const GumboNode*>& found) {
    if (node->type != GUMBO_NODE_ELEMENT) return;
    if (match(node)) found.push_back(node);
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
      collect(static_cast<const GumboNode*>(node->v.element.children.data[i]), match, found);
  }
  static void gather(const GumboNode* node, std::string& out) {
    if (node->type == GUMBO_NODE_TEXT) {
      out += std::string(node->v.text.text) + "\n";
      return;
    }
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i)
      out += std::string(static_cast<const GumboAttribute*>(attributes.data[i])->value) + "\n";
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
      gather(static_cast<const GumboNode*>(node->v.element.children.data[i]), out);
  }

  std::string html_;
  GumboOutput* output_ = nullptr;
};

// Where the screen that step `i` of `steps` left is drawn: the step (from 0) whose phone shows
// it, the step itself or the earlier one its marker links to; steps.size() when it has neither
// one phone nor one marker leading to an earlier step's phone.
inline std::size_t shownAt(const ParsedPage& page, const std::vector<const GumboNode*>& steps,
                           std::size_t i) {
  auto shots = page.withClass("shot", steps[i]);
  auto markers = page.withClass("unchanged", steps[i]);
  if (shots.size() == 1 && markers.empty()) return i;
  if (!shots.empty() || markers.size() != 1) return steps.size();
  std::string href = ParsedPage::attribute(markers[0], "href");
  const GumboNode* target = href.rfind('#', 0) == 0 ? page.byId(href.substr(1)) : nullptr;
  for (std::size_t k = 0; target && k < i; ++k) {
    if (target->parent == steps[k] && ParsedPage::hasClass(target, "shot")) return k;
  }
  return steps.size();
}

// The drawn device that shows the screen step `i` left (its own or the one its marker links
// to). Fails the test and gives the step itself, which holds no device, when there is none.
inline const GumboNode* shownDevice(const ParsedPage& page,
                                    const std::vector<const GumboNode*>& steps, std::size_t i) {
  std::size_t at = shownAt(page, steps, i);
  auto devices =
      at < steps.size() ? page.withClass("device", steps[at]) : std::vector<const GumboNode*>{};
  if (devices.size() == 1) return devices[0];
  ADD_FAILURE() << "step " << i + 1 << " shows no phone nor a marker to an earlier one:\n"
                << ParsedPage::text(steps[i]);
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
  void expectEveryShownThingDrawn(const ParsedPage& page) {
    auto steps = page.withClass("step");
    ASSERT_EQ(steps.size(), printed_.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::string drawn = ParsedPage::named(shownDevice(page, steps, i));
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
