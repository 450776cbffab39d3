#pragma once
// HTML read back as a browser reads it (gumbo), for the tests of the drawn screens and of the
// pages that show them: parse errors, elements by class, tag or id, their attributes and text.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sim::testing {

// The head of gumbo's error record (its header keeps the rest private): where each parse error is.
struct GumboErrorHead {
  int type;
  GumboSourcePosition position;
};

// A page or a drawn phone parsed as a browser parses it, with readers for what the tests look at.
class ParsedHtml {
 public:
  explicit ParsedHtml(const std::string& html) : html_(html) {
    output_ = gumbo_parse_with_options(&kGumboDefaultOptions, html_.data(), html_.size());
  }
  ~ParsedHtml() { gumbo_destroy_output(&kGumboDefaultOptions, output_); }
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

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

}  // namespace sim::testing
