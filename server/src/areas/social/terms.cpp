// Splitting search fields into terms, matching them and ranking degrees.
#include "areas/social/terms.hpp"

#include <array>
#include <cctype>

namespace lumora::platform::social {

// Turns a typed field into search terms and compares terms and degrees. split_terms gathers bytes
// in current and flushes them at a separator, so runs of separators yield no empty terms.
// contains_term tests one term by substring, and education_rank makes degrees comparable as
// integers.
std::vector<std::string> split_terms(std::string_view text) {
  // Multi-byte separators first: "、" "，" "；" "／" and the ideographic space.
  constexpr std::array<std::string_view, 5> kWide{"、", "，", "；", "／", "　"};
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    bool wide = false;
    for (auto sep : kWide) {
      // The scan goes byte by byte, so a wide separator is compared whole; substr clips at the end
      // of the text.
      if (text.substr(i, sep.size()) == sep) {
        flush();
        i += sep.size();
        wide = true;
        break;
      }
    }
    if (wide) continue;
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';' || c == '/' ||
        c == '|') {
      flush();
    } else {
      current += c;
    }
    ++i;
  }
  flush();
  return out;
}

bool contains_term(std::string_view text, std::string_view term) {
  if (term.empty()) return true;
  auto lower = [](std::string_view s) {
    std::string out(s);
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  return lower(text).find(lower(term)) != std::string::npos;
}

int education_rank(std::string_view education) {
  if (education == "大专") return 1;
  if (education == "本科") return 2;
  if (education == "硕士") return 3;
  if (education == "博士") return 4;
  return 0;
}

}  // namespace lumora::platform::social
