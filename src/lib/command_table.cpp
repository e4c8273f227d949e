// The host's commands registered in one place.
#include "lib/command_table.hpp"

#include "ai_proxy/commands.hpp"
#include "video_edit/commands.hpp"

namespace lumora {

void register_host_commands(CommandRegistry& registry, ComposeHost compose) {
  register_video_edit_commands(registry, std::move(compose));
  register_ai_commands(registry);
}

}  // namespace lumora
