#include "video_edit/commands.hpp"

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

Result<OrderedJson> video_edit_probe(const CommandCall&) { return video_edit::probe_ffmpeg(); }

Result<OrderedJson> video_edit_compose(const CommandCall& call,
                                       const std::shared_ptr<local_media::ComposedOutputs>& outputs) {
  auto payload = take_payload<ComposePayload>(call, video_edit::decode_compose_payload);
  if (!payload) return fail(payload.error());

  auto checked = video_edit::validate_compose_request(*payload);
  if (!checked) return fail(checked.error());
  if (auto* refused = std::get_if<ComposeResult>(&*checked)) return video_edit::to_json(*refused);

  auto ffmpeg = video_edit::locate_ffmpeg();
  if (!ffmpeg) return fail(ffmpeg.error());

  auto settings = video_edit::effective_settings(*payload);
  auto args = video_edit::build_compose_args(payload->input_files, settings, payload->output_path);
  auto result = video_edit::run_compose_job_blocking(
      video_edit::prepare_ffmpeg_process(*ffmpeg, std::move(args)), *ffmpeg,
      payload->output_path);
  if (!result) return fail(result.error());
  // The window shows exactly the videos composed here, and nothing else of the disk.
  if (outputs && result->success && result->output_path) outputs->add(*result->output_path);
  return video_edit::to_json(*result);
}

}  // namespace

void register_video_edit_commands(CommandRegistry& registry,
                                  std::shared_ptr<local_media::ComposedOutputs> outputs) {
  registry.add("video_edit_probe", video_edit_probe);
  registry.add("video_edit_compose",
               [outputs](const CommandCall& call) { return video_edit_compose(call, outputs); });
}

}  // namespace lumora
