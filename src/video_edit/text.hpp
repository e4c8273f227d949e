// Text helpers for the composition's captions and names.
#pragma once

#include <string_view>

namespace lumora::video_edit {

// Strips Unicode white space (ASCII blanks, NBSP, ideographic space, …) from both ends.
std::string_view trim_space(std::string_view text);

// The text before the first line feed, a carriage return before it removed.
std::string_view first_line(std::string_view text);

}  // namespace lumora::video_edit
