// Demo rows of the provider registry.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::providers {

// Providers across the categories (keys only on the ones platform calls do not reach, so a
// demo server never sends a made-up key) and a week of AI usage over several models.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::providers
