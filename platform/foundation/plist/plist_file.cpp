/*
 * Reads and writes property-list files. parse() picks binary or XML from the first bytes and sends
 * the input through its pre-pass guard, then libplist, then a Converter that checks libplist's
 * tree against what the guard decoded. readFile() reads a file's bytes within the size bound and
 * hands them to parse(). Writing first runs isWritable() over the whole value, then serializes it
 * with the XML or binary writer. writeFileAtomically() puts those bytes in a temporary file that
 * is synced and renamed over the target. Failures come back as error text prefixed with their
 * context.
 */
#include "platform/foundation/plist/plist_file.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/foundation/plist/plist_binary_guard.h"
#include "platform/foundation/plist/plist_binary_writer.h"
#include "platform/foundation/plist/plist_conversion.h"
#include "platform/foundation/plist/plist_date.h"
#include "platform/foundation/plist/plist_text.h"
#include "platform/foundation/plist/plist_xml_guard.h"
#include "platform/foundation/plist/plist_xml_writer.h"
#include "platform/foundation/read_only_folders.h"

namespace platform::plist {
namespace {

using detail::BinaryGuard;
using detail::Bytes;
using detail::checkText;
using detail::Converter;
using detail::isFiniteDate;
using detail::PlistPtr;
using detail::xmlDateFits;
using detail::XmlGuard;

// libplist takes lengths as uint32_t.
constexpr std::size_t kLibplistMaxBytes = std::numeric_limits<std::uint32_t>::max();

// A result with no value and `error` as the reason.
ParseResult failure(std::string error) {
  return ParseResult{std::nullopt, std::move(error)};
}

// Reads a "bplist00" file: the pre-pass, then libplist, then the conversion checked object by
// object against what the pre-pass decoded.
ParseResult parseBinary(Bytes bytes, const Limits& limits) {
  const std::string prefix = "binary property list: ";
  // The guard must pass before libplist sees the bytes, and the Converter reads the guard's
  // decoded objects, so the guard has to outlive convert().
  BinaryGuard guard(bytes, limits);
  if (std::string error = guard.check(); !error.empty()) return failure(prefix + error);
  plist_t raw = nullptr;
  // The size fits uint32_t because parse() already capped it at kLibplistMaxBytes.
  plist_from_bin(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()), &raw);
  PlistPtr root(raw);
  if (root == nullptr) return failure(prefix + "malformed");
  Converter converter(&guard);
  // The walk starts at the top object the guard found, so its indexes and libplist's tree begin at
  // the same root.
  std::optional<Value> value = converter.convert(root.get(), guard.topObject());
  if (!value) return failure(prefix + converter.error());
  return ParseResult{std::move(value), {}};
}

// Reads an XML document without its byte order mark: the pre-pass, then libplist on the
// pre-pass's rewritten copy, then the conversion.
ParseResult parseXml(std::string_view text, const Limits& limits) {
  const std::string prefix = "XML property list: ";
  XmlGuard guard(text, limits);
  if (std::string error = guard.check(); !error.empty()) return failure(prefix + error);
  // Also gives libplist the terminating NUL its XML reader expects past the given length.
  const std::string copy = guard.document();
  // The rewritten copy's length can differ from the input's, so the libplist bound is checked
  // again on the copy.
  if (copy.size() > kLibplistMaxBytes) return failure(prefix + "document too large");
  plist_t raw = nullptr;
  plist_from_xml(copy.c_str(), static_cast<std::uint32_t>(copy.size()), &raw);
  PlistPtr root(raw);
  if (root == nullptr) return failure(prefix + "malformed");
  Converter converter(&guard.scalars());
  // The index 0 goes unused for XML; integer nodes index guard.scalars() instead.
  std::optional<Value> value = converter.convert(root.get(), 0);
  if (!value) return failure(prefix + converter.error());
  return ParseResult{std::move(value), {}};
}

// `what`, a colon and the system's text for the errno value `error`.
std::string errnoText(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// Writes all of `bytes` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    // write() may take fewer bytes than asked, so the loop advances past what it took and tries
    // again with the rest.
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is left as write() set it, and callers read it immediately.
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ParseResult parse(std::span<const std::uint8_t> bytes, const Limits& limits) {
  // The effective cap is the smaller of the caller's limit and libplist's uint32_t bound.
  const std::size_t maxBytes = std::min(limits.maxBytes, kLibplistMaxBytes);
  if (bytes.size() > maxBytes) {
    return failure("property list is larger than " + std::to_string(maxBytes) + " bytes");
  }
  if (bytes.empty()) return failure("not a property list: input is empty");
  static constexpr std::string_view kBinaryMagic = "bplist00";
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with(kBinaryMagic)) return parseBinary(bytes, limits);
  // Any other "bplist" version is refused rather than tried as XML.
  if (text.starts_with("bplist")) return failure("unsupported binary property list version");
  std::string_view xml = text;
  if (xml.starts_with("\xEF\xBB\xBF")) xml.remove_prefix(3);  // UTF-8 byte order mark
  // After the mark and any leading whitespace, the first character must open a tag; all-whitespace
  // input is not a property list.
  const std::size_t first = xml.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || xml[first] != '<') return failure("not a property list");
  return parseXml(xml, limits);
}

ReadResult readFile(const std::filesystem::path& path, const Limits& limits) {
  const std::string name = path.string();
  const std::size_t maxBytes = std::min(limits.maxBytes, kLibplistMaxBytes);
  // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return failure(errnoText(name + ": cannot open", errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failure(errnoText(name + ": cannot stat", errno));
  if (!S_ISREG(info.st_mode)) return failure(name + ": not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return failure(name + ": file is " + std::to_string(info.st_size) + " bytes, more than " +
                   std::to_string(maxBytes));
  }
  // The file may grow after fstat: read at most one byte past the limit to notice.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    // A full buffer grows, doubling but never past maxBytes + 1, and the loop stops once it is
    // larger than maxBytes. With maxBytes 100 and a 10-byte file, the buffer starts at 11; a
    // growing file takes it to 22, 44, 88 and then 101.
    if (used == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errnoText(name + ": cannot read", errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) {
    return failure(name + ": file is more than " + std::to_string(maxBytes) + " bytes");
  }
  bytes.resize(used);
  ParseResult result = parse(bytes, limits);
  // Parse errors get the path prefixed, as readFile's own errors do.
  if (!result.ok()) result.error = name + ": " + result.error;
  return result;
}

std::string toXml(const Value& value) {
  return detail::writeXml(value);
}

std::vector<std::uint8_t> toBinary(const Value& value) {
  return detail::writeBinary(value);
}

std::string isWritable(const Value& value, Format format) {
  // An explicit stack instead of recursion keeps deep nesting off the call stack; the walk returns
  // at the first problem it meets.
  std::vector<const Value*> pending{&value};
  while (!pending.empty()) {
    const Value* v = pending.back();
    pending.pop_back();
    switch (v->kind()) {
      case Kind::String:
        if (std::string error = checkText(v->as<std::string>(), "string"); !error.empty()) {
          return error;
        }
        break;
      case Kind::Date: {
        const double seconds = v->as<Date>().secondsSince2001;
        if (!isFiniteDate(seconds)) return "date is not a finite number";
        if (format == Format::Xml && !xmlDateFits(seconds)) {
          return "date outside the years 0000 to 9999 that XML can hold";
        }
        break;
      }
      case Kind::Array:
        for (const Value& element : v->as<Array>()) pending.push_back(&element);
        break;
      case Kind::Dictionary:
        // Binary keeps UIDs as their own type, so only XML refuses this dictionary.
        if (format == Format::Xml && detail::xmlUidOf(v->as<Dictionary>())) {
          return "a dictionary holding only \"CF$UID\" would read back from XML as a UID";
        }
        for (const auto& [key, element] : v->as<Dictionary>()) {
          if (std::string error = checkText(key, "dictionary key"); !error.empty()) return error;
          pending.push_back(&element);
        }
        break;
      default:
        break;
    }
  }
  return {};
}

WriteResult writeFileAtomically(const std::filesystem::path& path, const Value& value,
                                Format format) {
  const std::string name = path.string();
  const auto fail = [&](std::string error) { return WriteResult{false, name + ": " + error}; };
  if (!path.has_filename()) return fail("not a file path");
  // The value is checked before any file is created, so a refused value leaves nothing on disk.
  if (std::string error = isWritable(value, format); !error.empty()) {
    return fail("cannot write value: " + error);
  }
  std::string bytes;
  if (format == Format::Xml) {
    bytes = toXml(value);
  } else {
    const std::vector<std::uint8_t> binary = toBinary(value);
    bytes.assign(binary.begin(), binary.end());
  }

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The folder is asked before anything is created, and its refusal is reported as EACCES.
  if (folderRefusesWrites(folder)) return fail(errnoText("cannot create a temporary file", EACCES));
  // A name no other writer in this or another process picks: pid, a counter and the clock.
  static std::atomic<std::uint64_t> counter{0};
  std::filesystem::path temp;
  int fd = -1;
  // O_EXCL fails if the name exists. Only EEXIST is retried, for up to 100 names; any other error
  // stops at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The temporary file sits in the target's own folder, so the rename() below replaces the
    // target in one step.
    temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string(now & 0xFFFFFF));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    return fail(errnoText("cannot create a temporary file", error));
  }

  // Keep the permissions of the file being replaced.
  struct stat old {};
  // If the target is missing or is not a regular file, the temporary keeps mode 0644 less the
  // umask.
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    (void)::fchmod(fd, old.st_mode & 07777);
  }
  // abandon() removes the temporary file, so after a failed write only the old target remains.
  const auto abandon = [&](std::string what, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fail(errnoText(what, error));
  };
  if (!writeAll(fd, bytes.data(), bytes.size())) {
    const int error = errno;
    return abandon("cannot write", error);
  }
  // Syncing before the rename means the name never points at a file whose data has not reached the
  // disk.
  if (::fsync(fd) != 0) {
    const int error = errno;
    return abandon("cannot sync", error);
  }
  const int closed = ::close(fd);
  // errno is captured at once and fd is cleared, so abandon() does not close the descriptor a
  // second time.
  const int closeError = errno;
  fd = -1;
  if (closed != 0) return abandon("cannot close", closeError);
  // rename() swaps the target in one step, so a reader sees either the old file or the whole new
  // one.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    return abandon("cannot replace", error);
  }

  // Syncing the folder makes the rename itself durable. A failure here leaves the new file in
  // place, so nothing is unlinked.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0) {
    const int error = errno;
    if (dirFd >= 0) ::close(dirFd);
    return fail(errnoText("written, but the folder could not be synced", error));
  }
  ::close(dirFd);
  return WriteResult{true, {}};
}

}  // namespace platform::plist
