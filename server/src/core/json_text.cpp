// Parsing outside JSON with a nesting limit checked before the parser sees it.
#include "core/json_text.hpp"

namespace lumora::platform {

// One scan with a single counter for both bracket kinds; with limit 2, "[{[" returns true at the
// third.
bool json_too_deep(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Steps over the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // Stays at zero, so stray closers cannot offset later openers.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

// Too deep or malformed text gives a discarded value, not an exception; check is_discarded().
nlohmann::json parse_json(std::string_view text) {
  if (json_too_deep(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace lumora::platform
