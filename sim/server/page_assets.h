#pragma once
// The live page's files (sim/server/page/), compiled into the program and served from memory.

#include <string_view>

namespace sim::server {

// One file of the page: the path it is served at, its media type and its bytes.
struct PageAsset {
  std::string_view path;
  std::string_view mediaType;
  std::string_view body;
};

// The file served at `path` ("/" is the page itself), or null when the page has none.
const PageAsset* pageAsset(std::string_view path);

}  // namespace sim::server
