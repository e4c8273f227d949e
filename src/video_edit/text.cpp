// Unicode white-space trimming and first-line cuts for composition texts.
#include "video_edit/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lumora::video_edit {
namespace {

// Every code point with the Unicode White_Space property above ASCII, UTF-8 encoded.
constexpr std::array<std::string_view, 18> kWideSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F"};
constexpr std::string_view kIdeographicSpace = "\u3000";

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Gives the byte length of one leading white-space character, or 0 when there is none, which ends
// the loop in trim_space. An ideographic space counts 3, so its UTF-8 bytes go together.
size_t leading_space(std::string_view s) {
  if (s.empty()) return 0;
  if (is_ascii_space(s.front())) return 1;
  if (s.starts_with(kIdeographicSpace)) return kIdeographicSpace.size();
  for (auto w : kWideSpaces) {
    if (s.starts_with(w)) return w.size();
  }
  return 0;
}

size_t trailing_space(std::string_view s) {
  if (s.empty()) return 0;
  if (is_ascii_space(s.back())) return 1;
  if (s.ends_with(kIdeographicSpace)) return kIdeographicSpace.size();
  for (auto w : kWideSpaces) {
    if (s.ends_with(w)) return w.size();
  }
  return 0;
}

}  // namespace

// The result points into the caller's buffer and must not outlive it. Text of nothing but white
// space shrinks to an empty view.
std::string_view trim_space(std::string_view text) {
  while (size_t n = leading_space(text)) text.remove_prefix(n);
  while (size_t n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

std::string_view first_line(std::string_view text) {
  size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return text;
  std::string_view line = text.substr(0, lf);
  // "a\r\nb" is cut to "a\r" and then to "a". Text without a line feed has already been returned,
  // with a final carriage return kept.
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace lumora::video_edit
