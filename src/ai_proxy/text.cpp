// Unicode white-space trimming of UTF-8 text, by code point.
#include "ai_proxy/text.hpp"

#include <cstdint>

namespace lumora::ai_proxy {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the sequence starting at i; an invalid byte decodes to U+FFFD (not a space), length 1.
char32_t decode_at(std::string_view s, size_t i, size_t& length) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = b(i);
  length = 1;
  if (b0 < 0x80) return b0;
  // The lead byte gives the count of following bytes: 0xE3 gives 2. For E3 80 80 the mask 0x3F >>
  // 2 keeps 3, and two shifts by six make 0x3000, the ideographic space.
  size_t need = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : 0;
  if (need == 0 || i + need >= s.size()) return 0xFFFD;
  char32_t c = b0 & (0x3F >> need);
  for (size_t k = 1; k <= need; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  length = need + 1;
  return c;
}

// Start of the code point that ends just before `end`.
size_t previous_start(std::string_view s, size_t end) {
  // Steps back over at most three continuation bytes, the longest tail UTF-8 has. The caller
  // guarantees end > 0.
  size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<uint8_t>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t length = 0;
    if (!is_white_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  size_t end = text.size();
  while (end > begin) {
    size_t start = previous_start(text, end);
    size_t length = 0;
    char32_t c = decode_at(text, start, length);
    // A length that does not reach end means stray bytes: in a space followed by 0x80 the space
    // decodes, but trimming stops so the stray byte is kept.
    if (start + length != end || !is_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace lumora::ai_proxy
