#pragma once

#include "core/area.hpp"

namespace lumora::platform::announcements {

// Published and draft announcements.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::announcements
