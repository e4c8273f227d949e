// One composition run from request to finished file.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/command_error.hpp"
#include "lib/result.hpp"
#include "platform/process.hpp"
#include "video_edit/compose_request.hpp"
#include "video_edit/progress.hpp"

namespace lumora::video_edit {

// ffprobe from the same directory as ffmpeg: every "ffmpeg" in the file name
// becomes "ffprobe", the directory part stays as it is.
std::string ffprobe_path_for(const std::string& ffmpeg_location);

// Length of the written file in seconds; nullopt when ffprobe is missing, fails,
// or reports no finite number.
std::optional<double> probe_duration(const std::string& ffmpeg_location,
                                     const std::string& output_path);

// Either the job's error text, or the reason it ended abnormally.
struct JobError {
  std::string text;
  bool aborted = false;
  bool cancelled = false;  // stopped on request
};

// The answer of a composition stopped on request; its partial output is removed.
inline constexpr const char* kComposeCancelled = "已取消合成";

// What a watched composition reports and how it is stopped. The clips and the per-clip
// limit give the composition's length.
struct ComposeWatch {
  platform::ProcessStop* stop = nullptr;
  std::function<void(const ComposeProgress&)> on_progress;
  std::size_t clip_count = 0;
  std::optional<double> clip_limit;
};

// Runs the prepared FFmpeg process to the end and fills the result. Blocking.
std::expected<ComposeResult, JobError> run_compose_job(const platform::ProcessSpec& prepared,
                                                       std::string ffmpeg_location,
                                                       std::string output_path);
// The same, with progress read from FFmpeg's log as it streams. A stop requested at any
// time ends FFmpeg, removes the output file and ends with kComposeCancelled.
std::expected<ComposeResult, JobError> run_compose_job(const platform::ProcessSpec& prepared,
                                                       std::string ffmpeg_location,
                                                       std::string output_path,
                                                       const ComposeWatch& watch);

// The FFmpeg process for an argument list: standard input inherited, standard
// output discarded, standard error captured.
platform::ProcessSpec prepare_ffmpeg_process(const std::string& ffmpeg_location,
                                             std::vector<std::string> args);

// Runs the job on a thread of its own and waits for it; an abnormal end becomes
// "合成任务异常: …", a stop on request carries host_error::kComposeCancelled. The command's
// outcome.
std::expected<ComposeResult, CommandError> run_compose_job_blocking(platform::ProcessSpec prepared,
                                                                    std::string ffmpeg_location,
                                                                    std::string output_path,
                                                                    ComposeWatch watch = {});

}  // namespace lumora::video_edit
