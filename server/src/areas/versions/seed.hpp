// Demo rows of the mobile app versions.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::versions {

// One released Android version.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::versions
