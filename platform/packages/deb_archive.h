#pragma once
// A Debian package read as the device's package manager reads it, before anything is written:
// an ar archive of "debian-binary" (2.0), "control.tar[.gz|.xz|.zst|.bz2]" (the control file)
// and "data.tar[...]" (the files, under one top folder), read with libarchive. Everything that
// could make an install reach outside its folder or run unbounded is refused with the reason:
// not an ar archive, a truncated member, an absolute path, "..", a symbolic link that points
// outside the folder, hard links and device files, a path through a file of the package, a
// member or a whole larger than the limits, maintainer scripts (this phone runs none).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/control_file.h"

namespace platform::packages {

struct DebRules {
  // The folder (relative to the device root) every path of data.tar must lie in.
  std::string topFolder = "Library";
  std::uintmax_t maxPackageBytes = 256u << 20;  // the .deb file itself
  std::uintmax_t maxControlBytes = 1u << 20;    // control.tar's files, unpacked
  std::uintmax_t maxFileBytes = 128u << 20;     // one file of data.tar, unpacked
  std::uintmax_t maxDataBytes = 256u << 20;     // every file of data.tar, unpacked
  std::size_t maxEntries = 10000;               // entries of data.tar
  std::size_t maxPathBytes = 1024;              // one path
};

enum class EntryKind { Folder, File, Symlink };

// One entry of data.tar, as it will be installed.
struct DebEntry {
  std::string path;  // relative to the device root, no "./" and no trailing "/": "Library/x"
  EntryKind kind = EntryKind::File;
  unsigned mode = 0644;  // 0755 or 0644 (folders 0755)
  std::string data;      // File: its bytes; Symlink: its target (relative)
};

struct DebPackage {
  ControlParagraph control;       // the control file's one paragraph
  std::string name;               // its Package
  std::string version;            // its Version
  std::string architecture;       // its Architecture
  std::vector<DebEntry> entries;  // in archive order, each folder before what it holds
};

// The package, or why it is refused (`error`, one sentence naming the member and the path).
struct DebRead {
  std::optional<DebPackage> package;
  std::string error;
};

// Reads the package in `file` (refused without reading it when larger than the rules allow).
DebRead readDeb(const std::filesystem::path& file, const DebRules& rules = {});
// Reads the package whose bytes are `bytes`.
DebRead readDebBytes(std::string_view bytes, const DebRules& rules = {});

}  // namespace platform::packages
