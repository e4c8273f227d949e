#include "lib/command_table.hpp"

#include "ai_proxy/commands.hpp"
#include "video_edit/commands.hpp"

namespace lumora {

void register_host_commands(CommandRegistry& registry,
                            std::shared_ptr<local_media::ComposedOutputs> composed) {
  register_video_edit_commands(registry, std::move(composed));
  register_ai_commands(registry);
}

}  // namespace lumora
