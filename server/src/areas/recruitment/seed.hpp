// Demo rows of the recruitment area.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::recruitment {

// The demo customer's jobs in every state, search configurations (an active one on BOSS直聘
// with auto-contact) and a candidate pool with someone in every stage.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::recruitment
