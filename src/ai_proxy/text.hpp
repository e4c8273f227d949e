// Unicode white-space trimming for the AI commands' texts.
#pragma once

#include <string_view>

namespace lumora::ai_proxy {

// Trims characters with the Unicode White_Space property from both ends of UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);

inline bool is_blank(std::string_view text) { return trim_unicode_whitespace(text).empty(); }

}  // namespace lumora::ai_proxy
