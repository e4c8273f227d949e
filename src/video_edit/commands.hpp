#pragma once

#include "lib/command_registry.hpp"

namespace lumora {

// Adds video_edit_probe and video_edit_compose.
void register_video_edit_commands(CommandRegistry& registry);

}  // namespace lumora
