// Reading FFmpeg's status lines into progress.
#include "video_edit/progress.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumora::video_edit {
namespace {

// A long line without an end is not a status line; it is not kept whole.
constexpr std::size_t kMaxPending = 4096;

// The whole text must be a number, so "1.5x" is refused. The finite check is needed because
// from_chars also reads "inf" and "nan".
std::optional<double> parse_number(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value after "name=" up to the next blank (blanks right after "=" are padding).
std::optional<std::string_view> field(std::string_view line, std::string_view name) {
  auto at = line.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + name.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return rest.substr(0, rest.find(' '));
}

}  // namespace

std::optional<double> parse_log_clock(std::string_view text) {
  // The sign is taken off first and applied to the sum: in "-00:00:01.50" the hours are zero and
  // could not carry it.
  bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    // The third part takes all that is left, so a fourth group such as "1:2:3:4" fails as the
    // number "3:4".
    auto colon = i < 2 ? text.find(':') : text.size();
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view part = text.substr(0, colon);
    if (part.empty() || part.front() == '+' || part.front() == '-') return std::nullopt;
    auto value = parse_number(part);
    if (!value) return std::nullopt;
    parts[i] = *value;
    // No colon follows the last part, and removing more than the text holds would be undefined.
    text.remove_prefix(std::min(colon + 1, text.size()));
  }
  double seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
  return negative ? -seconds : seconds;
}

ProgressParser::ProgressParser(std::size_t clip_count, std::optional<double> clip_limit)
    : clip_count_(clip_count), clip_limit_(clip_limit), clip_seconds_(clip_count) {
  if (clip_limit_ && !(std::isfinite(*clip_limit_) && *clip_limit_ > 0)) clip_limit_.reset();
}

// One clip of unknown length makes the total unknown. With a limit of 7.5, clips of 10 and 5
// seconds count as 7.5 + 5 = 12.5.
std::optional<double> ProgressParser::total() const {
  if (clip_count_ == 0) return std::nullopt;
  double sum = 0;
  for (const auto& seconds : clip_seconds_) {
    if (!seconds) return std::nullopt;
    sum += clip_limit_ ? std::min(*seconds, *clip_limit_) : *seconds;
  }
  return sum;
}

// Input and duration lines only update the state and return nothing; a status line returns
// progress built from that state.
std::optional<ComposeProgress> ProgressParser::line(std::string_view text) {
  std::string_view t = trim(text);
  if (t.starts_with("Input #")) {
    long index = -1;
    std::string_view digits = t.substr(7);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Parsing stops at the comma, so "Input #1, ..." gives 1. An unreadable number gives -1, and
    // the next duration is then ignored.
    current_input_ = ec == std::errc() ? index : -1;
    return std::nullopt;
  }
  if (t.starts_with("Duration:")) {
    if (current_input_ >= 0 && static_cast<std::size_t>(current_input_) < clip_count_) {
      std::string_view value = trim(t.substr(9));
      value = value.substr(0, value.find(','));
      auto seconds = parse_log_clock(value);
      if (seconds && *seconds >= 0)
        clip_seconds_[static_cast<std::size_t>(current_input_)] = seconds;
    }
    // Each input line is good for one duration, so a later one is not credited to the same clip.
    current_input_ = -1;
    return std::nullopt;
  }
  auto time = field(t, "time=");
  if (!time) return std::nullopt;
  auto processed = parse_log_clock(*time);
  if (!processed) return std::nullopt;

  ComposeProgress progress;
  progress.processed_seconds = std::max(0.0, *processed);
  progress.total_seconds = total();
  if (progress.total_seconds) {
    // Keeps the remaining time from going negative when FFmpeg's clock passes the computed total.
    progress.processed_seconds = std::min(progress.processed_seconds, *progress.total_seconds);
  }
  if (auto speed_text = field(t, "speed=")) {
    std::string_view s = *speed_text;
    if (s.ends_with('x')) s.remove_suffix(1);
    auto speed = parse_number(s);
    // Refusing zero also protects the division below. With 30 seconds in total, 12 processed and
    // speed 2, the remaining time is 9 seconds.
    if (speed && *speed > 0) progress.speed = speed;
  }
  if (progress.speed && progress.total_seconds) {
    progress.remaining_seconds =
        (*progress.total_seconds - progress.processed_seconds) / *progress.speed;
  }
  return progress;
}

// An unfinished line waits in pending_ for the next call. Log lines after a status line do not
// clear the newest progress, and "\r\n" merely adds an empty line that yields nothing.
std::optional<ComposeProgress> ProgressParser::feed(std::string_view bytes) {
  std::optional<ComposeProgress> newest;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (auto p = line(pending_)) newest = p;
      pending_.clear();
    } else if (pending_.size() < kMaxPending) {
      pending_.push_back(c);
    }
  }
  return newest;
}

}  // namespace lumora::video_edit
