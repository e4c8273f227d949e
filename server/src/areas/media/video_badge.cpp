// Burning the "AI生成" mark into a video with ffmpeg.
#include "areas/media/video_badge.hpp"

#include <string>
#include <system_error>
#include <vector>

#include "areas/media/process.hpp"

namespace lumora::platform::media {

namespace {
constexpr const char* kFailed = "视频角标处理失败";
}  // namespace

// For a picture 1080 wide the text is round(30.24) = 30 px and the margin round(21.6) = 22 px,
// plus 10 px for the box border.
ApiResult<void> burn_aigc_badge(const Settings& settings, const std::filesystem::path& input,
                                const std::filesystem::path& output,
                                std::chrono::seconds time_limit) {
  std::string font = settings.badge_font.string();
  // The path goes into a filter graph; characters with a meaning there are refused, not escaped.
  if (font.find_first_of("\\:',;[]=") != std::string::npos) {
    return refuse(422, kFailed, "badge font path has filter characters: " + font);
  }
  if (!std::filesystem::exists(settings.badge_font)) {
    return refuse(422, kFailed, "badge font missing: " + font);
  }
  // Sizes follow the picture mark: 2.8 % of the width (at least 18 px), margin 2 % (at least 14
  // px).
  std::string filter = "drawtext=fontfile=" + font +
                       ":text=AI生成:fontcolor=white:fontsize=max(18\\,round(0.028*w))"
                       ":box=1:boxcolor=black@0.58:boxborderw=10"
                       ":x=w-tw-10-max(14\\,round(0.02*w)):y=h-th-10-max(14\\,round(0.02*w))";
  // The "?" in "0:a?" makes the sound optional, so a silent video passes too.
  std::vector<std::string> args = {
      "-i",   input.string(), "-map",      "0:v:0",      "-map", "0:a?", "-vf",          filter,
      "-c:v", "libx264",      "-preset",   "veryfast",   "-crf", "23",   "-pix_fmt",     "yuv420p",
      "-c:a", "aac",          "-movflags", "+faststart", "-f",   "mp4",  output.string()};
  // A bare file name has an empty parent path, and "." stands in for it.
  auto scratch = output.parent_path();
  auto run =
      run_ffmpeg(settings.ffmpeg, std::move(args), scratch.empty() ? "." : scratch, time_limit);
  if (!run) return refuse(422, kFailed, run.error());
  std::error_code ignored;
  if (run->timed_out) {
    std::filesystem::remove(output, ignored);
    return refuse(422, "视频角标处理超时");
  }
  if (run->exit_code != 0) {
    std::filesystem::remove(output, ignored);
    return refuse(422, "视频角标处理失败: ffmpeg 无法处理该视频", "ffmpeg: " + run->errors);
  }
  return {};
}

}  // namespace lumora::platform::media
