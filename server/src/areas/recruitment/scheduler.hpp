// The recruitment schedulers on the services' clock: every 30 minutes each active search
// configuration runs (new candidates only, auto-contact where it is on); every 10 minutes the
// sweep notes answers and expires candidates left without one.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/area.hpp"
#include "core/lease.hpp"
#include "core/settings.hpp"

namespace lumora::platform::recruitment {

inline constexpr std::chrono::minutes kSearchInterval{30};
inline constexpr std::chrono::minutes kSweepInterval{10};

// One pass of each at `now`, each unit of work claimed as `runner`.
void search_pass(const lease::Runner& runner, Connection& db, std::int64_t now);
void sweep_pass(const Settings& settings, const lease::Runner& runner, Connection& db,
                std::int64_t now);

Result<void> start_services(Services& services, App& app);

}  // namespace lumora::platform::recruitment
