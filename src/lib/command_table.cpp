#include "lib/command_table.hpp"

namespace lumora {

void register_host_commands(CommandRegistry& registry) { (void)registry; }

}  // namespace lumora
