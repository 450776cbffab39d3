/*
 * Gets scenario text from bytes or files: it tells binary content from text, strips a UTF-8
 * byte-order mark, and reads a whole file with POSIX calls so that a failure carries the system's
 * own strerror text.
 */
#include "sim/language/scenario_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

bool looksBinary(std::string_view bytes) {
  std::string_view start = bytes.substr(0, 8192);
  std::size_t controls = 0;
  for (char ch : start) {
    auto c = static_cast<unsigned char>(ch);
    if (c == 0) return true;
    // Tab, newline, carriage return, form feed and vertical tab are ordinary text; any other byte
    // below 0x20, and 0x7F, counts against it.
    if ((c < 0x20 && !std::strchr("\t\n\r\f\v", ch)) || c == 0x7F) ++controls;
  }
  // The rule is more than one control byte in ten: 3 in 20 bytes gives 30 > 20 and counts as
  // binary, while 2 in 20 gives 20, which is not more, and counts as text.
  return controls * 10 > start.size();
}

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

ScenarioSource readScenarioFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, std::strerror(errno)};
  ScenarioSource source;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    source.error = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    // Opening a directory read-only can succeed, so the stat check is what refuses it, with the
    // EISDIR message.
    source.error = std::strerror(EISDIR);
  } else {
    std::string text;
    char buffer[65536];
    for (;;) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      // A read cut short by a signal is retried, not reported as a failure.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        source.error = std::strerror(errno);
        break;
      }
      if (got == 0) {
        source.text = std::move(text);
        break;
      }
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return source;
}

}  // namespace sim
