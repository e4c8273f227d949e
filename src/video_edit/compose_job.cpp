// Running one composition: probe, graph, FFmpeg with its report watched, cleanup.
#include "video_edit/compose_job.hpp"

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <future>
#include <system_error>

#include "lib/utf8.hpp"
#include "video_edit/locate.hpp"
#include "video_edit/text.hpp"

namespace lumora::video_edit {
namespace {

#ifdef _WIN32
// Carries one composition from a prepared FFmpeg command to a result or an error.
// run_compose_job_blocking starts a thread and waits for it; there run_compose_job runs the
// process, feeds its report to the progress parser, checks for a stop and then judges the exit
// code. After a success, the ffprobe next to FFmpeg is asked for the duration of the output.
// Failures travel as JobError inside the job and become CommandError only at the outer function.
constexpr std::string_view kSeparators = "\\/";
#else
// Here a backslash is an ordinary character in a file name and must not split the path.
constexpr std::string_view kSeparators = "/";
#endif

std::optional<double> parse_seconds(std::string_view text) {
  // std::from_chars does not accept a leading plus sign.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text, so "12.5" is read but "12.5s" and "N/A" give no value.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  // from_chars also accepts "inf" and "nan", which are no use as a duration.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The descriptor FFmpeg's report is written to; above the three standard ones.
constexpr int kReportFd = 3;

}  // namespace

// Changes the file name only: "/opt/ffmpeg/bin/ffmpeg.exe" becomes "/opt/ffmpeg/bin/ffprobe.exe".
// Directories keep their names, and a file name without "ffmpeg" comes back unchanged.
std::string ffprobe_path_for(const std::string& location) {
  size_t sep = location.find_last_of(kSeparators);
  size_t name_start = sep == std::string::npos ? 0 : sep + 1;
  std::string path = location.substr(0, name_start);
  std::string_view name = std::string_view(location).substr(name_start);
  constexpr std::string_view kFrom = "ffmpeg";
  // Each round copies the text before a match and drops it together with the match, so the search
  // runs over a shrinking rest and never over text already replaced.
  for (size_t at; (at = name.find(kFrom)) != std::string_view::npos;) {
    path.append(name.substr(0, at));
    path.append("ffprobe");
    name.remove_prefix(at + kFrom.size());
  }
  path.append(name);
  return path;
}

// Every failure gives an empty value and not an error, because a composition that worked still
// counts as one when its length cannot be read.
std::optional<double> probe_duration(const std::string& ffmpeg_location,
                                     const std::string& output_path) {
  auto run = platform::run_process({ffprobe_path_for(ffmpeg_location),
                                    {"-v", "error", "-show_entries", "format=duration", "-of",
                                     "default=noprint_wrappers=1:nokey=1", output_path}});
  if (!run || run->exit_code != 0) return std::nullopt;
  std::string out = to_utf8_lossy(run->out);
  return parse_seconds(trim_space(first_line(out)));
}

platform::ProcessSpec prepare_ffmpeg_process(const std::string& ffmpeg_location,
                                             std::vector<std::string> args) {
  // Standard output is discarded; FFmpeg's messages come back through standard error, which
  // run_compose_job turns into the log.
  return platform::ProcessSpec{ffmpeg_location, std::move(args), platform::StdinMode::inherit,
                               platform::StdoutMode::null_device};
}

std::expected<ComposeResult, JobError> run_compose_job(const platform::ProcessSpec& prepared,
                                                       std::string ffmpeg_location,
                                                       std::string output_path) {
  return run_compose_job(prepared, std::move(ffmpeg_location), std::move(output_path),
                         ComposeWatch{});
}

std::expected<ComposeResult, JobError> run_compose_job(const platform::ProcessSpec& prepared,
                                                       std::string ffmpeg_location,
                                                       std::string output_path,
                                                       const ComposeWatch& watch) {
  platform::ProcessWatch process_watch;
  process_watch.stop = watch.stop;
  // Declared outside the block because the report callback holds a reference to it while
  // run_process is working.
  std::optional<ProgressParser> parser;
  if (watch.on_progress) {
    // FFmpeg's status lines are silenced by "-loglevel error", and the argument list is not
    // ours to change: its report, at info level, goes to a pipe of our own instead. Standard
    // error, and so the result's log, stays exactly as it was.
    parser.emplace(watch.clip_count, watch.clip_limit);
    // The number in the path and report_fd below must name the same descriptor; with 3 the value
    // is "FFREPORT=file=/dev/fd/3:level=32".
    process_watch.extra_env = {"FFREPORT=file=/dev/fd/" + std::to_string(kReportFd) + ":level=32"};
    process_watch.report_fd = kReportFd;
    // The bytes come in chunks, and a chunk that completes no progress report gives an empty value
    // and sends nothing.
    process_watch.on_report = [&parser, &watch](std::string_view bytes) {
      if (auto progress = parser->feed(bytes)) watch.on_progress(*progress);
    };
  }
  auto run = platform::run_process(prepared, process_watch);
  // Tested before the run's own outcome, since a stopped FFmpeg may look like an ordinary failure.
  // A stop that arrives just as FFmpeg finishes also counts: the output is removed and the answer
  // is cancelled.
  if (watch.stop && watch.stop->requested()) {
    std::error_code ignored;
    // The file may not exist yet, so an error from removing it does not change the answer.
    std::filesystem::remove(fs_path(output_path), ignored);
    return std::unexpected(JobError{.text = kComposeCancelled, .cancelled = true});
  }
  if (!run) {
    const auto& f = run.error();
    switch (f.stage) {
      case platform::ProcessStage::start:
        return std::unexpected(
            JobError{"启动 FFmpeg 失败（" + ffmpeg_location + "）: " + f.description, false});
      case platform::ProcessStage::wait:
        return std::unexpected(JobError{"等待 FFmpeg 失败: " + f.description, false});
      case platform::ProcessStage::read:
        return std::unexpected(JobError{"读取 FFmpeg 错误输出失败: " + f.description, true});
    }
  }
  std::string log = to_utf8_lossy(run->err);
  if (run->exit_code != 0) {
    return compose_failure("FFmpeg 合成失败（exit " + std::to_string(run->exit_code) + "）",
                           std::move(log));
  }
  // Must run before the next line moves output_path away.
  auto duration = probe_duration(ffmpeg_location, output_path);
  return ComposeResult{true, std::move(output_path), duration, "合成完成", std::move(log)};
}

// Turns whatever happens in the job into a value, including exceptions. The job name is built
// first because output_path is moved into the task afterwards.
std::expected<ComposeResult, CommandError> run_compose_job_blocking(platform::ProcessSpec prepared,
                                                                    std::string ffmpeg_location,
                                                                    std::string output_path,
                                                                    ComposeWatch watch) {
  // The job names itself by its output file, so a user running several
  // compositions can tell which one broke.
  const std::string job_name = "合成任务（输出 " + output_path + "）";
  try {
    // The task runs on its own thread, and get() waits for it and rethrows what it threw. Failing
    // to start the thread throws as well, so both end in the handlers below. The wait also keeps
    // the caller's stop object alive while the task uses it.
    auto job = std::async(
        std::launch::async, [prepared = std::move(prepared), location = std::move(ffmpeg_location),
                             out = std::move(output_path), watch = std::move(watch)]() mutable {
          return run_compose_job(prepared, std::move(location), std::move(out), watch);
        });
    auto outcome = job.get();
    if (outcome) return std::move(*outcome);
    // Tested first so that a cancellation keeps its own error code instead of turning into a
    // general failure.
    if (outcome.error().cancelled) {
      return std::unexpected(CommandError(host_error::kComposeCancelled, outcome.error().text));
    }
    // Only an aborted job has its name added to the message; other failures pass on their text
    // unchanged.
    if (outcome.error().aborted) {
      return fail("合成任务异常: " + job_name + "中止: " + outcome.error().text);
    }
    return fail(std::move(outcome.error().text));
  } catch (const std::exception& e) {
    return fail("合成任务异常: " + job_name + "中止: " + e.what());
  } catch (...) {
    return fail("合成任务异常: " + job_name + "中止");
  }
}

}  // namespace lumora::video_edit
