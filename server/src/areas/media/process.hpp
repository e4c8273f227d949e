// Running ffmpeg and ffprobe: no shell, a time limit, output captured.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace lumora::platform::media {

struct ProcessOutcome {
  bool timed_out = false;
  bool stopped = false;  // ended on request
  // The exit status; -1 when a signal ended the process.
  int exit_code = -1;
  std::string output;  // standard output, in full
  std::string errors;  // the last few kilobytes of standard error
  bool ok() const { return !timed_out && !stopped && exit_code == 0; }
};

// What a watched ffmpeg run adds: its info-level report (the inputs' lengths and the status
// lines) handed on as it arrives, and a flag that ends the child when set.
struct RunWatch {
  std::function<void(std::string_view)> on_report;
  const std::atomic<bool>* stop = nullptr;
};

// Runs `program` (a PATH search when it has no slash) with `args` (the program
// name not included), standard input from /dev/null. Output goes to unlinked
// files in `scratch`, so a chatty child never stalls on a full pipe. A child
// still running after `time_limit` is killed. Fails only when it cannot start.
Result<ProcessOutcome> run_with_limit(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::filesystem::path& scratch,
                                      std::chrono::milliseconds time_limit,
                                      const RunWatch* watch = nullptr);

// Runs ffmpeg quietly and without questions: no console input, only errors on
// standard error, an existing output overwritten. `args` follow those options.
Result<ProcessOutcome> run_ffmpeg(const std::string& ffmpeg, std::vector<std::string> args,
                                  const std::filesystem::path& scratch,
                                  std::chrono::milliseconds time_limit,
                                  const RunWatch* watch = nullptr);

// The options run_ffmpeg puts first, followed by `args`.
std::vector<std::string> ffmpeg_args(std::vector<std::string> args);

// ffprobe beside the configured ffmpeg: "ffmpeg" replaced by "ffprobe" in the file name.
std::string ffprobe_beside(const std::string& ffmpeg);

// A path as an ffmpeg input or output: the "file:" protocol keeps a colon in
// the path from being read as a protocol name.
std::string file_url(const std::filesystem::path& path);

struct MediaInfo {
  bool has_video = false;
  bool has_audio = false;
  double duration = 0;  // seconds; 0 when unknown
};

// The streams and length of a file as ffprobe reports them; nothing when ffprobe
// cannot read the file, an error when ffprobe itself cannot be run.
Result<std::optional<MediaInfo>> probe_media(const std::string& ffmpeg,
                                             const std::filesystem::path& file,
                                             const std::filesystem::path& scratch);

}  // namespace lumora::platform::media
