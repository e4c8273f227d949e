#pragma once

#include <memory>

#include "lib/command_registry.hpp"
#include "lib/local_media.hpp"

namespace lumora {

// Adds video_edit_probe and video_edit_compose; each composed file is added to
// `outputs` when given.
void register_video_edit_commands(CommandRegistry& registry,
                                  std::shared_ptr<local_media::ComposedOutputs> outputs = nullptr);

}  // namespace lumora
