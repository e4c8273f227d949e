// Demo rows of referral sharing: codes and their scans.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::referral {

Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::referral
