#pragma once
// Text written as words of the scenario language, for the lines the server makes itself (a
// payload's `publish`, the `expect` lines of "Expect this"): read back by the parser, each
// word is the text it was made from.

#include <string>

namespace sim::server {

// `text` as one word of the scenario language: as it is when it can be, else quoted, with
// line breaks, tabs, quotes, backslashes and other control bytes escaped.
std::string scenarioWord(const std::string& text);

}  // namespace sim::server
