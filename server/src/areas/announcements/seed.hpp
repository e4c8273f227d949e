// Demo announcements: published ones for the ticker and drafts.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::announcements {

// Published and draft announcements.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::announcements
