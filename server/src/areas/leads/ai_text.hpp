// Short texts from the customer's AI providers (comments, lead scores), for work that runs
// outside a request as well as inside one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/database.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

// The answer of the first of the user's keys whose provider answers, or nothing when the user
// has no key or none answers within `budget` (callers then use their own rule).
std::optional<std::string> ask_ai(const Settings& settings, Connection& db, std::int64_t user_id,
                                  const std::string& system, const std::string& prompt,
                                  std::chrono::seconds budget);

}  // namespace lumora::platform::leads
