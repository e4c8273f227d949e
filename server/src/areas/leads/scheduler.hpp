// The lead-acquisition schedulers: due comment tasks run their round, running acquisition tasks
// collect their leads. Time comes only from the services' clock.
#pragma once

#include <cstdint>

#include "core/area.hpp"
#include "core/lease.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

// One pass of both schedulers at `now`, each unit of work claimed as `runner`.
void scheduled_pass(const Settings& settings, const lease::Runner& runner, Connection& db,
                    std::int64_t now);

Result<void> start_services(Services& services, App& app);

}  // namespace lumora::platform::leads
