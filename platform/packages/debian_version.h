#pragma once
// Debian package versions, "[epoch:]upstream[-revision]", read and ordered as dpkg orders them:
// letters sort before non-letters, "~" before everything (even the end), digit runs by value.

#include <optional>
#include <string>
#include <string_view>

namespace platform::packages {

struct DebianVersion {
  unsigned long epoch = 0;
  std::string upstream;
  std::string revision;  // "" when the version has none
};

// The version written as `text`, or nothing with *error (when not null) saying what is wrong.
std::optional<DebianVersion> parseDebianVersion(std::string_view text, std::string* error);

// <0, 0 or >0 as `a` is older than, the same as or newer than `b`.
int compareDebianVersions(const DebianVersion& a, const DebianVersion& b);

}  // namespace platform::packages
