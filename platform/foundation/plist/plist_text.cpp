/*
 * Decodes, validates and encodes UTF-8 for property-list text. decodeUtf8 reads one sequence and
 * moves the index. isValidUtf8 runs it over a whole string, and checkText pairs that with a NUL
 * test to give an error message or an empty string. encodeUtf8 goes the other way, for a single
 * code point.
 */
#include "platform/foundation/plist/plist_text.h"

namespace platform::plist::detail {

std::optional<std::uint32_t> decodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  // 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms of values below
  // 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++i;
    return std::nullopt;
  }
  // A truncated sequence fails here, e.g. "\xE2\x82" with i = 0 has 2 bytes left but needs 3.
  if (s.size() - i < length) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Catches overlong three- and four-byte forms, e.g. E0 80 80 decodes to 0, and UTF-16 surrogate
  // values.
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
    ++i;
    return std::nullopt;
  }
  i += length;
  return code;
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (!decodeUtf8(s, i)) return false;
  }
  return true;
}

std::string checkText(std::string_view s, std::string_view what) {
  // NUL is tested first, so a string with both faults reports the NUL.
  if (s.find('\0') != std::string_view::npos) {
    return std::string(what) + " contains a NUL character";
  }
  if (!isValidUtf8(s)) return std::string(what) + " is not valid UTF-8";
  return {};
}

std::string encodeUtf8(std::uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // For example U+1F600 gives F0 9F 98 80.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace platform::plist::detail
