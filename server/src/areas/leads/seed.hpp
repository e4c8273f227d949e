// Demo rows of the lead area.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::leads {

// The demo customer's deliveries in every state, a comment task with its records, leads in
// every state and a running acquisition task.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::leads
