// The filter graphs of one composition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "video_edit/compose_request.hpp"

namespace lumora::video_edit {

// The filter graphs of one composition. Pictures and sounds go into two separate
// graphs: with both in one graph, FFmpeg 5.x never ends the endlessly padded sound
// at the end of the picture ("-shortest" does not reach inside one graph) and writes
// forever. Each graph's chains are joined by ";" without a trailing one, which
// FFmpeg 5.x rejects as an empty filter.
struct ComposeGraph {
  std::string video;        // clip pictures, join, colour, subtitles
  std::string audio;        // clip sounds, join, music
  std::string video_label;  // "[vcat]", "[vcolor]" or "[vsub]"
  std::string audio_label;  // "[aout]" or "[aoutmix]"
  bool music = false;       // the music file is the input after the clips
};

ComposeGraph build_compose_graph(std::size_t clip_count, const ComposeSettings& settings);

// The complete FFmpeg argument list (the program itself not included).
std::vector<std::string> build_compose_args(const std::vector<std::string>& clips,
                                            const ComposeSettings& settings,
                                            const std::string& output_path);

// Backslashes doubled, then every colon preceded by a backslash: the path survives
// the filter's option parser.
std::string escape_filter_path(std::string_view path);

// The shortest plain decimal (no exponent: FFmpeg's time parser reads none)
// that reads back to the same double.
std::string format_seconds(double seconds);

}  // namespace lumora::video_edit
