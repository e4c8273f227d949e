// Video work on customers' own uploads: clip composition and the voice-over merge.
#include "areas/media/video_routes.hpp"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "areas/media/process.hpp"
#include "areas/media/subtitles.hpp"
#include "areas/media/uploads.hpp"
#include "areas/media/video_jobs.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "video_edit/filter_graph.hpp"

namespace lumora::platform::media {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Checks a user's uploads, prepares one ffmpeg run from them and stores its result as a new
// upload, either while the request waits or as a background job. prepare_compose and
// prepare_synthesize turn a request into a PreparedRun, which owns its scratch files. run_now
// passes it straight to finish_run with the request's connection, while start_job moves it into
// VideoJobs, whose thread calls the same finish_run with a watch and a pooled connection. So both
// ways share their checks, texts and statuses. The job routes need start_video_jobs to have added
// the service; the synchronous ones do not.
constexpr std::size_t kMaxClips = 10;
constexpr std::size_t kMaxSubtitleChars = 500;
constexpr const char* kMp4 = "video/mp4";

// Files made for one request; whatever is not handed on is removed at the end.
class ScratchFiles {
 public:
  explicit ScratchFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // A copy would list the same files, and the first of the two to go would delete them under the
  // other.
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
  ~ScratchFiles() {
    std::error_code ignored;
    // Removal with an error code does not throw, which a destructor must not do, and a file that
    // was never written or has already been moved away is no problem. The folder itself stays.
    for (const auto& file : files_) std::filesystem::remove(file, ignored);
  }
  const std::filesystem::path& dir() const { return dir_; }
  // Only picks a name and notes it for removal; ffmpeg or the caller creates the file. Noting it
  // first means that a run failing halfway still has its partial output removed.
  std::filesystem::path make(const char* extension) {
    files_.push_back(dir_ / (random_hex(16) + extension));
    return files_.back();
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> files_;
};

// What is left of a time budget, at least a second so a late step still runs briefly.
std::chrono::milliseconds remaining(Clock::time_point deadline) {
  // With 90 s left this gives 90000 ms; 5 s past the deadline it gives 1000 ms, not a negative
  // limit. Steps begun late can therefore carry the work somewhat past its budget.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return std::max(left, std::chrono::milliseconds(1000));
}

bool is_kind(const uploads::StoredUpload& upload, std::string_view prefix) {
  // Searching backwards from position 0 can match only at the start: "video/mp4" has the prefix
  // "video/", "audio/mpeg" has not.
  return upload.mime_type.rfind(prefix, 0) == 0;
}

// An own upload of the given kind, or the Chinese reason why not.
struct Lookup {
  // One of the three is filled: the upload, a refusal the user can act on (answered with 400), or
  // a server error. Callers look at server_error first, since an empty upload alone does not tell
  // the last two apart.
  std::optional<uploads::StoredUpload> upload;
  std::string refusal;
  std::string server_error;
};

Lookup own_upload(Ctx& ctx, const std::string& url, std::string_view kind,
                  const std::string& not_owned, const std::string& wrong_kind) {
  Lookup out;
  // The outer result fails when the lookup itself failed; an empty value inside it means that no
  // such upload of this user was found.
  auto found = uploads::owned_upload(ctx.app.settings, ctx.db(), ctx.me().id, url);
  if (!found) {
    out.server_error = found.error();
  } else if (!*found) {
    out.refusal = not_owned;
  } else if (!is_kind(**found, kind)) {
    out.refusal = wrong_kind;
  } else {
    out.upload = std::move(**found);
  }
  return out;
}

struct FrameSize {
  std::uint32_t width = 1080;
  std::uint32_t height = 1920;
};

// "WIDTHxHEIGHT", even numbers from 144 to 3840 (H.264 in 4:2:0 wants even sides).
std::optional<FrameSize> parse_size(const std::string& text) {
  // No size given is not an error: the portrait default of 1080x1920 applies.
  if (text.empty()) return FrameSize{};
  auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto number = [](std::string_view part) -> std::optional<std::uint32_t> {
    std::uint32_t value = 0;
    // from_chars takes no sign or leading space for an unsigned value and reports overflow, and
    // the end check rejects trailing text. "1080x1920" gives 1080 and 1920; "1080x1920x2" fails
    // because its second part is "1920x2"; "1081x1920" fails as odd.
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    if (value < 144 || value > 3840 || value % 2 != 0) return std::nullopt;
    return value;
  };
  auto w = number(std::string_view(text).substr(0, x));
  auto h = number(std::string_view(text).substr(x + 1));
  if (!w || !h) return std::nullopt;
  return FrameSize{*w, *h};
}

// Counts from 1 for the reader: index 0 is named "第 1 个片段".
std::string ordinal(std::size_t index) { return "第 " + std::to_string(index + 1) + " 个片段"; }

// Gives a clip without sound a silent track, so that it joins the others.
Result<std::filesystem::path> with_silence(const Settings& settings, ScratchFiles& scratch,
                                           const std::filesystem::path& clip,
                                           std::chrono::milliseconds limit) {
  // The picture is copied, not encoded again, so this step is cheap. anullsrc never ends by
  // itself; "-shortest" stops the output with the clip's picture, and without it the run would go
  // on until the time limit.
  std::filesystem::path out = scratch.make(".mp4");
  auto run =
      media::run_ffmpeg(settings.ffmpeg,
                        {"-i", media::file_url(clip), "-f", "lavfi", "-i",
                         "anullsrc=r=44100:cl=stereo", "-map", "0:v:0", "-map", "1:a:0", "-c:v",
                         "copy", "-c:a", "aac", "-shortest", "-f", "mp4", media::file_url(out)},
                        scratch.dir(), limit);
  if (!run || !run->ok()) {
    spdlog::warn("ffmpeg could not add a silent track: {}", run ? run->errors : run.error());
    return fail("无法为无声片段补充静音音轨");
  }
  return out;
}

// ffmpeg or ffprobe missing or not runnable: the operator's problem, named plainly.
std::unexpected<ApiError> tool_missing(const std::string& detail) {
  return refuse(503, "服务器无法运行 FFmpeg，视频处理暂不可用", "video tools: " + detail);
}

std::unexpected<ApiError> run_failure(const media::ProcessOutcome& run, const char* what,
                                      seconds limit) {
  if (run.timed_out) {
    // Names the whole limit, not what was left for this run: with a limit of 300 s of which 20 s
    // went into preparation, ffmpeg had 280 s but the text says 300.
    return refuse(504, std::string(what) + "超时（超过 " + std::to_string(limit.count()) +
                           " 秒），请减少素材或缩短时长后重试");
  }
  return refuse(422,
                std::string(what) + "失败：FFmpeg 无法处理这些素材（exit " +
                    std::to_string(run.exit_code) + "）",
                "ffmpeg: " + run.errors);
}

// Takes the finished file in as a new upload of the user; the answer's data.
Result<json> store_result(const Settings& settings, Connection& db, std::int64_t user_id,
                          const std::filesystem::path& output, const std::string& name,
                          std::int64_t now) {
  auto scratch = output.parent_path();
  // Probed before adoption, while the file is sure to be at this path. A failed probe costs the
  // answer its duration and nothing else; the upload is still stored.
  auto info = media::probe_media(settings.ffmpeg, output, scratch);
  auto stored = uploads::adopt_file(settings, db, user_id, output, uploads::MediaKind{"mp4", kMp4},
                                    name, now);
  if (!stored) return fail(stored.error());
  json data = {{"videoUrl", stored->url}, {"size", stored->size}};
  if (info && *info && (*info)->duration > 0) data["duration"] = (*info)->duration;
  return data;
}

// One ffmpeg run ready to go: its files, arguments and what its end is called.
struct PreparedRun {
  // Owning the scratch files makes the run movable but not copyable. They must live until
  // finish_run has stored the output, and whoever drops the run removes them.
  std::unique_ptr<ScratchFiles> scratch;
  std::vector<std::string> args;  // complete, for run_with_limit
  std::filesystem::path output;
  // Empty when the length could not be read; a job then answers totalSeconds as null.
  std::optional<double> total_seconds;
  std::string name;                  // the stored file's name
  std::string message;               // the answer's message
  const char* what;                  // the work, in failure texts
  seconds limit;                     // the whole time limit, in failure texts
  std::chrono::milliseconds budget;  // what is left of it for the run
  std::int64_t user_id = 0;
};

// The server's own folders say nothing to the user; ffmpeg's lines keep the rest.
std::string log_for_user(std::string log, const Settings& settings) {
  std::string root = std::filesystem::absolute(settings.uploads_dir()).string();
  // The replacement holds no slash, so it can never form a new match and the loop ends. An empty
  // root would match at 0 forever, hence the check. With the root "/srv/up", "/srv/up/a.mp4:
  // error" becomes "…/a.mp4: error".
  for (std::size_t at; !root.empty() && (at = log.find(root)) != std::string::npos;) {
    log.replace(at, root.size(), "…");
  }
  return log;
}

// Runs the prepared ffmpeg and stores its file; what the user is told either way. A request
// hands in its own connection; a job takes one from the pool once ffmpeg is done.
JobOutcome finish_run(App& app, PreparedRun& run, const media::RunWatch* watch, Connection* db) {
  const Settings& settings = app.settings;
  auto done =
      media::run_with_limit(settings.ffmpeg, run.args, run.scratch->dir(), run.budget, watch);
  // No outcome at all means ffmpeg could not be run, which is the server's trouble (503), unlike a
  // run that ended badly (422 or 504 below).
  if (!done) {
    spdlog::error("video tools: {}", done.error());
    return JobOutcome{false, nullptr, "服务器无法运行 FFmpeg，视频处理暂不可用", "", 503};
  }
  // Asked before ok(), so that a run the user stopped is answered as cancelled (409) and not as a
  // failure of the material.
  if (done->stopped) return JobOutcome{false, nullptr, "已取消合成", "", 409};
  if (!done->ok()) {
    auto refused = run_failure(*done, run.what, run.limit);
    return JobOutcome{false, nullptr, refused.error().message, log_for_user(done->errors, settings),
                      refused.error().status};
  }
  // Declared outside the branch because db points into it: the lease has to last until
  // store_result is done. Taking it only now keeps a long ffmpeg run from holding a pooled
  // connection.
  std::optional<ConnectionPool::Lease> lease;
  if (!db) {
    lease.emplace(app.pool->acquire());
    db = &**lease;
  }
  auto data = store_result(settings, *db, run.user_id, run.output, run.name, app.clock->seconds());
  if (!data) {
    spdlog::error("storing a video job's file: {}", data.error());
    return JobOutcome{false, nullptr, kServerErrorText, "", 500};
  }
  return JobOutcome{true, std::move(*data), run.message, "", 200};
}

// The synchronous answer of a prepared run.
Reply run_now(Ctx& ctx, PreparedRun& run) {
  // Without a watch nobody can stop this run or follow its progress; only its budget bounds it.
  // The request's own connection is used to store the file.
  auto outcome = finish_run(ctx.app, run, nullptr, &ctx.db());
  if (!outcome.ok) {
    return refuse(outcome.status, outcome.message,
                  outcome.log.empty() ? "" : "ffmpeg: " + outcome.log);
  }
  return answer(std::move(outcome.data), run.message);
}

// Hands a prepared run to the jobs; the answer names the job.
Reply start_job(Ctx& ctx, PreparedRun run, std::string kind) {
  auto* jobs = ctx.app.services.find<VideoJobs>();
  if (!jobs) return refuse(503, "视频任务服务暂不可用，请稍后重试");
  // Work is a std::function, which needs a copyable callable, and a PreparedRun cannot be copied.
  // The shared pointer lets copies of the callable refer to one run.
  auto shared = std::make_shared<PreparedRun>(std::move(run));
  std::optional<double> total = shared->total_seconds;
  // The job outlives the request, so it must capture the app and not ctx. Whatever it needs of the
  // request, such as the user's id, is already in the run.
  App& app = ctx.app;
  auto id = jobs->submit(ctx.db(), ctx.me().id, kind, total,
                         [&app, shared](const media::RunWatch& watch) {
                           JobOutcome outcome = finish_run(app, *shared, &watch, nullptr);
                           // partial or unused files go now, not when the job is forgotten
                           shared->scratch.reset();
                           return outcome;
                         });
  if (!id) return server_error(id.error());
  // submit gives no id once the service has been stopped. The run is then dropped here along with
  // its scratch files.
  if (!*id) return refuse(503, "视频任务服务暂不可用，请稍后重试");
  return answer(json{{"jobId", **id},
                     {"status", "running"},
                     {"totalSeconds", total ? json(*total) : json(nullptr)}},
                "任务已开始");
}

// ---------------------------------------------------------------- clip composition

using Prepared = std::expected<PreparedRun, ApiError>;

Prepared prepare_compose(Ctx& ctx) {
  const Settings& settings = ctx.app.settings;
  const seconds limit(settings.compose_time_limit_seconds);
  // The clock starts before the body is read, so probing and added silence are charged to the same
  // limit: of 300 s, 40 s of preparation leave 260 s for the composition.
  const auto deadline = Clock::now() + limit;

  LUMORA_TRY(body, parse_body(ctx.req));
  auto clips_member = body->find("clips");
  if (clips_member == body->end() || !clips_member->is_array()) {
    return refuse(400, "clips 应为视频地址列表");
  }
  if (clips_member->empty()) return refuse(400, "请至少提供一个视频片段");
  // Ten clips pass, eleven do not. Checked before the loops below, so the number of lookups,
  // probes and silent-track runs per request stays bounded.
  if (clips_member->size() > kMaxClips) {
    return refuse(400, "最多合成 " + std::to_string(kMaxClips) + " 个片段");
  }
  std::vector<std::string> clip_urls;
  for (std::size_t i = 0; i < clips_member->size(); ++i) {
    const json& item = (*clips_member)[i];
    // A number, null or blank string in the list becomes an empty address and is refused by its
    // position, so no clip is silently skipped.
    std::string url = item.is_string() ? trimmed(item.get<std::string>()) : std::string();
    if (url.empty()) return refuse(400, ordinal(i) + "的地址无效");
    clip_urls.push_back(std::move(url));
  }
  Fields fields(*body);
  std::string bgm_url = trimmed(fields.optional_text("bgmUrl", "bgmUrl").value_or(""));
  std::string caption =
      trimmed(fields.optional_text("subtitleText", "subtitleText", lines(2000)).value_or(""));
  std::string size_text = trimmed(fields.optional_text("size", "size", line(20)).value_or(""));
  // The optional fields are read first and their errors asked for once; the values above mean
  // nothing if this is true.
  if (fields.failed()) return fields.refusal();
  auto size = parse_size(size_text);
  if (!size) return refuse(400, "输出尺寸无效，应为 宽x高（如 1080x1920）");
  // Counts characters, not bytes: 200 Chinese characters take 600 bytes in UTF-8 and would fail a
  // check on size(). Exactly 500 characters still pass.
  if (media::count_chars(caption) > kMaxSubtitleChars) {
    return refuse(400, "字幕文字不能超过 " + std::to_string(kMaxSubtitleChars) + " 个字");
  }

  // Every address is checked before any ffmpeg work starts.
  std::vector<uploads::StoredUpload> clips;
  for (std::size_t i = 0; i < clip_urls.size(); ++i) {
    auto found = own_upload(ctx, clip_urls[i], "video/", ordinal(i) + "不是您上传的视频",
                            ordinal(i) + "不是视频文件");
    if (!found.server_error.empty()) return server_error(found.server_error);
    if (!found.upload) return refuse(400, found.refusal);
    clips.push_back(std::move(*found.upload));
  }
  std::optional<uploads::StoredUpload> bgm;
  if (!bgm_url.empty()) {
    auto found =
        own_upload(ctx, bgm_url, "audio/", "背景音乐不是您上传的音频", "背景音乐不是音频文件");
    if (!found.server_error.empty()) return server_error(found.server_error);
    if (!found.upload) return refuse(400, found.refusal);
    bgm = std::move(found.upload);
  }

  auto dir = uploads::scratch_dir(settings);
  if (!dir) return server_error(dir.error());
  // From here on any early return deletes the files made so far, as the scratch goes with this
  // pointer. The reference stays valid when the pointer is moved, since the object itself does not
  // move.
  auto owned_scratch = std::make_unique<ScratchFiles>(*dir);
  ScratchFiles& scratch = *owned_scratch;

  // Read each clip once: a picture or a broken file is named before the long run.
  std::vector<std::string> inputs;
  double total = 0;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    auto info = media::probe_media(settings.ffmpeg, clips[i].path, scratch.dir());
    // Two different ends: an error means that the probe could not run (503), an empty value that
    // it ran but could not read the file (400).
    if (!info) return tool_missing(info.error());
    if (!*info || !(*info)->has_video) {
      return refuse(400, ordinal(i) + "无法读取，请上传有效的视频文件");
    }
    // Clips of 4, 5.5 and 6 seconds give 15.5. The sum times the subtitles and is the total that
    // progress is measured against.
    total += (*info)->duration;
    std::filesystem::path input = clips[i].path;
    if (!(*info)->has_audio) {
      auto silent = with_silence(settings, scratch, input, remaining(deadline));
      if (!silent) return refuse(422, ordinal(i) + silent.error());
      // A clip with sound is read from where it is stored; only the silent-track copy lies in
      // scratch, so cleaning up never touches the user's upload.
      input = *silent;
    }
    inputs.push_back(media::file_url(input));
  }
  if (bgm) {
    auto info = media::probe_media(settings.ffmpeg, bgm->path, scratch.dir());
    if (!info) return tool_missing(info.error());
    if (!*info || !(*info)->has_audio) {
      return refuse(400, "背景音乐无法读取，请上传有效的音频文件");
    }
  }

  video_edit::ComposeSettings compose;
  compose.width = size->width;
  compose.height = size->height;
  if (bgm) compose.bgm_path = media::file_url(bgm->path);
  if (!caption.empty()) {
    std::filesystem::path srt = scratch.make(".srt");
    std::ofstream out(srt, std::ios::binary | std::ios::trunc);
    out << media::caption_srt(caption, size->width, size->height, total);
    // Closing flushes what is buffered, so a full disk shows in the check after it. Checked before
    // closing, a late write failure would pass and ffmpeg would read a cut-off file.
    out.close();
    if (!out) return server_error("无法写入字幕文件 " + srt.string());
    compose.subtitle_path = std::filesystem::absolute(srt).string();
  }

  std::filesystem::path output = scratch.make(".mp4");
  auto args = video_edit::build_compose_args(inputs, compose, media::file_url(output));
  // Browsers play H.264 only in 4:2:0; a clip in another layout would otherwise carry it over.
  args.insert(args.end() - 1, {"-pix_fmt", "yuv420p"});
  return PreparedRun{.scratch = std::move(owned_scratch),
                     .args = std::move(args),
                     .output = output,
                     .total_seconds = total > 0 ? std::optional<double>(total) : std::nullopt,
                     .name = "smart-edit.mp4",
                     .message = "合成完成",
                     .what = "视频合成",
                     .limit = limit,
                     .budget = remaining(deadline),
                     .user_id = ctx.me().id};
}

// The run lives in this function until the answer is built, so its scratch files go only after the
// result has been stored.
Reply compose(Ctx& ctx) {
  LUMORA_TRY(run, prepare_compose(ctx));
  return run_now(ctx, *run);
}

// Preparation, including probing and silent tracks, still happens within the request, so bad input
// is refused at once and no job is made for it. Only the final ffmpeg run moves to the job.
Reply compose_job(Ctx& ctx) {
  LUMORA_TRY(run, prepare_compose(ctx));
  return start_job(ctx, std::move(*run), "compose");
}

// ---------------------------------------------------------------- voice-over merge

Prepared prepare_synthesize(Ctx& ctx) {
  const Settings& settings = ctx.app.settings;
  // No deadline is kept here: the single probe is not charged, and ffmpeg gets the whole limit as
  // its budget.
  const seconds limit(settings.voice_merge_time_limit_seconds);

  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  std::string video_url = trimmed(fields.text("videoUrl", "videoUrl"));
  std::string audio_url = trimmed(fields.text("audioUrl", "audioUrl"));
  if (fields.failed()) return fields.refusal();

  auto video =
      own_upload(ctx, video_url, "video/", "视频不是您上传的文件", "videoUrl 不是视频文件");
  if (!video.server_error.empty()) return server_error(video.server_error);
  if (!video.upload) return refuse(400, video.refusal);
  auto audio =
      own_upload(ctx, audio_url, "audio/", "配音不是您上传的音频", "audioUrl 不是音频文件");
  if (!audio.server_error.empty()) return server_error(audio.server_error);
  if (!audio.upload) return refuse(400, audio.refusal);

  auto dir = uploads::scratch_dir(settings);
  if (!dir) return server_error(dir.error());
  auto scratch = std::make_unique<ScratchFiles>(*dir);
  std::filesystem::path output = scratch->make(".mp4");
  // The merged file is as long as the picture.
  auto info = media::probe_media(settings.ffmpeg, video.upload->path, scratch->dir());
  std::optional<double> total;
  // The length only serves progress, so a failed probe is not refused here. If the tools cannot
  // run at all, finish_run reports it.
  if (info && *info && (*info)->duration > 0) total = (*info)->duration;
  // The sound is padded with silence so that a short narration does not cut the
  // picture; "-shortest" then ends the file with the picture.
  std::vector<std::string> args{"-i",         media::file_url(video.upload->path),
                                "-i",         media::file_url(audio.upload->path),
                                "-map",       "0:v:0",
                                "-map",       "1:a:0",
                                "-c:v",       "copy",
                                "-af",        "apad",
                                "-c:a",       "aac",
                                "-shortest",  "-movflags",
                                "+faststart", "-f",
                                "mp4",        media::file_url(output)};
  // "holiday.mov" is stored as "holiday-voice.mp4"; without a usable name it becomes
  // "video-voice.mp4".
  std::string stem = std::filesystem::path(video.upload->original_name).stem().string();
  // With 30 s of picture, 12 s of narration is padded to 30 s and 45 s of narration is cut at 30
  // s. "+faststart" puts the index at the front of the file, so a browser can start playing before
  // it has loaded the whole file.
  return PreparedRun{.scratch = std::move(scratch),
                     .args = media::ffmpeg_args(std::move(args)),
                     .output = output,
                     .total_seconds = total,
                     .name = (stem.empty() ? "video" : stem) + "-voice.mp4",
                     .message = "配音合成完成",
                     .what = "配音合成",
                     .limit = limit,
                     .budget = limit,
                     .user_id = ctx.me().id};
}

Reply synthesize(Ctx& ctx) {
  LUMORA_TRY(run, prepare_synthesize(ctx));
  return run_now(ctx, *run);
}

Reply synthesize_job(Ctx& ctx) {
  LUMORA_TRY(run, prepare_synthesize(ctx));
  return start_job(ctx, std::move(*run), "voice");
}

// ---------------------------------------------------------------- jobs

std::string job_id(const Ctx& ctx) {
  // Match 0 is the whole path; the id is the first group of the route's pattern.
  return ctx.req.matches.size() > 1 ? ctx.req.matches[1].str() : "";
}

Reply job_state(Ctx& ctx) {
  auto* jobs = ctx.app.services.find<VideoJobs>();
  if (!jobs) return refuse(404, "任务不存在");
  // An unknown id and another user's job get the same 404, so the answer does not tell whether the
  // id exists.
  auto view = jobs->view(ctx.db(), ctx.me().id, job_id(ctx));
  if (!view) return server_error(view.error());
  if (!*view) return refuse(404, "任务不存在");
  return answer(std::move(**view));
}

Reply job_cancel(Ctx& ctx) {
  auto* jobs = ctx.app.services.find<VideoJobs>();
  if (!jobs) return refuse(404, "任务不存在");
  auto result = jobs->cancel(ctx.db(), ctx.me().id, job_id(ctx));
  if (!result) return server_error(result.error());
  switch (*result) {
    case VideoJobs::Cancel::not_found:
      return refuse(404, "任务不存在");
    case VideoJobs::Cancel::finished:
      return refuse(409, "任务已结束，无法停止");
    case VideoJobs::Cancel::stopping:
      break;
  }
  // The stop has been asked for, not completed: the job may still be running, and the page learns
  // its end by polling the state.
  return answer(json{{"status", "cancelling"}}, "正在停止");
}

}  // namespace

void register_video_routes(Router& router, App&) {
  router.post("/api/video-edit/compose", Access::signed_in(), compose);
  router.post("/api/video-voice/synthesize", Access::signed_in(), synthesize);
  router.post("/api/video-edit/compose/jobs", Access::signed_in(), compose_job);
  router.post("/api/video-voice/synthesize/jobs", Access::signed_in(), synthesize_job);
  // The group in parentheses is what job_id reads. A pattern for a new job route has to keep the
  // id as its first group.
  router.get(R"(/api/video-jobs/([0-9a-f]{32}))", Access::signed_in(), job_state);
  router.post(R"(/api/video-jobs/([0-9a-f]{32})/cancel)", Access::signed_in(), job_cancel);
}

namespace {

// A server's lasting name among the processes on one database: its host and port. One on a
// port chosen at start has none.
std::string instance_name(const Settings& settings) {
  // An empty name keeps VideoJobs from failing jobs as left over from an earlier run of this
  // server; those of a lost owner then end through the lease.
  if (settings.port == 0) return {};
  char host[256] = {};
  // One byte less than the buffer is offered, so the zeroed last byte ends the string even if a
  // long name is cut without a terminator. The result looks like "box1:8080".
  if (gethostname(host, sizeof host - 1) != 0) return {};
  return std::string(host) + ":" + std::to_string(settings.port);
}

}  // namespace

// The app's pool must exist before this call and outlive the service, which keeps a reference to
// it. Jobs also use the app itself when they store their file.
Result<void> start_video_jobs(Services& services, App& app) {
  services.add(
      std::make_unique<VideoJobs>(services.clock(), *app.pool, instance_name(app.settings)));
  return {};
}

}  // namespace lumora::platform::media
