// Resolving a request path to an embedded file, as every platform's scheme handler does.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bundle/table.hpp"

namespace lumora::bundle {

struct Asset {
  std::string key;           // the file that answered
  std::string body;          // decompressed bytes
  std::string content_type;  // from the bytes' signature or the request path
};

// "%XX" escapes become their bytes; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view s);

// Request path → relative path: one trailing "/" dropped, percent-decoded (invalid
// UTF-8 becomes U+FFFD), empty → "index.html", one leading "/" dropped.
std::string request_to_relative(std::string_view request_path);

// Relative path → table key: "/" and "\" separate segments, empty and "." segments
// are dropped, ".." is kept (so it matches nothing).
std::string relative_to_key(std::string_view relative);

// The four keys tried for a request path, in order.
std::array<std::string, 4> candidate_keys(std::string_view request_path);

// Resolves a request path (query and fragment already removed) to a file of the table,
// falling back to ".html", "/index.html" and finally the start page.
std::optional<Asset> serve_asset(const Table& table, std::string_view request_path);

// Decompresses one Brotli stream; nullopt when it is corrupt or truncated. `expected_size`,
// when known, sizes the output once (a stream longer than it still decodes).
std::optional<std::string> decompress(std::span<const unsigned char> compressed,
                                      std::size_t expected_size = 0);

std::string content_type_for(std::string_view request_path, std::string_view body);

}  // namespace lumora::bundle
