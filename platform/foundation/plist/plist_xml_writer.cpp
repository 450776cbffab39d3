/*
 * Serialises a property-list Value tree into XML text. write() lays down the fixed header, DOCTYPE
 * and <plist> wrapper, then element() recurses through the tree, writing each value one tab deeper
 * than its container. All output accumulates in the single buffer out_, which write() moves out at
 * the end; writeXml() builds a fresh writer for each call. Scalars go through line(), which
 * escapes their text, while data and containers write their own opening and closing lines.
 */
#include "platform/foundation/plist/plist_xml_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/foundation/plist/plist_date.h"

namespace platform::plist::detail {
namespace {

// Base64 characters per line of a <data> element.
constexpr std::size_t kDataLine = 68;

class XmlWriter {
 public:
  std::string write(const Value& value) {
    out_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    element(value, 0);
    out_ += "</plist>\n";
    return std::move(out_);
  }

 private:
  void indent(std::size_t depth) { out_.append(depth, '\t'); }

  // `s` with '&', '<' and '>' written as references.
  void escaped(std::string_view s) {
    // Only these three characters are escaped; quotes and non-ASCII UTF-8 pass unchanged, since
    // escaped text only ever lands in element content here.
    for (const char c : s) {
      switch (c) {
        case '&':
          out_ += "&amp;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        default:
          out_ += c;
      }
    }
  }

  // One line `<tag>text</tag>` at `depth`.
  void line(std::size_t depth, std::string_view tag, std::string_view text) {
    indent(depth);
    out_ += '<';
    out_ += tag;
    out_ += '>';
    escaped(text);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
  }

  // Without a format argument, to_chars gives the shortest text that reads back to the same
  // double, so 0.1 stays "0.1" and 1e300 becomes "1e+300"; 32 bytes hold the longest such form.
  static std::string realText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
  }

  // Standard base64: three bytes form a 24-bit group read six bits per character, with '=' for
  // characters a short final group lacks. The single byte 0x41 gives group 0x410000, characters 16
  // and 16 ("QQ"), then "==". Empty data produces only the two tag lines.
  void data(const Data& bytes, std::size_t depth) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
      const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
      std::uint32_t group = std::uint32_t{bytes[i]} << 16;
      if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
      if (n > 2) group |= bytes[i + 2];
      text += kAlphabet[group >> 18];
      text += kAlphabet[(group >> 12) & 0x3F];
      text += n > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
      text += n > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    indent(depth);
    out_ += "<data>\n";
    // append() copies fewer than kDataLine characters on the last line when fewer remain.
    for (std::size_t at = 0; at < text.size(); at += kDataLine) {
      indent(depth);
      out_.append(text, at, kDataLine);
      out_ += '\n';
    }
    indent(depth);
    out_ += "</data>\n";
  }

  void element(const Value& value, std::size_t depth) {
    switch (value.kind()) {
      case Kind::Boolean:
        indent(depth);
        out_ += value.as<bool>() ? "<true/>\n" : "<false/>\n";
        return;
      case Kind::Integer:
        line(depth, "integer", value.as<Integer>().toString());
        return;
      case Kind::Real:
        line(depth, "real", realText(value.as<double>()));
        return;
      case Kind::String:
        line(depth, "string", value.as<std::string>());
        return;
      case Kind::Date: {
        double seconds = value.as<Date>().secondsSince2001;
        // std::clamp returns NaN unchanged, because every comparison with it is false, so NaN is
        // mapped to 0 first; other values are clamped to kFirstXmlSecond..kLastXmlSecond before
        // formatting.
        if (std::isnan(seconds)) seconds = 0;
        line(depth, "date",
             formatXmlDate(std::clamp(seconds, static_cast<double>(kFirstXmlSecond),
                                      static_cast<double>(kLastXmlSecond))));
        return;
      }
      case Kind::Data:
        data(value.as<Data>(), depth);
        return;
      case Kind::Array: {
        const Array& elements = value.as<Array>();
        indent(depth);
        // An empty array is written as a self-closing tag; otherwise each element goes one tab
        // deeper.
        if (elements.empty()) {
          out_ += "<array/>\n";
          return;
        }
        out_ += "<array>\n";
        for (const Value& element : elements) this->element(element, depth + 1);
        indent(depth);
        out_ += "</array>\n";
        return;
      }
      case Kind::Dictionary: {
        const Dictionary& entries = value.as<Dictionary>();
        indent(depth);
        if (entries.empty()) {
          out_ += "<dict/>\n";
          return;
        }
        out_ += "<dict>\n";
        // Each entry is a <key> line followed by its value at the same depth, in the order the
        // Dictionary iterates.
        for (const auto& [key, element] : entries) {
          line(depth + 1, "key", key);
          this->element(element, depth + 1);
        }
        indent(depth);
        out_ += "</dict>\n";
        return;
      }
      // A UID is written as a one-entry dictionary, its number formatted with std::to_string
      // rather than through Integer.
      case Kind::Uid:
        indent(depth);
        out_ += "<dict>\n";
        line(depth + 1, "key", "CF$UID");
        line(depth + 1, "integer", std::to_string(value.as<Uid>().value));
        indent(depth);
        out_ += "</dict>\n";
        return;
    }
  }

  std::string out_;
};

}  // namespace

std::string writeXml(const Value& value) {
  return XmlWriter().write(value);
}

}  // namespace platform::plist::detail
