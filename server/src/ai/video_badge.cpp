/*
 * Burns a text mark into the lower right corner of a video by running ffmpeg as a child process
 * and waiting for it up to a time limit. The child's error output goes to a log beside the output
 * file; its end is read once the child is gone, and then the log is deleted. A timeout or a failed
 * exit also deletes the output, so no half-written video is left under that name. The calling
 * thread is blocked for the whole run.
 */
#include "ai/video_badge.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lumora::platform::ai {
namespace {

// Ties the file actions to the scope, so they are released on each return path, including a failed
// spawn.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Reads the whole file and keeps its last bytes: 1000 bytes with a limit of 600 start at offset
// 400. A file that can't be opened gives an empty string. The cut counts bytes and may split a
// UTF-8 character.
std::string tail_of(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

}  // namespace

// At a width of 1920 the text size is round(53.76) = 54 px and the margin round(38.4) = 38 px; at
// 640 the lower limits of 18 and 14 px apply. The extra 10 px in x and y make room for the box
// border.
Result<void> burn_aigc_badge(const Settings& settings, const std::filesystem::path& input,
                             const std::filesystem::path& output, std::chrono::seconds time_limit) {
  std::string font = settings.badge_font.string();
  // The path goes into a filter graph; characters with a meaning there are refused, not escaped.
  if (font.find_first_of("\\:',;[]=") != std::string::npos) {
    return fail("角标字体路径包含不支持的字符: " + font);
  }
  if (!std::filesystem::exists(settings.badge_font)) {
    return fail("找不到角标字体文件: " + font);
  }
  // Sizes follow the picture mark: 2.8 % of the width (at least 18 px), margin 2 % (at least 14
  // px).
  std::string filter = "drawtext=fontfile=" + font +
                       ":text=AI生成:fontcolor=white:fontsize=max(18\\,round(0.028*w))"
                       ":box=1:boxcolor=black@0.58:boxborderw=10"
                       ":x=w-tw-10-max(14\\,round(0.02*w)):y=h-th-10-max(14\\,round(0.02*w))";
  // No shell is involved, so paths with spaces need no quoting. The question mark in 0:a? makes
  // audio optional; without it a silent video would fail. The format is given outright, so the
  // output's extension doesn't matter.
  std::vector<std::string> args = {
      settings.ffmpeg, "-nostdin", "-hide_banner", "-loglevel", "error",      "-y",  "-i",
      input.string(),  "-map",     "0:v:0",        "-map",      "0:a?",       "-vf", filter,
      "-c:v",          "libx264",  "-preset",      "veryfast",  "-crf",       "23",  "-pix_fmt",
      "yuv420p",       "-c:a",     "aac",          "-movflags", "+faststart", "-f",  "mp4",
      output.string()};
  // These pointers refer to the strings in args, which must stay unchanged until the spawn. The
  // list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Appends to the full name, so out.mp4 gets out.mp4.log.
  std::filesystem::path log = output;
  log += ".log";
  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&spawn.actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc)
  // below.
  int rc =
      posix_spawnp(&pid, settings.ffmpeg.c_str(), &spawn.actions, nullptr, argv.data(), environ);
  if (rc != 0) return fail("无法启动 ffmpeg (" + settings.ffmpeg + "): " + std::strerror(rc));

  auto deadline = std::chrono::steady_clock::now() + time_limit;
  int status = 0;
  bool timed_out = false;
  while (true) {
    // WNOHANG returns 0 while the child still runs. The exit is checked before the deadline, so a
    // child that has just finished is not counted as late.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR)
      return fail(std::string("等待 ffmpeg 失败: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // SIGKILL can't be ignored, so this blocking wait ends soon. It reaps the child and makes
      // sure it no longer writes when the output is deleted.
      waitpid(pid, &status, 0);
      timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::string detail = tail_of(log, 600);
  std::error_code ignored;
  std::filesystem::remove(log, ignored);
  if (timed_out) {
    std::filesystem::remove(output, ignored);
    return fail("视频角标处理超时");
  }
  // A child ended by a signal has no exit code, so WIFEXITED is tested first and such an end
  // counts as failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::filesystem::remove(output, ignored);
    spdlog::warn("ffmpeg failed on the AI mark: {}", detail);
    return fail("视频角标处理失败: ffmpeg 无法处理该视频");
  }
  return {};
}

}  // namespace lumora::platform::ai
