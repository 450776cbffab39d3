/*
 * Installs and removes unpacked Debian packages under root_, which stands for the device's "/",
 * and keeps dpkg-style records: a status file of control paragraphs and one .list file of device
 * paths per package. installed() reads those records, and both install and remove start by calling
 * it. Each change then checks the package against those records (architecture, system names,
 * dependencies, version order, file ownership) before touching the disk. install writes every file
 * beside its place as ".dpkg-new", renames them in, removes what the previous version had and the
 * new one lacks, and rewrites the records. remove refuses while another package still needs the
 * name.
 */
#include "platform/packages/package_manager.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/packages/debian_version.h"

namespace platform::packages {
namespace {

namespace fs = std::filesystem;

// Only error is set; the other fields keep their defaults.
PackageChange refused(const std::string& why) {
  PackageChange change;
  change.error = why;
  return change;
}

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

// The parts of a relative path.
std::vector<std::string> parts(const std::string& path) {
  std::vector<std::string> out;
  std::stringstream in(path);
  // "a//b" yields an empty part, but a trailing "/" yields none, so plainDevicePath checks the
  // last character separately.
  for (std::string part; std::getline(in, part, '/');) out.push_back(part);
  return out;
}

// Whether `devicePath` ("/Library/x") is a plain absolute path: no "..", "." or empty part.
bool plainDevicePath(const std::string& devicePath) {
  // "/" alone and relative paths are refused; only "/x..." passes on to the part checks.
  if (devicePath.size() < 2 || devicePath[0] != '/') return false;
  for (const std::string& part : parts(devicePath.substr(1))) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return devicePath.back() != '/';
}

// The first folder on the way to `relative` under `root` that is a link or no folder, as a
// device path; "" when every one is a real folder or missing.
std::string linkOnTheWay(const fs::path& root, const std::string& relative) {
  std::vector<std::string> names = parts(relative);
  fs::path at = root;
  std::string device;
  // The last name is not checked, only the folders leading to it. For "Library/a/b", if
  // root/Library/a is a link this returns "/Library/a".
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    at /= names[i];
    device += "/" + names[i];
    std::error_code ec;
    fs::file_status status = fs::symlink_status(at, ec);
    // Once a folder is missing, nothing below it can exist, so no link can be on the way.
    if (ec || status.type() == fs::file_type::not_found) return "";
    if (status.type() != fs::file_type::directory) return device;
  }
  return "";
}

std::string readWhole(const fs::path& file, bool* missing) {
  std::ifstream in(file, std::ios::binary);
  *missing = !in;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes `text` as the whole file `file` (its folders made), through a temporary beside it.
std::string writeWhole(const fs::path& file, const std::string& text) {
  std::error_code ec;
  // A failure here is not reported directly: the open below then fails and reports it.
  fs::create_directories(file.parent_path(), ec);
  fs::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close, so a failure to flush also counts.
    if (!out) return "cannot write " + temporary.string();
  }
  // The final name changes only after the whole text was written. rename replaces any existing
  // file there.
  fs::rename(temporary, file, ec);
  return ec ? "cannot write " + file.string() + ": " + ec.message() : "";
}

bool relationHolds(const Relation& r, const std::string& version) {
  // A relation with no operator holds for any version. One with a version on either side that does
  // not parse never holds.
  if (r.op.empty()) return true;
  auto have = parseDebianVersion(version, nullptr);
  auto want = parseDebianVersion(r.version, nullptr);
  if (!have || !want) return false;
  int c = compareDebianVersions(*have, *want);
  if (r.op == "<<") return c < 0;
  if (r.op == "<=") return c <= 0;
  if (r.op == "=") return c == 0;
  if (r.op == ">=") return c >= 0;
  // Any operator other than the four above is treated as ">>".
  return c > 0;  // ">>"
}

std::string relationText(const std::vector<Relation>& clause) {
  std::string out;
  for (const Relation& r : clause) {
    out += (out.empty() ? "" : " | ") + r.package;
    // The clause {a, b >= 1.0} reads "a | b (>= 1.0)".
    if (!r.op.empty()) out += " (" + r.op + " " + r.version + ")";
  }
  return out;
}

// The clauses of `paragraph`'s Depends and Pre-Depends (already checked readable).
std::vector<std::vector<Relation>> dependencies(const ControlParagraph& paragraph) {
  std::vector<std::vector<Relation>> all;
  for (const char* field : {"Pre-Depends", "Depends"}) {
    if (const std::string* value = paragraph.find(field)) {
      // A parse error here just adds no clauses, since no error text is requested.
      if (auto clauses = parseRelations(*value, nullptr))
        all.insert(all.end(), clauses->begin(), clauses->end());
    }
  }
  return all;
}

}  // namespace

PackageManager::PackageManager(fs::path root, DeviceSystem system)
    : root_(std::move(root)), system_(std::move(system)) {}

std::vector<InstalledPackage> PackageManager::installed(std::string* error) const {
  std::vector<InstalledPackage> out;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<InstalledPackage>{};
  };
  // Cleared first, so callers can tell this call's failure by a non-empty error.
  if (error) error->clear();
  bool missing = false;
  std::string text = readWhole(root_ / kStatusFile, &missing);
  // No status file means nothing is installed: an empty list with no error.
  if (missing) return out;
  std::string why;
  auto paragraphs = parseControl(text, &why);
  if (!paragraphs) return fail(std::string("/") + kStatusFile + ": " + why);
  for (const ControlParagraph& p : *paragraphs) {
    const std::string* name = p.find("Package");
    const std::string* version = p.find("Version");
    const std::string* status = p.find("Status");
    if (!name || !isPackageName(*name) || !version || !status)
      return fail(std::string("/") + kStatusFile +
                  ": a paragraph without Package, Version or Status");
    // Paragraphs with any other Status are left out. install and remove rebuild the status file
    // from this result, so those paragraphs are not written back.
    if (*status != "install ok installed") continue;
    InstalledPackage package;
    package.control = p;
    package.name = *name;
    package.version = *version;
    fs::path listFile = root_ / kInfoFolder / (*name + ".list");
    std::string list = readWhole(listFile, &missing);
    if (missing) return fail("/" + std::string(kInfoFolder) + "/" + *name + ".list is missing");
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
      // "/." is the first line that install writes to every .list file.
      if (line == "/.") continue;
      // Rejecting "..", "." and empty parts here keeps removePaths' root/relative paths under
      // root_.
      if (!plainDevicePath(line))
        return fail("/" + std::string(kInfoFolder) + "/" + *name + ".list holds " + inQuotes(line) +
                    ", no plain device path");
      package.paths.push_back(line);
    }
    out.push_back(std::move(package));
  }
  std::sort(out.begin(), out.end(),
            [](const InstalledPackage& a, const InstalledPackage& b) { return a.name < b.name; });
  return out;
}

// Reads without an error string, so unreadable records look the same as a package that is not
// installed.
std::optional<InstalledPackage> PackageManager::find(const std::string& name) const {
  for (InstalledPackage& p : installed()) {
    if (p.name == name) return std::move(p);
  }
  return std::nullopt;
}

namespace {

// Removes the listed device paths of a package that are not in `keep`: files and links first,
// then the folders left empty that are neither kept by the system nor in `owned` (another
// package's). Only paths under `root` reached without a link are touched. Returns how many
// files and links went.
std::size_t removePaths(const fs::path& root, const std::vector<std::string>& paths,
                        const std::set<std::string>& keep, const std::set<std::string>& owned,
                        const std::vector<std::string>& keptFolders) {
  std::size_t removed = 0;
  std::vector<std::string> folders;
  for (const std::string& devicePath : paths) {
    // Paths the new version still has stay in place.
    if (keep.count(devicePath)) continue;
    std::string relative = devicePath.substr(1);
    // A path reached through a link is skipped, so nothing outside root is removed through it.
    if (!linkOnTheWay(root, relative).empty()) continue;
    fs::path host = root / relative;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(host, ec);
    if (ec || status.type() == fs::file_type::not_found) continue;
    // Folders are only collected here, since they can only go once their contents are gone.
    if (status.type() == fs::file_type::directory) {
      folders.push_back(relative);
    } else if (fs::remove(host, ec)) {
      ++removed;
    }
  }
  // Deepest first, so a folder is empty by the time it is reached.
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    // The count of "/" gives depth, so "Library/a/b" sorts before "Library/a".
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& folder : folders) {
    if (owned.count("/" + folder)) continue;
    // keptFolders is matched against the path without its leading "/".
    if (std::find(keptFolders.begin(), keptFolders.end(), folder) != keptFolders.end()) continue;
    std::error_code ec;
    // A folder that still holds anything, or cannot be read, is left in place.
    if (fs::is_empty(root / folder, ec) && !ec) fs::remove(root / folder, ec);
  }
  return removed;
}

// The status file's text for `packages`, each with its control fields and Status.
std::string statusText(const std::vector<ControlParagraph>& packages) {
  std::string out;
  // Paragraphs are joined with one extra newline between them.
  for (const ControlParagraph& p : packages) out += (out.empty() ? "" : "\n") + formatControl(p);
  return out;
}

}  // namespace

PackageChange PackageManager::install(const DebPackage& package) {
  std::string error;
  std::vector<InstalledPackage> packages = installed(&error);
  if (!error.empty()) return refused("the package records cannot be read: " + error);
  const std::string& name = package.name;
  // The package's architecture must equal the system's, or be "all".
  if (package.architecture != system_.architecture && package.architecture != "all") {
    return refused(name + " is built for " + package.architecture + "; this phone is " +
                   system_.architecture + " (it installs " + system_.architecture +
                   " and all packages)");
  }
  for (const ProvidedPackage& p : system_.provided) {
    if (p.name == name) return refused(name + " is part of this phone's system");
  }

  // Dependencies: the system's packages and the installed ones.
  std::map<std::string, std::string> have;
  for (const ProvidedPackage& p : system_.provided) have[p.name] = p.version;
  for (const InstalledPackage& p : packages) {
    // The package's own installed version is left out, so it cannot satisfy its own dependency
    // during an upgrade.
    if (p.name != name) have[p.name] = p.version;
  }
  // Each clause is a list of alternatives; one met alternative is enough.
  for (const auto& clause : dependencies(package.control)) {
    bool met = std::any_of(clause.begin(), clause.end(), [&](const Relation& r) {
      auto found = have.find(r.package);
      return found != have.end() && relationHolds(r, found->second);
    });
    if (!met) {
      std::string list;
      for (const auto& [n, v] : have) list += (list.empty() ? "" : ", ") + n + " " + v;
      return refused(name + " depends on " + relationText(clause) +
                     ", which this phone does not have (it has " + (list.empty() ? "none" : list) +
                     ")");
    }
  }

  // The version order.
  const InstalledPackage* previous = nullptr;
  for (const InstalledPackage& p : packages) {
    if (p.name == name) previous = &p;
  }
  if (previous) {
    auto older = parseDebianVersion(previous->version, nullptr);
    auto newer = parseDebianVersion(package.version, nullptr);
    // Only a version that parses and is strictly older is refused, so reinstalling the same
    // version goes ahead.
    if (older && newer && compareDebianVersions(*newer, *older) < 0) {
      return refused(name + " " + previous->version + " is installed and " + package.version +
                     " is older (uninstall it first to go back)");
    }
  }

  // Files of other packages, and what is on the device already.
  std::map<std::string, std::string> owners;
  for (const InstalledPackage& p : packages) {
    // The package's own files are not counted, so an upgrade may overwrite them.
    if (p.name == name) continue;
    for (const std::string& path : p.paths) owners[path] = p.name;
  }
  for (const DebEntry& entry : package.entries) {
    std::string device = "/" + entry.path;
    // The reader refuses such paths; nothing is written outside the root should one get here.
    if (!plainDevicePath(device)) return refused(inQuotes(device) + " is no plain device path");
    auto owner = owners.find(device);
    // Folders may be shared between packages; files and links may not.
    if (owner != owners.end() && entry.kind != EntryKind::Folder)
      return refused(device + " belongs to the installed package " + owner->second);
    if (std::string link = linkOnTheWay(root_, entry.path); !link.empty())
      return refused(link + " on the device is a link or a file, and the package puts " + device +
                     " inside it");
    std::error_code ec;
    fs::file_status status = fs::symlink_status(root_ / entry.path, ec);
    bool exists = !ec && status.type() != fs::file_type::not_found;
    bool isFolder = exists && status.type() == fs::file_type::directory;
    if (exists && entry.kind == EntryKind::Folder && !isFolder)
      return refused(device + " on the device is a file or a link; the package has a folder there");
    if (isFolder && entry.kind != EntryKind::Folder)
      return refused(device + " on the device is a folder; the package has a file or link there");
  }

  // Everything is written beside its place first; a failure takes it all back.
  std::vector<fs::path> createdFolders;
  std::vector<std::pair<fs::path, fs::path>> staged;  // written, final
  // Removes the staged ".dpkg-new" files, then the folders this install made, newest first, so a
  // child goes before its parent.
  auto takeBack = [&](const std::string& why) {
    std::error_code ignored;
    for (const auto& [written, final] : staged) fs::remove(written, ignored);
    for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it)
      fs::remove(*it, ignored);
    return refused(why + "; nothing was changed");
  };
  auto makeFolders = [&](const std::string& relative) -> std::string {
    fs::path at = root_;
    for (const std::string& part : parts(relative)) {
      at /= part;
      std::error_code ec;
      // symlink_status means a link to a folder does not count as a folder here.
      if (fs::is_directory(fs::symlink_status(at, ec))) continue;
      // create_directory returns false when something already exists at that name, and that is
      // also reported as a failure.
      if (!fs::create_directory(at, ec) || ec)
        return "cannot make the folder /" + fs::relative(at, root_).string() +
               (ec ? ": " + ec.message() : "");
      fs::permissions(at, fs::perms(0755), ec);
      createdFolders.push_back(at);
    }
    return "";
  };
  std::size_t files = 0;
  for (const DebEntry& entry : package.entries) {
    std::string device = "/" + entry.path;
    if (entry.kind == EntryKind::Folder) {
      if (std::string why = makeFolders(entry.path); !why.empty()) return takeBack(why);
      continue;
    }
    // For an entry directly under the root the parent is "", which has no parts, so no folder is
    // made.
    std::string parent = fs::path(entry.path).parent_path().string();
    if (std::string why = makeFolders(parent); !why.empty()) return takeBack(why);
    fs::path final = root_ / entry.path;
    fs::path written = final;
    written += ".dpkg-new";
    std::error_code ec;
    // A leftover ".dpkg-new" from an earlier attempt is cleared first.
    fs::remove(written, ec);
    if (entry.kind == EntryKind::Symlink) {
      fs::create_symlink(entry.data, written, ec);
      if (ec) return takeBack("cannot make the link " + device + ": " + ec.message());
    } else {
      std::ofstream out(written, std::ios::binary | std::ios::trunc);
      out.write(entry.data.data(), static_cast<std::streamsize>(entry.data.size()));
      out.close();
      if (!out) {
        // The file is staged before taking back, so the partly written file is removed as well.
        staged.emplace_back(written, final);
        return takeBack("cannot write " + device);
      }
      // Only files get the entry's mode; links are left as created.
      fs::permissions(written, fs::perms(entry.mode), ec);
    }
    staged.emplace_back(written, final);
    ++files;
  }
  // Only here do the final names change; each rename replaces whatever was at the final name.
  for (const auto& [written, final] : staged) {
    std::error_code ec;
    fs::rename(written, final, ec);
    if (ec) return refused("cannot put " + final.string() + " in place: " + ec.message());
  }

  // What the old version had and this one has not.
  std::vector<std::string> paths;
  std::set<std::string> now;
  for (const DebEntry& entry : package.entries) {
    paths.push_back("/" + entry.path);
    now.insert("/" + entry.path);
  }
  if (previous) {
    std::set<std::string> owned;
    for (const auto& [path, owner] : owners) owned.insert(path);
    // Of the previous version's paths, those absent from the new one go, except the ones another
    // package lists.
    removePaths(root_, previous->paths, now, owned, system_.keptFolders);
  }

  // The records.
  std::string list = "/.\n";
  for (const std::string& path : paths) list += path + "\n";
  if (std::string why = writeWhole(root_ / kInfoFolder / (name + ".list"), list); !why.empty())
    return refused("installed, but the records could not be written: " + why);
  std::vector<ControlParagraph> paragraphs;
  for (const InstalledPackage& p : packages) {
    if (p.name != name) paragraphs.push_back(p.control);
  }
  ControlParagraph record;
  // Package and Status are set before the package's own fields, and fields already present are
  // skipped, so a control with its own Status still records "install ok installed".
  record.set("Package", name);
  record.set("Status", "install ok installed");
  for (const auto& [field, value] : package.control.fields()) {
    if (!record.find(field)) record.set(field, value);
  }
  paragraphs.push_back(record);
  // Every paragraph has a Package field: installed() refused records without one, and record sets
  // it.
  std::sort(paragraphs.begin(), paragraphs.end(),
            [](const ControlParagraph& a, const ControlParagraph& b) {
              return *a.find("Package") < *b.find("Package");
            });
  if (std::string why = writeWhole(root_ / kStatusFile, statusText(paragraphs)); !why.empty())
    return refused("installed, but the records could not be written: " + why);

  PackageChange change;
  change.name = name;
  change.version = package.version;
  // Empty on a first install.
  change.replacedVersion = previous ? previous->version : "";
  change.files = files;
  return change;
}

PackageChange PackageManager::remove(const std::string& name) {
  std::string error;
  std::vector<InstalledPackage> packages = installed(&error);
  if (!error.empty()) return refused("the package records cannot be read: " + error);
  const InstalledPackage* target = nullptr;
  for (const InstalledPackage& p : packages) {
    if (p.name == name) target = &p;
  }
  if (!target) return refused(name + " is not installed");
  std::map<std::string, std::string> have;
  for (const ProvidedPackage& p : system_.provided) have[p.name] = p.version;
  for (const InstalledPackage& p : packages) {
    if (p.name != name) have[p.name] = p.version;
  }
  for (const InstalledPackage& p : packages) {
    if (p.name == name) continue;
    // A clause that names the target blocks removal only when no other alternative holds. If p
    // depends on "x | y" and y is installed, x can go.
    for (const auto& clause : dependencies(p.control)) {
      bool namesIt = std::any_of(clause.begin(), clause.end(),
                                 [&](const Relation& r) { return r.package == name; });
      bool metOtherwise = std::any_of(clause.begin(), clause.end(), [&](const Relation& r) {
        auto found = have.find(r.package);
        return found != have.end() && relationHolds(r, found->second);
      });
      if (namesIt && !metOtherwise)
        return refused(p.name + " depends on " + name + "; uninstall " + p.name + " first");
    }
  }
  std::set<std::string> owned;
  for (const InstalledPackage& p : packages) {
    // Paths any other package lists, shared folders included, are kept.
    if (p.name != name) owned.insert(p.paths.begin(), p.paths.end());
  }
  PackageChange change;
  change.name = name;
  change.version = target->version;
  change.files = removePaths(root_, target->paths, {}, owned, system_.keptFolders);

  std::vector<ControlParagraph> paragraphs;
  for (const InstalledPackage& p : packages) {
    if (p.name != name) paragraphs.push_back(p.control);
  }
  std::error_code ec;
  // The files are already gone at this point, so a write failure is reported in error beside the
  // filled-in name, version and count.
  if (std::string why = writeWhole(root_ / kStatusFile, statusText(paragraphs)); !why.empty())
    change.error = "removed, but the records could not be written: " + why;
  // The .list file is removed even when the status write failed, and its error is ignored.
  fs::remove(root_ / kInfoFolder / (name + ".list"), ec);
  return change;
}

}  // namespace platform::packages
