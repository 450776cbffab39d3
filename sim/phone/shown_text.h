#pragma once
// How the simulator shows text that came from anywhere (a file, a payload, the device) to a
// person: untrusted text quoted for a terminal (control bytes escaped, long text cut), counts.

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// How many errors a scenario check lists before it only counts the rest.
inline constexpr std::size_t kMaxListedErrors = 20;
// The most bytes of one message shown; longer messages lose their middle.
inline constexpr std::size_t kMaxShownBytes = 300;
// The most bytes of one logged line shown in a transcript.
inline constexpr std::size_t kMaxShownLogBytes = 2000;

// `text` made safe to print: control bytes, DEL, C1 controls, bidirectional overrides and bytes
// that are not UTF-8 are escaped (\t, \x1b, \u009b, \xff); when `text` is longer than `limit`
// bytes its middle is replaced by a mark saying how much was cut.
std::string displayText(std::string_view text, std::size_t limit = kMaxShownBytes);

// `n` with thousands separators, e.g. "26,395".
std::string withThousands(std::size_t n);

// "1 error", "2 errors": `n` (with separators) and the noun, plural unless n is 1.
std::string countOf(std::size_t n, std::string_view singular, std::string_view plural);

// The line that stands for the errors not listed, e.g. "… and 26,395 more errors".
std::string moreErrorsLine(std::size_t notListed);

}  // namespace sim
