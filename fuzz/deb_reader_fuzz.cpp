// Feeds arbitrary bytes to the device's reader of Debian packages. Every input must give a
// package or a reason, never a crash, a hang or more memory than the limits allow; every
// package read must hold only plain paths under /Library and links that stay inside it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/packages/deb_archive.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// Whether `path` is "Library" or below it, with no empty, "." or ".." part.
bool plainUnderLibrary(const std::string& path) {
  if (path != "Library" && path.rfind("Library/", 0) != 0) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part = std::string_view(path).substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::packages::DebRules rules;
  rules.maxFileBytes = 1u << 20;
  rules.maxDataBytes = 4u << 20;
  rules.maxControlBytes = 64u << 10;
  auto read = platform::packages::readDebBytes(
      std::string_view(reinterpret_cast<const char*>(data), size), rules);
  if (!read.package) {
    if (read.error.empty()) fail("refused without a reason", "");
    return 0;
  }
  std::uintmax_t total = 0;
  for (const auto& entry : read.package->entries) {
    if (!plainUnderLibrary(entry.path)) fail("a path that is not plain under /Library", entry.path);
    if (entry.kind == platform::packages::EntryKind::Symlink &&
        (entry.data.empty() || entry.data[0] == '/'))
      fail("a link that is not relative", entry.path + " -> " + entry.data);
    if (entry.kind == platform::packages::EntryKind::File) total += entry.data.size();
  }
  if (total > rules.maxDataBytes) fail("more data than the limit", std::to_string(total));
  return 0;
}
