// Registration of every native command of the host.
#pragma once

#include <memory>

#include "lib/command_registry.hpp"
#include "lib/local_media.hpp"
#include "video_edit/commands.hpp"

namespace lumora {

// Fills the registry with the host's own commands, module by module.
// `compose` says where composed videos, running compositions and progress go.
void register_host_commands(CommandRegistry& registry, ComposeHost compose = {});

}  // namespace lumora
