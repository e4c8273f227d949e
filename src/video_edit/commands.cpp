// The compose and stop commands, and progress events at most a few a second.
#include "video_edit/commands.hpp"

#include <chrono>
#include <cmath>
#include <memory>
#include <variant>

#include "video_edit/compose_job.hpp"
#include "video_edit/compose_request.hpp"
#include "video_edit/filter_graph.hpp"
#include "video_edit/locate.hpp"

namespace lumora {
namespace {

using video_edit::ComposePayload;
using video_edit::ComposeResult;

// A few events a second are enough for a bar; FFmpeg itself reports about twice a second.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

// JSON has no way to write NaN or infinity, so these become null just like a missing value.
Json number_or_null(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? Json(*value) : Json(nullptr);
}

Result<OrderedJson> video_edit_probe(const CommandCall&) { return video_edit::probe_ffmpeg(); }

// The emitter for one composition: at most one event per interval, never a step back.
std::function<void(const video_edit::ComposeProgress&)> progress_reporter(const ComposeHost& host,
                                                                          std::string output) {
  // An empty function is a signal in itself: run_compose_job then asks FFmpeg for no report at
  // all.
  if (!host.emit) return {};
  using Clock = std::chrono::steady_clock;
  // The time and position of the last event live inside the returned function, so each composition
  // has its own. Starting at -1.0 lets a first report of 0 seconds through.
  return [emit = host.emit, output = std::move(output), last = std::optional<Clock::time_point>(),
          furthest = -1.0](const video_edit::ComposeProgress& p) mutable {
    auto now = Clock::now();
    // Reports inside the interval are dropped, not queued: of reports at 0, 100 and 300 ms, the
    // first and third are sent.
    if (last && now - *last < kProgressInterval) return;
    // An equal position still passes. A refused step back leaves the timer alone, so the next
    // valid report need not wait again.
    if (p.processed_seconds < furthest) return;
    last = now;
    furthest = p.processed_seconds;
    emit("video_edit:progress", progress_event(output, p));
  };
}

// Runs on the calling thread until the composition is over. Decoding, validation and locating
// FFmpeg come before registration, so a request that fails there never appears among the running
// compositions.
CommandResult video_edit_compose(const CommandCall& call, const ComposeHost& host) {
  auto payload = take_payload<ComposePayload>(call, video_edit::decode_compose_payload);
  if (!payload) return fail(payload.error());

  auto checked = video_edit::validate_compose_request(*payload);
  if (!checked) return fail(checked.error());
  // Validation can refuse in two ways: an error fails the command, while a ready ComposeResult
  // goes to the page as an ordinary reply.
  if (auto* refused = std::get_if<ComposeResult>(&*checked)) return video_edit::to_json(*refused);

  auto ffmpeg = video_edit::locate_ffmpeg();
  if (!ffmpeg) return fail(ffmpeg.error());

  auto settings = video_edit::effective_settings(*payload);
  auto args = video_edit::build_compose_args(payload->input_files, settings, payload->output_path);

  // Registered before FFmpeg starts, so a stop that comes early is not lost.
  auto entry = host.running->begin(payload->output_path);
  // The watch points into the registered entry, so the entry must live until the job has ended;
  // the blocking call below ensures that. The target duration is shared evenly: 30 seconds over 4
  // clips gives each a limit of 7.5.
  video_edit::ComposeWatch watch{
      .stop = &entry->stop(),
      .on_progress = progress_reporter(host, payload->output_path),
      .clip_count = payload->input_files.size(),
      .clip_limit = settings.target_duration
                        ? std::optional<double>(*settings.target_duration /
                                                static_cast<double>(payload->input_files.size()))
                        : std::nullopt,
  };
  auto result = video_edit::run_compose_job_blocking(
      video_edit::prepare_ffmpeg_process(*ffmpeg, std::move(args)), *ffmpeg, payload->output_path,
      std::move(watch));
  // The whole error is passed on, not just its text, so the page still gets the separate code for
  // a cancelled composition.
  if (!result) return std::unexpected(std::move(result.error()));
  // The window shows exactly the videos composed here, and nothing else of the disk.
  if (host.outputs && result->success && result->output_path) {
    host.outputs->add(*result->output_path);
  }
  return video_edit::to_json(*result);
}

Result<std::string> decode_cancel_payload(const Json& value) {
  if (!value.is_object()) return fail("应为对象");
  auto it = value.find("outputPath");
  if (it == value.end() || !it->is_string()) return fail("缺少 outputPath");
  return it->get<std::string>();
}

// Compositions are registered under their output path, so that path is how the page names the one
// to stop. The compose command still gives its own answer, with the cancelled error.
Result<OrderedJson> video_edit_cancel(const CommandCall& call, const ComposeHost& host) {
  auto output = take_payload<std::string>(call, decode_cancel_payload);
  if (!output) return fail(output.error());
  // A count of zero means nothing was running under that path, which is reported as a failure and
  // not as a successful stop.
  if (host.running->stop(*output) == 0) return fail("没有正在进行的合成: " + *output);
  return OrderedJson{{"outputPath", *output}, {"cancelled", true}};
}

}  // namespace

// The output path goes into each event so that the page can tell simultaneous compositions apart.
Json progress_event(const std::string& output_path, const video_edit::ComposeProgress& p) {
  return Json{{"outputPath", output_path},
              {"processedSeconds", p.processed_seconds},
              {"totalSeconds", number_or_null(p.total_seconds)},
              {"speed", number_or_null(p.speed)},
              {"remainingSeconds", number_or_null(p.remaining_seconds)}};
}

void register_video_edit_commands(CommandRegistry& registry, ComposeHost host) {
  // This must come before the lambdas copy host. Both copies then share one set of running
  // compositions; otherwise cancel could not find what compose registered.
  if (!host.running) host.running = std::make_shared<video_edit::RunningCompositions>();
  registry.add("video_edit_probe", video_edit_probe);
  registry.add("video_edit_compose",
               [host](const CommandCall& call) { return video_edit_compose(call, host); });
  registry.add("video_edit_cancel",
               [host](const CommandCall& call) { return video_edit_cancel(call, host); });
}

// Without an emit function no progress events are sent, and the set of running compositions is
// created by the other overload, out of the caller's reach.
void register_video_edit_commands(CommandRegistry& registry,
                                  std::shared_ptr<local_media::ComposedOutputs> outputs) {
  register_video_edit_commands(registry, ComposeHost{.outputs = std::move(outputs)});
}

}  // namespace lumora
