// Request paths to table keys: plain text rules that every platform shares.
#include "bundle/serve.hpp"

#include "lib/utf8.hpp"

namespace lumora::bundle {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Two characters must follow the "%": "%41" becomes 4 * 16 + 1 = 65, the letter A, while a
    // final "%4" is copied as it is.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex_value(s[i + 1]);
      int lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips both digits, so decoded bytes are not scanned again: "%2541" gives "%41", not "A".
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::string request_to_relative(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string decoded = to_utf8_lossy(percent_decode(request_path));
  if (decoded.empty()) return "index.html";
  // Runs after decoding, so a leading "%2F" is dropped like a plain slash.
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

std::string relative_to_key(std::string_view relative) {
  std::string key;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view segment = relative.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key.push_back('/');
      key.append(segment);
    }
    // After the last segment this is size + 1, which ends the loop. "a//./b.js" comes out as
    // "/a/b.js".
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::array<std::string, 4> candidate_keys(std::string_view request_path) {
  std::string relative = request_to_relative(request_path);
  // "/docs/" gives "/docs", "/docs.html", "/docs/index.html" and "/index.html".
  return {relative_to_key(relative), relative_to_key(relative + ".html"),
          relative_to_key(relative + "/index.html"), relative_to_key("index.html")};
}

}  // namespace lumora::bundle
