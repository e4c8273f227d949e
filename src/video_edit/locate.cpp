// Finding FFmpeg: fixed places first, then the PATH search.
#include "video_edit/locate.hpp"

#include <filesystem>
#include <system_error>

#include "lib/build_settings.hpp"
#include "lib/utf8.hpp"
#include "platform/ffmpeg_places.hpp"
#include "platform/process.hpp"
#include "video_edit/text.hpp"

namespace lumora::video_edit {

std::filesystem::path fs_path(const std::string& utf8) {
#ifdef _WIN32
  // A narrow path means the ANSI code page there; ours are UTF-8.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return std::filesystem::path(utf8);
#endif
}

bool is_regular_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(fs_path(path), ec);
}

Result<std::string> locate_ffmpeg() {
  for (auto& candidate : platform::ffmpeg_candidates()) {
    if (fs_path(candidate).is_absolute() && platform::is_executable_file(candidate))
      return candidate;
  }
  auto lookup = platform::lookup_ffmpeg_on_search_path();
  if (!lookup) return fail("无法定位 ffmpeg: " + lookup.error());
  if (lookup->exit_code != 0) return fail("未找到 ffmpeg 可执行文件");
  std::string out = to_utf8_lossy(lookup->out);
  std::string found(trim_space(first_line(out)));
  if (found.empty()) return fail("未找到 ffmpeg 可执行文件");
  return found;
}

std::string ffmpeg_install_hint() {
  return std::string("未检测到 FFmpeg。请安装 FFmpeg 并加入系统 PATH（下载: ") +
         settings::kFfmpegDownloadUrl + "）";
}

Result<nlohmann::ordered_json> probe_ffmpeg() {
  auto location = locate_ffmpeg();
  if (!location) {
    // Why the search failed is not passed on: the page only needs the hint.
    return nlohmann::ordered_json{{"available", false}, {"message", ffmpeg_install_hint()}};
  }
  auto run = platform::run_process({*location, {"-version"}});
  if (!run) return fail("执行 ffmpeg -version 失败: " + run.error().description);
  // The exit code is not examined: whatever FFmpeg printed first is its version.
  std::string out = to_utf8_lossy(run->out);
  std::string version = out.empty() ? "ffmpeg version unknown" : std::string(first_line(out));
  return nlohmann::ordered_json{{"available", true}, {"path", *location}, {"version", version}};
}

}  // namespace lumora::video_edit
