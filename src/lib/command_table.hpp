#pragma once

#include <memory>

#include "lib/command_registry.hpp"
#include "lib/local_media.hpp"

namespace lumora {

// Fills the registry with the host's own commands, module by module.
// `composed` collects the videos the compose command writes.
void register_host_commands(CommandRegistry& registry,
                            std::shared_ptr<local_media::ComposedOutputs> composed = nullptr);

}  // namespace lumora
