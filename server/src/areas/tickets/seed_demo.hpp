// Demo rows of the ticket area.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::tickets {

// Open tickets of the demo customers, one taken by the agent.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::tickets
