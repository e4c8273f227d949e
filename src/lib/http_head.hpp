// What both HTTP backends (libcurl, WinHTTP) read and say the same way: header lines of a
// response and the text of a body over its limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumora {

// "Name: value" with its line end, blanks around both parts trimmed; nullopt without a colon.
std::optional<std::pair<std::string, std::string>> parse_header_line(std::string_view line);

// A body longer than `limit` bytes, announced or received.
std::string body_too_large_text(std::size_t limit);

}  // namespace lumora
