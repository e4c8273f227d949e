// The video commands and what they report to the page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/command_registry.hpp"
#include "lib/local_media.hpp"
#include "video_edit/progress.hpp"
#include "video_edit/running.hpp"

namespace lumora {

// What the compose command reports to the page and where it keeps its running compositions.
struct ComposeHost {
  std::shared_ptr<local_media::ComposedOutputs> outputs;  // each composed file, when given
  // Running compositions by output path; the app owns it and stops them all on quitting.
  std::shared_ptr<video_edit::RunningCompositions> running;
  // Page events ("video_edit:progress"); none when empty.
  std::function<void(const std::string& name, const Json& payload)> emit;
};

// Adds video_edit_probe, video_edit_compose and video_edit_cancel.
void register_video_edit_commands(CommandRegistry& registry, ComposeHost host);
void register_video_edit_commands(CommandRegistry& registry,
                                  std::shared_ptr<local_media::ComposedOutputs> outputs = nullptr);

// The progress event's payload; unknown numbers are null.
Json progress_event(const std::string& output_path, const video_edit::ComposeProgress& progress);

}  // namespace lumora
