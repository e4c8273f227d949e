// The colour filters a composition may use.
#pragma once

#include <string_view>

namespace lumora::video_edit {

// The colour filters a page may ask for: a chain ("a,b") of eq, hue, colorbalance,
// colorchannelmixer, colortemperature, vibrance and curves, each option written as
// name=number (curves: preset=<built-in preset> only). Nothing else reaches FFmpeg's graph,
// so a request cannot name filters that read or write files or add graph links of its own.
// Blanks around the whole expression are allowed.
bool is_offered_color_filter(std::string_view expression);

}  // namespace lumora::video_edit
