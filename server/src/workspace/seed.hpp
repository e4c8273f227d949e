#pragma once

#include <cstdint>

#include "database.hpp"

namespace lumora::platform {

struct WorkspaceDemoUsers {
  std::int64_t agent_id;
  std::int64_t customer_id;         // the demo customer: a living workspace
  std::int64_t direct_customer_id;  // a second account with a little of everything
};

// Materials, finished tickets, notifications, sign-in history and AI usage for the demo accounts.
Result<void> seed_workspace_demo(Connection& db, const WorkspaceDemoUsers& users, std::int64_t now);

}  // namespace lumora::platform
