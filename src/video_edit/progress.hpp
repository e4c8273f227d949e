// Composition progress read from FFmpeg's log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::video_edit {

// How far a composition is, as FFmpeg's own log says.
struct ComposeProgress {
  double processed_seconds = 0;
  std::optional<double> total_seconds;      // unknown until every clip's length was read
  std::optional<double> speed;              // times real time; unknown while FFmpeg says N/A or 0
  std::optional<double> remaining_seconds;  // needs both of the above
};

// "HH:MM:SS.ff" (hours may have more digits, a leading "-" is allowed) in seconds;
// nothing for "N/A" or any other text.
std::optional<double> parse_log_clock(std::string_view text);

// Reads FFmpeg's info-level log as it streams: the length of each input ("Input #N" then
// "Duration: …") and the status lines ("… time=… speed=…x"), which FFmpeg separates by
// carriage returns and the rest of the log by line feeds. Bytes may arrive cut anywhere.
class ProgressParser {
 public:
  // The first `clip_count` inputs make up the picture; inputs after them (the music) do not
  // count. A clip longer than `clip_limit` seconds is cut to it.
  ProgressParser(std::size_t clip_count, std::optional<double> clip_limit);

  // The newest progress in these bytes, if they complete a status line with a time.
  std::optional<ComposeProgress> feed(std::string_view bytes);

 private:
  std::optional<ComposeProgress> line(std::string_view text);
  std::optional<double> total() const;

  std::size_t clip_count_;
  std::optional<double> clip_limit_;
  std::vector<std::optional<double>> clip_seconds_;
  long current_input_ = -1;
  std::string pending_;
};

}  // namespace lumora::video_edit
