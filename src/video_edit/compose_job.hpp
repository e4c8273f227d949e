#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.hpp"
#include "platform/process.hpp"
#include "video_edit/compose_request.hpp"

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
};

// Runs the prepared FFmpeg process to the end and fills the result. Blocking.
std::expected<ComposeResult, JobError> run_compose_job(const platform::ProcessSpec& prepared,
                                                       std::string ffmpeg_location,
                                                       std::string output_path);

// The FFmpeg process for an argument list: standard input inherited, standard
// output discarded, standard error captured.
platform::ProcessSpec prepare_ffmpeg_process(const std::string& ffmpeg_location,
                                             std::vector<std::string> args);

// Runs the job on a thread of its own and waits for it; an abnormal end becomes
// "合成任务异常: …". The command's outcome.
Result<ComposeResult> run_compose_job_blocking(platform::ProcessSpec prepared,
                                               std::string ffmpeg_location,
                                               std::string output_path);

}  // namespace lumora::video_edit
