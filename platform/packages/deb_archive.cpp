/*
 * Checks a .deb held in memory before anything is installed and turns every refusal into one
 * sentence. readDebBytes catches the Refused that any helper throws and keeps its reason, so a
 * helper stops simply by throwing. readPackage walks the outer ar archive as a small state
 * machine: debian-binary, then control.tar, then data.tar, then only "_" members. Each inner tar
 * is opened by openTar and walked through nextEntry, which checks the compression its name
 * promised; readEntryData reads the contents under a byte limit. Every path passes entryPath, and
 * readDataMember adds folder, link and overlap checks before filling DebPackage::entries.
 */
#include "platform/packages/deb_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "platform/packages/debian_version.h"

namespace platform::packages {
namespace {

namespace fs = std::filesystem;

// Thrown inside this file only: the reason a package is refused.
struct Refused {
  // The sentence shown to the user; readDebBytes copies it into DebRead::error.
  std::string why;
};

// Unwinds to readDebBytes, the only place Refused is caught, so each Archive held on the way is
// freed by its unique_ptr.
[[noreturn]] void refuse(const std::string& why) {
  throw Refused{why};
}

std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Whole mebibytes print as such and anything else prints in bytes: 256 << 20 gives "256 MiB", 1000
// gives "1000 bytes".
std::string sizeText(std::uintmax_t n) {
  if (n >= (1u << 20) && n % (1u << 20) == 0) return std::to_string(n >> 20) + " MiB";
  return std::to_string(n) + " bytes";
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

// libarchive may have no message to give, and the fallback keeps the refusal a full sentence.
std::string archiveError(archive* a) {
  const char* message = archive_error_string(a);
  return message ? message : "unknown error";
}

// A compressed member's suffix and the libarchive filter it must hold.
struct Compression {
  // The ending after the base name; "" is the uncompressed member.
  const char* suffix;
  // What archive_filter_code must report once a header is read, compared in checkCompression.
  int filter;
  // Turns on this filter in a reader; builtIn reads its result to tell whether libarchive does the
  // work itself.
  int (*enable)(archive*);
};
// Order matters twice: builtIn indexes its answers by position in this array, and compressionOf
// returns the first entry whose suffix matches.
constexpr Compression kCompressions[] = {
    {"", ARCHIVE_FILTER_NONE, archive_read_support_filter_none},
    {".gz", ARCHIVE_FILTER_GZIP, archive_read_support_filter_gzip},
    {".xz", ARCHIVE_FILTER_XZ, archive_read_support_filter_xz},
    {".zst", ARCHIVE_FILTER_ZSTD, archive_read_support_filter_zstd},
    {".bz2", ARCHIVE_FILTER_BZIP2, archive_read_support_filter_bzip2},
    {".lzma", ARCHIVE_FILTER_LZMA, archive_read_support_filter_lzma},
};

// Whether libarchive decompresses `c` itself: where it would run an outside program instead (it
// answers with a warning), the filter is left off.
bool builtIn(const Compression& c) {
  // Each filter is tried once, on the first call, on a throwaway reader, and the answers are kept
  // for the process. Any result but ARCHIVE_OK, a warning included, counts as not built in.
  static const auto answers = [] {
    std::vector<bool> ok;
    for (const Compression& each : kCompressions) {
      archive* probe = archive_read_new();
      ok.push_back(probe && each.enable(probe) == ARCHIVE_OK);
      archive_read_free(probe);
    }
    return ok;
  }();
  // The pointer difference is the position in kCompressions, so `c` must be one of its elements,
  // as every caller passes.
  return answers[static_cast<std::size_t>(&c - kCompressions)];
}

// The compression of member `name` ("control.tar.gz") whose base is `base` ("control.tar"), or
// null when it is no such member.
const Compression* compressionOf(std::string_view name, std::string_view base) {
  // For "control.tar.gz" with base "control.tar" the rest is ".gz", the gzip entry. "control.tar"
  // alone leaves "", the uncompressed one, and "control.tar.7z" finds nothing.
  if (name.substr(0, base.size()) != base) return nullptr;
  for (const Compression& c : kCompressions) {
    if (name.substr(base.size()) == c.suffix) return &c;
  }
  return nullptr;
}

// Reads everything left of the current entry of `a`, at most `limit` bytes (more is refused
// with `tooLarge`).
std::string readEntryData(archive* a, std::uintmax_t limit, const std::string& what,
                          const std::string& tooLarge) {
  std::string data;
  char buffer[64 * 1024];
  while (true) {
    la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) refuse(what + " is damaged or cut short: " + archiveError(a));
    // Checked before appending, so `data` never grows past `limit`; a limit of zero refuses the
    // first non-empty chunk.
    if (data.size() + static_cast<std::uintmax_t>(n) > limit) refuse(tooLarge);
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

bool hasControlCharacter(std::string_view s) {
  for (char c : s) {
    // Bytes below 0x20 and DEL count; bytes above 0x7f, such as UTF-8, pass.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// The parts of a relative path, "." and ".." kept (for the caller to judge).
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    // Splits at every "/" without merging, so "a//b" gives "a", "", "b" and "" gives one empty
    // part, letting callers see and refuse empty parts.
    std::size_t slash = path.find('/', start);
    parts.emplace_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// The path of a tar entry made relative to the device root: "./Library/x/" -> "Library/x"; ""
// for the root itself. Refuses absolute paths, "..", "." and empty parts.
std::string entryPath(std::string_view raw, const std::string& member, const DebRules& rules) {
  std::string shown = member + " holds " + inQuotes(raw);
  // Length and control characters are judged on the raw name, before any prefix is removed.
  if (raw.size() > rules.maxPathBytes)
    refuse(member + " holds a path longer than " + std::to_string(rules.maxPathBytes) + " bytes");
  if (hasControlCharacter(raw)) refuse(member + " holds a path with a control character");
  if (!raw.empty() && raw[0] == '/')
    refuse(shown + ", an absolute path: a package's paths are relative to the device root");
  std::string_view path = raw;
  // Only one leading "./" is removed; "././x" keeps a "." part and is refused below.
  if (path.substr(0, 2) == "./") path.remove_prefix(2);
  // "./" and "." both name the root, returned as "" so that callers can allow it only as a folder.
  if (path == "." || path.empty()) return "";
  // One trailing "/" marks a folder; a second would leave an empty part and be refused.
  if (path.back() == '/') path.remove_suffix(1);
  for (const std::string& part : components(path)) {
    if (part == "..") refuse(shown + ": \"..\" would leave the package's folder");
    if (part.empty() || part == ".") refuse(shown + ": an empty or \".\" part in the path");
  }
  return std::string(path);
}

// Whether the relative symbolic link `target`, placed at `linkPath`, stays inside `top`.
bool staysInside(const std::string& linkPath, const std::string& target, const std::string& top) {
  std::vector<std::string> place = components(linkPath);
  place.pop_back();  // the link's own name
  // The target is resolved part by part from the link's folder: "../c" at "Library/a/b" goes from
  // Library, a to Library, c and stays inside, while "../../x" empties the list and ends at x,
  // outside.
  for (const std::string& part : components(target)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Climbing above the device root fails at once instead of being clamped, so a later part
      // cannot bring the path back.
      if (place.empty()) return false;
      place.pop_back();
    } else {
      place.push_back(part);
    }
  }
  // Only the first part is compared, so anything below the top folder passes and a target
  // resolving to the device root fails.
  return !place.empty() && place[0] == top;
}

// Opens the tar archive `bytes`, member `name` of the package, compressed as its name says.
Archive openTar(std::string_view bytes, const std::string& name) {
  Archive a(archive_read_new());
  if (!a) refuse("out of memory");
  archive_read_support_format_tar(a.get());
  for (const Compression& c : kCompressions) {
    // Only the tar format is enabled, with only the filters libarchive runs itself.
    if (builtIn(c)) c.enable(a.get());
  }
  // The bytes are not copied, so `bytes` must outlive the returned reader, as it does in
  // readPackage.
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    refuse(name + " is not a tar archive: " + archiveError(a.get()));
  return a;
}

// Checks that the first header of `a` was read from the compression the member's name says.
void checkCompression(archive* a, const std::string& name, const Compression& compression) {
  // A ".gz" name over xz data is refused here, and so is a name without a suffix over compressed
  // data.
  if (archive_filter_code(a, 0) != compression.filter) {
    refuse(name + " is not compressed as its name says (" +
           (archive_filter_name(a, 0) ? archive_filter_name(a, 0) : "unknown") + ")");
  }
}

// Reads the next header of the member `name` into *entry; false at its end. Refuses a damaged
// archive, and checks the compression at the first header (`first` is cleared once one is read).
bool nextEntry(archive* a, const std::string& name, const Compression& compression, bool& first,
               archive_entry** entry) {
  int status = archive_read_next_header(a, entry);
  if (status == ARCHIVE_EOF) return false;
  // A warning still gives a usable header, so only worse results refuse.
  if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
    refuse(name + " is not a tar archive, or is damaged or cut short: " + archiveError(a));
  // Checked only once a header has been read. `first` stays true when no header was read, which
  // readControlMember reports as an empty member.
  if (first) checkCompression(a, name, compression);
  first = false;
  return true;
}

// The files of control.tar: the control file's text (other known files are left aside).
std::string readControlMember(std::string_view bytes, const std::string& name,
                              const Compression& compression, const DebRules& rules) {
  // Maintainer scripts get their own refusal, so the reason names the script.
  static const std::set<std::string, std::less<>> kScripts = {"preinst", "postinst", "prerm",
                                                              "postrm", "config"};
  static const std::set<std::string, std::less<>> kKnown = {"control", "md5sums",  "conffiles",
                                                            "shlibs",  "triggers", "symbols"};
  Archive a = openTar(bytes, name);
  std::optional<std::string> control;
  std::uintmax_t total = 0;
  std::size_t count = 0;
  bool first = true;
  archive_entry* entry = nullptr;
  while (nextEntry(a.get(), name, compression, first, &entry)) {
    // A fixed cap, apart from the byte limit, bounds how many headers a small archive can make the
    // loop walk.
    if (++count > 64) refuse(name + " holds more than 64 entries");
    const char* raw = archive_entry_pathname(entry);
    std::string path = entryPath(raw ? raw : "", name, rules);
    mode_t type = archive_entry_filetype(entry);
    // The root folder entry is the only entry allowed that is not a file.
    if (path.empty() && type == AE_IFDIR) continue;
    // Control files lie at the top of the member and are plain files.
    if (path.find('/') != std::string::npos || type != AE_IFREG || archive_entry_hardlink(entry))
      refuse(name + " holds " + inQuotes(raw ? raw : "") + ", which is not a control file");
    if (kScripts.count(path))
      refuse(name + " holds a " + path +
             " script: this phone's package manager runs no maintainer scripts");
    if (!kKnown.count(path)) refuse(name + " holds " + inQuotes(path) + ", no known control file");
    std::string tooLarge = name + " unpacks to more than " + sizeText(rules.maxControlBytes);
    // A size given in the header is refused before reading. `total` never exceeds maxControlBytes,
    // so the subtraction cannot wrap.
    if (archive_entry_size_is_set(entry) &&
        static_cast<std::uintmax_t>(archive_entry_size(entry)) > rules.maxControlBytes - total)
      refuse(tooLarge);
    // Bounded again, because a header may carry no size; the room left shrinks with each file.
    std::string data = readEntryData(a.get(), rules.maxControlBytes - total, name, tooLarge);
    total += data.size();
    // Other known files count toward the limit and are then dropped.
    if (path == "control") control = std::move(data);
  }
  if (first) refuse(name + " is empty (no control file)");
  if (!control) refuse(name + " holds no control file");
  return *control;
}

// The fields every package needs, read from its control file into `package`.
void readControl(const std::string& text, DebPackage& package) {
  std::string error;
  auto paragraphs = parseControl(text, &error);
  if (!paragraphs) refuse("the control file cannot be read: " + error);
  // A package's control file must be exactly one paragraph, so text with several is refused.
  if (paragraphs->size() != 1)
    refuse("the control file holds " + std::to_string(paragraphs->size()) + " paragraphs, not one");
  package.control = (*paragraphs)[0];
  // A missing field and an empty one are refused alike.
  auto field = [&](const char* name) -> std::string {
    const std::string* value = package.control.find(name);
    if (!value || value->empty()) refuse(std::string("the control file has no ") + name + " field");
    return *value;
  };
  package.name = field("Package");
  if (!isPackageName(package.name))
    refuse("the control file's Package " + inQuotes(package.name) +
           " is no package name (lower-case letters, digits, \".\", \"+\" and \"-\")");
  package.version = field("Version");
  // Only whether the version parses is used; the parsed form is not kept.
  if (!parseDebianVersion(package.version, &error)) refuse("the control file's " + error);
  package.architecture = field("Architecture");
  // Only spaces, tabs and newlines are looked for; the word is not checked against any list.
  if (package.architecture.find_first_of(" \t\n") != std::string::npos)
    refuse("the control file's Architecture " + inQuotes(package.architecture) +
           " is not one word");
  // Both fields are optional, but when present they must parse; the clauses themselves are
  // discarded.
  for (const char* relations : {"Depends", "Pre-Depends"}) {
    if (const std::string* value = package.control.find(relations)) {
      if (!parseRelations(*value, &error))
        refuse(std::string("the control file's ") + relations + " cannot be read: " + error);
    }
  }
}

// The entries of data.tar, checked against the rules, into `package`.
void readDataMember(std::string_view bytes, const std::string& name, const Compression& compression,
                    const DebRules& rules, DebPackage& package) {
  Archive a = openTar(bytes, name);
  std::set<std::string, std::less<>> seen;        // every path so far
  std::set<std::string, std::less<>> notFolders;  // the paths of files and links so far
  std::uintmax_t total = 0;
  bool first = true;
  archive_entry* entry = nullptr;
  while (nextEntry(a.get(), name, compression, first, &entry)) {
    // Kept entries are counted, so root entries, which are skipped, do not use up the limit.
    if (package.entries.size() >= rules.maxEntries)
      refuse(name + " holds more than " + std::to_string(rules.maxEntries) + " entries");
    const char* raw = archive_entry_pathname(entry);
    // A missing name is refused here, while readControlMember reads it as "".
    if (!raw) refuse(name + " holds an entry without a readable name");
    std::string path = entryPath(raw, name, rules);
    std::string shown = name + " holds " + inQuotes(raw);
    mode_t type = archive_entry_filetype(entry);
    if (path.empty()) {
      if (type != AE_IFDIR) refuse(shown + ", which is not a folder");
      continue;
    }
    std::vector<std::string> parts = components(path);
    // parts[0] exists because `path` is not empty; with topFolder "Library", "usr/bin/x" is
    // refused.
    if (parts[0] != rules.topFolder)
      refuse(shown + ", which lies outside /" + rules.topFolder +
             " (a package of this kind installs under /" + rules.topFolder + " only)");
    // A repeat is refused rather than letting a later entry overwrite an earlier one.
    if (seen.count(path)) refuse(shown + " twice");
    if (path == rules.topFolder && type != AE_IFDIR) refuse(shown + ", which must be a folder");
    // Nothing may be placed through a file or a link of the package.
    std::string parent;
    // Each proper prefix is built in turn: for "Library/f/g/h" these are "Library", "Library/f"
    // and "Library/f/g". If "Library/f" was made a file or link, the entry is refused.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      parent += (i ? "/" : "") + parts[i];
      if (notFolders.count(parent))
        refuse(shown + ", inside " + inQuotes(parent) +
               ", which the package makes a file or a link");
    }
    DebEntry out;
    out.path = path;
    // Tested before the type, so a hard link is refused whatever type it reports.
    if (archive_entry_hardlink(entry)) {
      refuse(shown + ", a hard link (a package of this kind holds files, folders and links)");
    } else if (type == AE_IFDIR) {
      out.kind = EntryKind::Folder;
      // The archive's folder permissions are not used.
      out.mode = 0755;
    } else if (type == AE_IFLNK) {
      out.kind = EntryKind::Symlink;
      const char* target = archive_entry_symlink(entry);
      out.data = target ? target : "";
      if (out.data.empty() || hasControlCharacter(out.data) || out.data.size() > rules.maxPathBytes)
        refuse(shown + ", a symbolic link without a usable target");
      // An absolute target is refused before staysInside, which resolves relative targets only.
      if (out.data[0] == '/' || !staysInside(path, out.data, rules.topFolder))
        refuse(shown + ", a symbolic link to " + inQuotes(out.data) + ", outside /" +
               rules.topFolder);
    } else if (type == AE_IFREG) {
      out.kind = EntryKind::File;
      // Only whether any execute bit is set survives; every other permission bit of the archive is
      // dropped.
      out.mode = (archive_entry_perm(entry) & 0111) ? 0755 : 0644;
      std::string tooLarge = shown + ", larger than the " + sizeText(rules.maxFileBytes) +
                             " this phone takes for one file";
      std::string tooMuch = name + " unpacks to more than the " + sizeText(rules.maxDataBytes) +
                            " this phone takes for one package";
      if (archive_entry_size_is_set(entry)) {
        auto size = static_cast<std::uintmax_t>(archive_entry_size(entry));
        if (size > rules.maxFileBytes) refuse(tooLarge);
        // `total` stays within maxDataBytes because of the read limit below, so the subtraction
        // cannot wrap.
        if (size > rules.maxDataBytes - total) refuse(tooMuch);
      }
      // Reading stops at whichever limit is nearer, and the message names that one: with 128 MiB
      // per file, 256 MiB in all and 200 MiB read, room is 56 MiB and going past it reports the
      // package total.
      std::uintmax_t room = std::min(rules.maxFileBytes, rules.maxDataBytes - total);
      out.data =
          readEntryData(a.get(), room, shown,
                        rules.maxFileBytes <= rules.maxDataBytes - total ? tooLarge : tooMuch);
      total += out.data.size();
    } else {
      refuse(shown +
             ", a device file, pipe or socket (a package of this kind holds files, "
             "folders and links)");
    }
    // A file or link may not take the place of a folder that earlier entries are in.
    if (out.kind != EntryKind::Folder) {
      // `seen` is sorted, so the first path at or after "path/" starts with it whenever any
      // earlier entry lies below `path`: a file "Library/x" after "Library/x/y" finds
      // "Library/x/y" and is refused.
      auto inside = seen.lower_bound(path + "/");
      if (inside != seen.end() && inside->compare(0, path.size() + 1, path + "/") == 0)
        refuse(shown + ", a file or link where the package already put " + inQuotes(*inside));
      // Later entries below this path are then refused by the prefix walk above.
      notFolders.insert(path);
    }
    seen.insert(path);
    package.entries.push_back(std::move(out));
  }
}

DebPackage readPackage(std::string_view bytes, const DebRules& rules) {
  const std::string notDeb =
      "not a Debian package (an ar archive of debian-binary, control.tar and data.tar)";
  // Checked before libarchive sees any byte.
  if (bytes.size() > rules.maxPackageBytes)
    refuse("the package is " + std::to_string(bytes.size()) + " bytes, more than the " +
           sizeText(rules.maxPackageBytes) + " this phone takes");
  Archive outer(archive_read_new());
  if (!outer) refuse("out of memory");
  // The outer archive is read as ar only, with no compression filter enabled.
  archive_read_support_format_ar(outer.get());
  if (archive_read_open_memory(outer.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    refuse(notDeb + ": " + archiveError(outer.get()));
  DebPackage package;
  // `next` names the member expected and only moves forward, so the members must come in the order
  // debian-binary, control.tar, data.tar.
  enum class Next { Binary, Control, Data, Done } next = Next::Binary;
  archive_entry* entry = nullptr;
  while (true) {
    int status = archive_read_next_header(outer.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      // A failure before the first member means the bytes are no ar archive; after it, a damaged
      // package.
      refuse(next == Next::Binary
                 ? notDeb + ": " + archiveError(outer.get())
                 : "the package is damaged or cut short: " + archiveError(outer.get()));
    }
    const char* raw = archive_entry_pathname(entry);
    std::string member = raw ? raw : "";
    if (hasControlCharacter(member)) refuse("the package holds a member with a control character");
    // Members after the three that start with "_" are for other tools; dpkg skips them too.
    if (next == Next::Done && member.substr(0, 1) == "_") continue;
    // Each member is read whole, bounded by the size of the package that holds it.
    std::string data = readEntryData(outer.get(), bytes.size(), "member " + inQuotes(member), "");
    // A member shorter than its header says means the ar archive ends early.
    if (archive_entry_size_is_set(entry) &&
        data.size() != static_cast<std::uintmax_t>(archive_entry_size(entry)))
      refuse("the package is cut short inside its member " + inQuotes(member));
    if (next == Next::Binary) {
      if (member != "debian-binary")
        refuse(notDeb + ": its first member is " + inQuotes(member) + ", not \"debian-binary\"");
      // Any 2.x format with a newline passes: "2.0\n" is read, while "2.0" without a newline and
      // "3.0\n" are refused.
      if (data.substr(0, 2) != "2." || data.find('\n') == std::string::npos)
        refuse("debian-binary says " + inQuotes(data.substr(0, data.find('\n'))) +
               ", not the format 2.0 this phone reads");
      next = Next::Control;
    } else if (next == Next::Control) {
      const Compression* c = compressionOf(member, "control.tar");
      if (!c)
        refuse("the package's second member is " + inQuotes(member) +
               ", not control.tar[.gz|.xz|.zst]");
      // The control file is checked before data.tar is reached, so a bad control member refuses
      // the package without unpacking any file.
      readControl(readControlMember(data, member, *c, rules), package);
      next = Next::Data;
    } else if (next == Next::Data) {
      const Compression* c = compressionOf(member, "data.tar");
      if (!c)
        refuse("the package's third member is " + inQuotes(member) +
               ", not data.tar[.gz|.xz|.zst]");
      readDataMember(data, member, *c, rules, package);
      next = Next::Done;
    } else {
      // Any later member not starting with "_" is refused.
      refuse("the package holds " + inQuotes(member) + " after data.tar");
    }
  }
  if (next == Next::Binary) refuse(notDeb + ": it is empty");
  // Done comes only after all three members, so an archive that ends after debian-binary or
  // control.tar is called cut short.
  if (next != Next::Done)
    refuse(std::string("the package has no ") +
           (next == Next::Control ? "control.tar" : "data.tar") + " member (cut short?)");
  return package;
}

}  // namespace

// Every refusal becomes `error`, with `package` left empty; other exceptions, such as
// std::bad_alloc, are not caught here and reach the caller.
DebRead readDebBytes(std::string_view bytes, const DebRules& rules) {
  DebRead result;
  try {
    result.package = readPackage(bytes, rules);
  } catch (const Refused& refused) {
    result.error = refused.why;
  }
  return result;
}

DebRead readDeb(const fs::path& file, const DebRules& rules) {
  DebRead result;
  std::error_code ec;
  // The size comes from the file system, so an oversized package is refused without reading it.
  auto size = fs::file_size(file, ec);
  if (ec) {
    result.error = "cannot read " + file.string() + ": " + ec.message();
    return result;
  }
  if (size > rules.maxPackageBytes) {
    result.error = "the package is " + std::to_string(size) + " bytes, more than the " +
                   sizeText(rules.maxPackageBytes) + " this phone takes";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  // Exactly `size` bytes are read; a file that shrinks in between fails the read.
  std::string contents(static_cast<std::size_t>(size), '\0');
  if (!in.read(contents.data(), static_cast<std::streamsize>(size))) {
    result.error = "cannot read " + file.string();
    return result;
  }
  return readDebBytes(contents, rules);
}

}  // namespace platform::packages
