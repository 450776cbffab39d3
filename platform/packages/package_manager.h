#pragma once
// The device's package manager: installs a Debian package read by readDeb into a device root,
// upgrades it, and removes it, keeping its records where dpkg keeps them
// (/var/lib/dpkg/status, one paragraph per installed package, and /var/lib/dpkg/info/NAME.list,
// the paths each installed). It knows the phone only through DeviceSystem.
//
// Before anything is written every check is made (architecture, dependencies, version order,
// files of other packages, the device's own links and folders in the way), so a package that is
// refused changes nothing. Files are written beside their place ("NAME.dpkg-new") and renamed
// over it once all are written. A removal deletes the package's files and links, then its
// folders that are left empty, but never the system's folders nor anything else: files the
// extension or the user wrote (its settings) stay, and are there again for a reinstall.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/control_file.h"
#include "platform/packages/deb_archive.h"

namespace platform::packages {

// A package the phone's system has without installing it (the hooking library's loader, ...).
struct ProvidedPackage {
  std::string name;
  std::string version;
};

// What the package manager knows of the phone.
struct DeviceSystem {
  std::string architecture;               // the only one it installs, besides "all"
  std::vector<ProvidedPackage> provided;  // met dependencies
  std::vector<std::string> keptFolders;   // "Library/...": never removed, even when left empty
};

struct InstalledPackage {
  ControlParagraph control;  // as installed, with its Status
  std::string name;
  std::string version;
  std::vector<std::string> paths;  // device paths, "/Library/..." (no "/." entry)
};

// What an install or a removal did, or why it did nothing (`error`).
struct PackageChange {
  std::string error;
  std::string name;
  std::string version;          // the one installed, or removed
  std::string replacedVersion;  // install over an installed version: that version
  std::size_t files = 0;        // the files and links written, or removed
};

// Where the records live, relative to the device root.
inline constexpr const char* kStatusFile = "var/lib/dpkg/status";
inline constexpr const char* kInfoFolder = "var/lib/dpkg/info";

class PackageManager {
 public:
  PackageManager(std::filesystem::path root, DeviceSystem system);

  // Installs `package`, or upgrades the installed one to it (the same version or a newer one:
  // files it no longer has are removed). Refused: another architecture, an unmet dependency, an
  // older version than the installed one, a file of another package, a device link or file
  // where the package needs a folder, or a folder where it puts a file.
  PackageChange install(const DebPackage& package);
  // Removes the installed package `name`. Refused when it is not installed or another installed
  // package depends on it.
  PackageChange remove(const std::string& name);

  // The installed packages, by name; *error (when not null) says when the records cannot be
  // read (then nothing is listed and install and remove refuse).
  std::vector<InstalledPackage> installed(std::string* error = nullptr) const;
  std::optional<InstalledPackage> find(const std::string& name) const;

 private:
  std::filesystem::path root_;
  DeviceSystem system_;
};

}  // namespace platform::packages
