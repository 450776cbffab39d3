/*
 * Parses Debian version strings into epoch, upstream and revision, and orders two parsed versions
 * the way dpkg does. parseDebianVersion splits at the first ":" and the last "-", checks each
 * part's characters, and reports failures through fail, which fills the optional error text.
 * compareDebianVersions compares the epochs as numbers, then the upstream parts and then the
 * revisions with compareParts. compareParts alternates between runs of non-digits, weighed by
 * order, and runs of digits, compared by value.
 */
#include "platform/packages/debian_version.h"

#include <cctype>

namespace platform::packages {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAlnum(char c) {
  return isDigit(c) || isAlpha(c);
}

// A character's weight in the non-digit parts: "~" first, then the end, letters, the rest.
int order(char c) {
  // A digit scores the same as the end (0). So in "1.0a" against "1.0", the 'a' (97) meets the end
  // (0) and sorts after it.
  if (isDigit(c)) return 0;
  if (isAlpha(c)) return c;
  if (c == '~') return -1;
  // Non-letters are shifted past 256 so that they sort after every letter; for example '+' scores
  // 43+256=299, above 'z' at 122.
  if (c) return static_cast<unsigned char>(c) + 256;
  return 0;
}

// dpkg's comparison of one part (upstream or revision).
int compareParts(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    int firstDiff = 0;
    while ((i < a.size() && !isDigit(a[i])) || (j < b.size() && !isDigit(b[j]))) {
      int ac = order(i < a.size() ? a[i] : '\0');
      int bc = order(j < b.size() ? b[j] : '\0');
      // The raw difference is returned. compareDebianVersions reduces it to -1 or 1.
      if (ac != bc) return ac - bc;
      ++i, ++j;
    }
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    while (i < a.size() && isDigit(a[i]) && j < b.size() && isDigit(b[j])) {
      // For digit runs of equal length, the first differing digit decides. It is only used once
      // neither run is longer.
      if (!firstDiff) firstDiff = a[i] - b[j];
      ++i, ++j;
    }
    // Once leading zeros are gone, a longer run is a larger number. In "1.9" against "1.10",
    // firstDiff is 8, but b still has '0', so the result is -1.
    if (i < a.size() && isDigit(a[i])) return 1;
    if (j < b.size() && isDigit(b[j])) return -1;
    if (firstDiff) return firstDiff;
  }
  return 0;
}

std::nullopt_t fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<DebianVersion> parseDebianVersion(std::string_view text, std::string* error) {
  // The quoted prefix is built once here, for every message below.
  auto quoted = "version \"" + std::string(text) + "\"";
  if (text.empty()) return fail(error, "the version is empty");
  if (text.size() > 256) return fail(error, "the version is longer than 256 characters");
  DebianVersion v;
  std::string_view rest = text;
  if (std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    std::string_view epoch = rest.substr(0, colon);
    // One to nine digits, so the largest epoch, 999999999, fits in unsigned long on any platform.
    // ":1.0" fails here with an empty epoch.
    if (epoch.empty() || epoch.size() > 9) {
      return fail(error, quoted + ": its epoch (before \":\") must be a number");
    }
    for (char c : epoch) {
      if (!isDigit(c)) return fail(error, quoted + ": its epoch (before \":\") must be a number");
      v.epoch = v.epoch * 10 + static_cast<unsigned long>(c - '0');
    }
    rest = rest.substr(colon + 1);
  }
  // The last "-" splits, so "1.0-beta-3" gives upstream "1.0-beta" and revision "3".
  if (std::size_t dash = rest.rfind('-'); dash != std::string_view::npos) {
    v.revision = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (v.revision.empty()) return fail(error, quoted + ": its revision (after \"-\") is empty");
  }
  v.upstream = std::string(rest);
  if (v.upstream.empty() || !isDigit(v.upstream[0])) {
    return fail(error, quoted + ": it must start with a digit (after an epoch)");
  }
  for (char c : v.upstream) {
    if (!isAlnum(c) && c != '.' && c != '+' && c != '~' && c != '-' && c != ':') {
      return fail(error, quoted + ": \"" + std::string(1, c) + "\" may not appear in it");
    }
    // ':' passes the character check, but the first ':' was already taken as the epoch, so "1:2:3"
    // leaves upstream "2:3" and is refused here.
    if (c == ':') return fail(error, quoted + ": it holds more than one \":\"");
  }
  for (char c : v.revision) {
    if (!isAlnum(c) && c != '.' && c != '+' && c != '~') {
      return fail(error, quoted + ": \"" + std::string(1, c) + "\" may not appear in its revision");
    }
  }
  return v;
}

int compareDebianVersions(const DebianVersion& a, const DebianVersion& b) {
  if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
  if (int c = compareParts(a.upstream, b.upstream)) return c < 0 ? -1 : 1;
  int c = compareParts(a.revision, b.revision);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace platform::packages
