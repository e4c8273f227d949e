// JSON text from outside (request bodies, members stored from them) parsed with bounded
// nesting: copying, comparing and dumping a value recurse once per level, so a value nested
// thousands deep would overflow a worker's stack long after the parser took it.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace lumora::platform {

// Deeper than any document of ours; far below what a worker's stack survives.
inline constexpr int kJsonDepthLimit = 64;

// Whether `text` opens more than `limit` arrays or objects inside each other. Judged on the
// text alone (strings and their escapes skipped), before any value is built.
bool json_too_deep(std::string_view text, int limit = kJsonDepthLimit);

// The parsed value; discarded when the text is not JSON or nests deeper than the limit.
nlohmann::json parse_json(std::string_view text);

}  // namespace lumora::platform
