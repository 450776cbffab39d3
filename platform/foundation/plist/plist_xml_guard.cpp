/*
 * Scans an XML property list, rejecting text that different readers could split differently and
 * enforcing the value-count and depth limits in limits_. check() drives the scan: skipMisc covers
 * the prolog, element() the optional <plist> wrapper, and values() walks the elements with an
 * explicit stack instead of recursion. While scanning it builds a rewritten copy. rewritten_ holds
 * the output so far and copied_ marks how much of text_ has been carried over. Entity and
 * character references become CDATA sections, and integers and dates become <integer> indices into
 * scalars_. document() adds the untouched tail, so its result is complete only after check()
 * succeeds.
 */
#include "platform/foundation/plist/plist_xml_guard.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/foundation/plist/plist_text.h"
#include "platform/foundation/plist/plist_xml_text.h"

namespace platform::plist::detail {
namespace {

// One open <array> or <dict> on the scanner's stack.
struct Container {
  // True for <dict>, false for <array>.
  bool dict;
  // True while the next child must be a <key>; false while a value is still owed to the last key.
  bool expectKey = true;  // dictionaries only
};

}  // namespace

// A start, end or empty-element tag as the scanner reads it.
struct XmlGuard::Tag {
  // A view into text_, so it lives only as long as the scanned text.
  std::string_view name;
  bool closing = false;
  bool selfClosing = false;
};

std::string XmlGuard::check() {
  // Tested up front, so none of the finds below can be cut short by an embedded NUL.
  if (text_.find('\0') != std::string_view::npos) return "document contains a NUL byte";
  if (std::string error = skipMisc(true); !error.empty()) return error;
  // Only space, comments, processing instructions or a DOCTYPE were present.
  if (pos_ == text_.size()) return "no root element";
  std::string error = element();
  if (error.empty()) error = skipMisc(false);
  if (error.empty() && pos_ != text_.size()) error = "unexpected content after the root element";
  // The byte offset is where scanning stopped, which is not always the start of the bad construct.
  if (!error.empty()) return error + " (at byte " + std::to_string(pos_) + ")";
  return {};
}

// libplist decodes references in place, shifting the rest of the text each time, which is
// quadratic.
std::string XmlGuard::document() const {
  // The rewritten prefix plus everything from copied_ on, which no rewrite has touched.
  std::string out = rewritten_;
  out.append(text_.substr(copied_));
  return out;
}

bool XmlGuard::startsWith(std::string_view prefix) const {
  return text_.substr(pos_, prefix.size()) == prefix;
}

void XmlGuard::skipSpace() {
  while (pos_ < text_.size() && isXmlSpace(text_[pos_])) ++pos_;
}

std::string XmlGuard::comment() {
  // The search starts after "<!--", so "<!-->" does not count as a closed comment.
  const std::size_t end = text_.find("-->", pos_ + 4);
  if (end == std::string_view::npos) return "unterminated comment";
  // Forbidding both brackets in the comment body keeps readers from disagreeing on where it ends.
  if (text_.substr(pos_ + 4, end - pos_ - 4).find_first_of("<>") != std::string_view::npos) {
    return "comment contains '<' or '>'";
  }
  // Moves past "-->".
  pos_ = end + 3;
  return {};
}

// '<' may not appear at all, '>' only as the end of the terminator, and neither kind of quote
// inside the other, so a reader that honours both kinds of quote, only one, or neither ends the
// markup at the same place. (libplist honours double quotes in processing instructions and
// DOCTYPE, but not single quotes.)
std::size_t XmlGuard::scanMarkup(std::size_t from, std::string_view terminator,
                                 std::string* error) const {
  // The open quote character, or 0 outside quotes.
  char quote = 0;
  for (std::size_t i = from; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '<') {
      *error = "'<' inside markup";
      return std::string_view::npos;
    }
    if (quote != 0) {
      // Inside "a'b" the single quote is rejected, as is any '>'.
      if (c == '>' || ((c == '"' || c == '\'') && c != quote)) {
        *error = "'>' or a mixed quote inside a quoted value";
        return std::string_view::npos;
      }
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (text_.substr(i, terminator.size()) == terminator) {
      return i;
    } else if (c == '>') {
      *error = "stray '>' inside markup";
      return std::string_view::npos;
    }
  }
  *error = "unterminated markup";
  return std::string_view::npos;
}

// prolog allows a DOCTYPE, which is only accepted before the root element.
std::string XmlGuard::skipMisc(bool prolog) {
  for (;;) {
    skipSpace();
    std::string error;
    if (startsWith("<!--")) {
      if (error = comment(); !error.empty()) return error;
    } else if (startsWith("<?")) {
      const std::size_t end = scanMarkup(pos_ + 2, "?>", &error);
      if (end == std::string_view::npos) return "processing instruction: " + error;
      pos_ = end + 2;
    } else if (prolog && startsWith("<!DOCTYPE")) {
      // A '[' before the first '>' means an internal subset, which could declare entities. Such a
      // DOCTYPE is rejected outright.
      const std::size_t bracket = text_.find_first_of("[>", pos_ + 9);
      if (bracket != std::string_view::npos && text_[bracket] == '[') {
        return "DOCTYPE with an internal subset is not supported";
      }
      // Scanning starts just past "<!DOCTYPE".
      const std::size_t end = scanMarkup(pos_ + 9, ">", &error);
      if (end == std::string_view::npos) return "DOCTYPE: " + error;
      pos_ = end + 1;
    } else {
      return {};
    }
  }
}

std::string XmlGuard::tag(Tag& out) {
  // pos_ is on the '<'; i moves past it and past any '/'.
  std::size_t i = pos_ + 1;
  out = Tag{};
  if (i < text_.size() && text_[i] == '/') {
    out.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  // The name stops at space, '/', '>', '<' or a quote, so attributes and the tag end are left for
  // the passes below.
  while (i < text_.size() && !isXmlSpace(text_[i]) && text_[i] != '/' && text_[i] != '>' &&
         text_[i] != '<' && text_[i] != '"' && text_[i] != '\'') {
    ++i;
  }
  out.name = text_.substr(nameStart, i - nameStart);
  std::string error;
  // Checks the rest of the tag for stray brackets and mixed quotes, and finds its '>'.
  const std::size_t end = scanMarkup(i, ">", &error);
  if (end == std::string_view::npos) return "tag: " + error;
  char quote = 0;
  // A second pass over the attributes tracks quotes again, so a '/' inside a quoted value is not
  // read as self-closing.
  for (; i < end; ++i) {
    const char c = text_[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (out.closing && !isXmlSpace(c)) {
      return "malformed closing tag";
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '/') {
      // Only as the very last character, so every reader agrees the element is empty.
      if (i + 1 != end) return "stray '/' in a tag";
      out.selfClosing = true;
    }
  }
  pos_ = end + 1;
  return {};
}

// rich is for strings and keys, where references, comments and CDATA are allowed. When plain is
// non-null, it receives the raw text up to the closing tag for scalar parsing.
std::string XmlGuard::content(std::string_view name, bool rich, std::string_view* plain) {
  const std::size_t start = pos_;
  for (;;) {
    const std::size_t lt = text_.find('<', pos_);
    if (lt == std::string_view::npos) return "unterminated <" + std::string(name) + ">";
    if (rich) {
      // Only the text run before the next '<' is checked, so '&' inside CDATA is never taken for a
      // reference.
      if (std::string error = references(pos_, lt); !error.empty()) return error;
    }
    pos_ = lt;
    if (rich && startsWith("<!--")) {
      if (std::string error = comment(); !error.empty()) return error;
      continue;
    }
    if (rich && startsWith("<![CDATA[")) {
      const std::size_t end = text_.find("]]>", pos_ + 9);
      if (end == std::string_view::npos) return "unterminated CDATA section";
      // The CDATA body is skipped unchecked and untouched.
      pos_ = end + 3;
      continue;
    }
    // For non-rich elements, the first '<' must be the closing tag, so this is the whole text.
    if (plain != nullptr) *plain = text_.substr(start, lt - start);
    Tag close;
    if (std::string error = tag(close); !error.empty()) return error;
    // Any nested element, not only a wrong closing tag, fails here.
    if (!close.closing || close.name != name) {
      return "unexpected tag inside <" + std::string(name) + ">";
    }
    return {};
  }
}

std::string XmlGuard::references(std::size_t from, std::size_t to) {
  // Searches stay inside the segment, or a document of many short strings goes quadratic.
  const std::string_view segment = text_.substr(0, to);
  for (std::size_t at = segment.find('&', from); at != std::string_view::npos;
       at = segment.find('&', at)) {
    // The ';' must come within 11 bytes of the '&'. "&#x10FFFF;" fits, but a longer name or a
    // padded number fails as malformed.
    const std::size_t semicolon = segment.substr(0, at + 12).find(';', at);
    if (semicolon == std::string_view::npos) return "malformed character reference";
    const std::string_view name = text_.substr(at + 1, semicolon - at - 1);
    std::string character;
    if (name == "amp") {
      character = "&";
    } else if (name == "lt") {
      character = "<";
    } else if (name == "gt") {
      character = ">";
    } else if (name == "quot") {
      character = "\"";
    } else if (name == "apos") {
      character = "'";
    } else if (name.size() >= 2 && name[0] == '#') {
      // Only a lowercase 'x' marks hex; "&#X41;" is read as decimal and rejected.
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto [end, status] =
          std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // Rejects empty digits, trailing junk, overflow, zero, values past U+10FFFF and surrogates,
      // e.g. "&#xD800;".
      if (digits.empty() || end != digits.data() + digits.size() || status != std::errc() ||
          code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return "character reference &" + snippet(name) + "; is not a valid character";
      }
      character = encodeUtf8(code);
    } else {
      return "unknown entity &" + snippet(name) + ";";
    }
    // Carries over the text since the last rewrite, then the character wrapped as CDATA, e.g.
    // "a&lt;b" becomes "a<![CDATA[<]]>b".
    rewritten_.append(text_.substr(copied_, at - copied_));
    rewritten_ += "<![CDATA[" + character + "]]>";
    copied_ = semicolon + 1;
    // Searching resumes after the ';', so a '&' produced by "&amp;" is not read again.
    at = semicolon + 1;
  }
  return {};
}

void XmlGuard::replaceWithIndex(std::size_t start, Value scalar) {
  // pos_ is already past the closing tag, so the whole element from start to there is replaced.
  rewritten_.append(text_.substr(copied_, start - copied_));
  // The index is the scalar's position in scalars_, e.g. the third one becomes
  // <integer>2</integer>.
  rewritten_ += "<integer>" + std::to_string(scalars_.size()) + "</integer>";
  copied_ = pos_;
  scalars_.push_back(std::move(scalar));
}

std::string XmlGuard::countValue() {
  // The counter rises before the test, so with maxNodes = N the (N+1)th value fails.
  if (++values_ > limits_.maxNodes) {
    return "more than " + std::to_string(limits_.maxNodes) + " values";
  }
  return {};
}

std::string XmlGuard::element() {
  if (pos_ >= text_.size() || text_[pos_] != '<') return "expected an element";
  const std::size_t plistStart = pos_;
  Tag root;
  if (std::string error = tag(root); !error.empty()) return error;
  bool wrapped = false;
  // Any other first tag is rewound so values() reads it as a bare root value.
  if (root.name == "plist" && !root.closing) {
    if (root.selfClosing) return "empty <plist>";
    wrapped = true;
  } else {
    pos_ = plistStart;
  }
  if (std::string error = values(); !error.empty()) return error;
  if (wrapped) {
    // Comments and processing instructions may come before </plist>.
    if (std::string error = skipMisc(false); !error.empty()) return error;
    Tag close;
    if (pos_ >= text_.size()) return "missing </plist>";
    if (std::string error = tag(close); !error.empty()) return error;
    if (!close.closing || close.name != "plist") return "expected </plist>";
  }
  return {};
}

std::string XmlGuard::values() {
  std::vector<Container> stack;
  bool haveRoot = false;
  for (;;) {
    // Ends once a root value has been seen and every container closed, so exactly one root value
    // is read.
    if (stack.empty() && haveRoot) return {};
    if (std::string error = skipMisc(false); !error.empty()) return error;
    if (pos_ >= text_.size()) return "unexpected end of document";
    if (text_[pos_] != '<') return "unexpected text between elements";
    const std::size_t elementStart = pos_;
    Tag t;
    if (std::string error = tag(t); !error.empty()) return error;

    if (t.closing) {
      if (stack.empty()) return "unexpected </" + snippet(t.name) + ">";
      const Container& top = stack.back();
      if (t.name != (top.dict ? "dict" : "array")) {
        return "mismatched </" + snippet(t.name) + ">";
      }
      // A </dict> while a key still waits for its value is rejected.
      if (top.dict && !top.expectKey) return "dictionary key without a value";
      stack.pop_back();
      continue;
    }

    if (t.name == "key") {
      if (stack.empty() || !stack.back().dict) return "<key> outside a dictionary";
      if (!stack.back().expectKey) return "two keys in a row";
      stack.back().expectKey = false;
      if (!t.selfClosing) {
        if (std::string error = content("key", true, nullptr); !error.empty()) return error;
      }
      continue;
    }

    // Any other element is a value.
    if (!stack.empty() && stack.back().dict) {
      if (stack.back().expectKey) return "dictionary value without a key";
      stack.back().expectKey = true;
    }
    if (std::string error = countValue(); !error.empty()) return error;
    haveRoot = true;
    if (t.name == "array" || t.name == "dict") {
      // An empty container counts as a value but pushes nothing.
      if (t.selfClosing) continue;
      // With maxDepth = 2, opening a third nested container fails.
      if (stack.size() + 1 > limits_.maxDepth) {
        return "nesting deeper than " + std::to_string(limits_.maxDepth) + " levels";
      }
      stack.push_back({t.name == "dict"});
      continue;
    }
    if (t.selfClosing) {
      // An empty string, boolean or data value is allowed; integer, real and date need text.
      if (t.name == "string" || t.name == "true" || t.name == "false" || t.name == "data") {
        continue;
      }
      return "empty <" + std::string(t.name) + ">";
    }
    std::string_view text;
    std::string error;
    if (t.name == "string") {
      error = content("string", true, nullptr);
    } else if (t.name == "true" || t.name == "false") {
      error = content(t.name, false, &text);
      // A boolean may hold only whitespace.
      if (error.empty() && !trimXmlSpace(text).empty()) error = "text inside a boolean";
    } else if (t.name == "integer") {
      error = content("integer", false, &text);
      Integer integer;
      if (error.empty()) error = parseIntegerText(text, &integer);
      // An integer is replaced only after it parses, so scalars_ holds only valid numbers.
      if (error.empty()) replaceWithIndex(elementStart, integer);
    } else if (t.name == "real") {
      error = content("real", false, &text);
      // Reals are checked but left in place in the text.
      if (error.empty()) error = checkRealText(text);
    } else if (t.name == "date") {
      error = content("date", false, &text);
      double seconds = 0;
      if (error.empty()) error = parseDateText(text, &seconds);
      if (error.empty()) replaceWithIndex(elementStart, Date{seconds});
    } else if (t.name == "data") {
      error = content("data", false, &text);
      if (error.empty()) error = checkDataText(text);
    } else {
      error = "unknown element <" + snippet(t.name) + ">";
    }
    if (!error.empty()) return error;
  }
}

}  // namespace platform::plist::detail
