// Demo rows of the feature switches.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::features {

// The second demo customer without the referral module.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::features
