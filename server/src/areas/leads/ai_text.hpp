// Short texts from the customer's AI providers (comments, lead scores), for work that runs
// outside a request as well as inside one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/database.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

// The answer of the first provider that answers, chosen as every platform call chooses (the
// user's own keys, else the administrators' registry), or nothing when there is none or none
// answers within `budget` (callers then use their own rule). Every try is recorded in the
// token usage under `feature`, at `now`.
std::optional<std::string> ask_ai(const Settings& settings, Connection& db, std::int64_t user_id,
                                  std::int64_t now, const std::string& system,
                                  const std::string& prompt, std::chrono::seconds budget,
                                  std::string_view feature = "text");

}  // namespace lumora::platform::leads
