// The per-day sums' time zone: they are built again when the server's zone differs.
#pragma once

#include <string>

#include "core/database.hpp"

namespace lumora::platform {
struct App;
class Services;
}  // namespace lumora::platform

namespace lumora::platform::admin {

// How this process reads local time, as a text that changes with the zone's rules.
std::string local_days_zone();
// Rebuilds every per-day sum from its rows unless they were built in this zone; notes the zone.
Result<void> keep_sums_on_local_days(Connection& db);
// The same at start, before requests come (an area's start-up step, not a running service).
Result<void> check_local_days_at_start(Services& services, App& app);

}  // namespace lumora::platform::admin
