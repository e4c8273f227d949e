// Demo rows of the customer workspace.
#pragma once

#include <cstdint>

#include "core/area.hpp"
#include "core/database.hpp"

namespace lumora::platform {

struct WorkspaceDemoUsers {
  std::int64_t agent_id;
  std::int64_t customer_id;         // the demo customer: a living workspace
  std::int64_t direct_customer_id;  // a second account with a little of everything
};

// Materials, finished tickets, notifications and sign-in history for the demo accounts. AI token
// usage is left to real calls: the AI suites count that table whole.
Result<void> seed_workspace_demo(Connection& db, const WorkspaceDemoUsers& users, std::int64_t now);

}  // namespace lumora::platform

namespace lumora::platform::workspace {
// The area's demo rows, in the shape every area's seeding takes.
Result<void> seed_demo(Connection& db, const DemoUsers& users);
}  // namespace lumora::platform::workspace
