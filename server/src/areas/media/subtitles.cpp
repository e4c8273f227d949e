// Wrapping a caption into SRT lines that fit the subtitle stage's picture width.
#include "areas/media/subtitles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace lumora::platform::media {
namespace {

// One character and how much room it takes: ASCII half of a Chinese character.
struct Glyph {
  std::string_view bytes;
  int units;
};

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

std::vector<Glyph> glyphs(std::string_view text) {
  std::vector<Glyph> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = std::min(sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
    out.push_back({text.substr(i, n), n == 1 ? 1 : 2});
    i += n;
  }
  return out;
}

bool is_space(const Glyph& g) { return g.bytes == " " || g.bytes == "\t"; }

std::string trim_line(std::string line) {
  auto begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return line.substr(begin, line.find_last_not_of(" \t") - begin + 1);
}

// Breaks one paragraph into lines of at most `room` units; a Latin word is
// moved to the next line whole when the line has a space to break at.
std::vector<std::string> wrap(std::string_view paragraph, int room) {
  std::vector<Glyph> chars = glyphs(paragraph);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < chars.size()) {
    int used = 0;
    std::size_t end = start;
    while (end < chars.size() && used + chars[end].units <= room) used += chars[end++].units;
    if (end == start) end = start + 1;  // never stall on a character wider than the room
    if (end < chars.size() && chars[end].units == 1 && !is_space(chars[end])) {
      for (std::size_t k = end; k > start + 1; --k) {
        if (is_space(chars[k - 1])) {
          end = k;
          break;
        }
        if (chars[k - 1].units != 1) break;  // a Chinese character is a break point too
      }
    }
    std::string line;
    for (std::size_t k = start; k < end; ++k) line += chars[k].bytes;
    if (auto trimmed = trim_line(line); !trimmed.empty()) lines.push_back(std::move(trimmed));
    start = end;
  }
  return lines;
}

std::string timestamp(double seconds) {
  auto ms = static_cast<long long>(std::llround(std::max(0.0, seconds) * 1000));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return buf;
}

}  // namespace

std::size_t count_chars(std::string_view text) { return glyphs(text).size(); }

std::string caption_srt(std::string_view text, std::uint32_t width, std::uint32_t height,
                        double total_seconds) {
  // Room for 90 % of the width, in half-character units.
  double glyph = std::max(1.0, height * 0.0432);
  int room = std::max(4, static_cast<int>(width * 0.9 / glyph * 2));

  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string_view::npos) to = text.size();
    std::string paragraph(text.substr(from, to - from));
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    // "-->" would read as a timing line and split the cue.
    for (auto at = paragraph.find("-->"); at != std::string::npos; at = paragraph.find("-->", at)) {
      paragraph.replace(at, 3, "->");
    }
    for (auto& line : wrap(paragraph, room)) lines.push_back(std::move(line));
    from = to + 1;
  }
  if (lines.empty()) return {};

  // Two lines a cue (all in one without a known length); an empty line would end
  // the cue early, so none is written.
  bool timed = std::isfinite(total_seconds) && total_seconds > 0;
  std::size_t per_cue = timed ? 2 : lines.size();
  std::vector<std::string> cues;
  std::vector<std::size_t> weight;
  for (std::size_t i = 0; i < lines.size(); i += per_cue) {
    std::string cue = lines[i];
    for (std::size_t k = i + 1; k < std::min(lines.size(), i + per_cue); ++k)
      cue += "\n" + lines[k];
    weight.push_back(count_chars(cue));
    cues.push_back(std::move(cue));
  }
  std::size_t all = 0;
  for (auto w : weight) all += w;

  std::string srt;
  double at = 0;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    double end = at + (timed ? total_seconds * static_cast<double>(weight[i]) / all : 0);
    bool last = !timed || i + 1 == cues.size();
    // The last cue stays until the picture ends, whatever its measured length.
    std::string until = last ? "99:59:59,999" : timestamp(end);
    srt += std::to_string(i + 1) + "\n" + timestamp(at) + " --> " + until + "\n" + cues[i] + "\n\n";
    at = end;
  }
  return srt;
}

}  // namespace lumora::platform::media
