#pragma once
// Where a scenario's text comes from: reading a file with the system's reason when that fails,
// telling a binary file from a text, skipping a byte-order mark.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sim/phone/shown_text.h"

namespace sim {

// Whether `bytes` look like the contents of a binary file rather than text: a NUL byte, or
// more than one byte in ten a control byte that text does not use, in the first 8 KiB.
bool looksBinary(std::string_view bytes);

// `text` without the UTF-8 byte-order mark it may start with.
std::string_view withoutByteOrderMark(std::string_view text);

// A scenario file's contents, or why they cannot be had.
struct ScenarioSource {
  std::optional<std::string> text;
  // The system's reason, e.g. "Is a directory" or "Permission denied"; empty on success.
  std::string error;
};

// Reads the whole file at `path`. A directory, a missing or unreadable file gives no text and
// the system's message for it.
ScenarioSource readScenarioFile(const std::string& path);

}  // namespace sim
