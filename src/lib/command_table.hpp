#pragma once

#include "lib/command_registry.hpp"

namespace lumora {

// Fills the registry with the host's own commands, module by module.
void register_host_commands(CommandRegistry& registry);

}  // namespace lumora
