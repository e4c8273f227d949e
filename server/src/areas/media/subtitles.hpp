// A caption text as an SRT file for the compose graph's subtitle stage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora::platform::media {

// The subtitle stage draws every character at about 4.3 % of the picture height
// and the renderer does not break lines of Chinese text, so the lines are broken
// here to fit the width. Cues of at most two lines share `total_seconds` in
// proportion to their length; with no known length one cue runs to the end.
std::string caption_srt(std::string_view text, std::uint32_t width, std::uint32_t height,
                        double total_seconds);

// Characters (code points) in a UTF-8 text.
std::size_t count_chars(std::string_view text);

}  // namespace lumora::platform::media
