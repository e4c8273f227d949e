// Demo tickets, numbered like tickets filed through the API.
#pragma once

#include <cstdint>
#include <optional>

#include "core/database.hpp"

namespace lumora::platform {

// One demo ticket, numbered like tickets filed through the API; an assignee also names the
// ticket's handler.
struct DemoTicket {
  std::int64_t user_id = 0;
  std::optional<std::int64_t> agent_id;
  const char* title = "";
  const char* content = "";
  const char* category = "";
  const char* priority = "";
  const char* status = "";
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::optional<std::int64_t> assignee_id;
};
// Also used by the workspace demo, whose tickets show every state.
Result<std::int64_t> insert_demo_ticket(Connection& db, const DemoTicket& ticket);

}  // namespace lumora::platform
