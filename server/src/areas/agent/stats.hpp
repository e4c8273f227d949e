// Figures over an agent's customers (every customer for administrators): the workbench,
// the business lines and the AI usage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "areas/agent/store.hpp"

namespace lumora::platform::agent {

// Seconds at which `period` (`today`, `week` from Monday, `month`, `all`) began, local time;
// nothing for an unknown period.
std::optional<std::int64_t> period_start(const std::string& period, std::int64_t now);

Result<json> agent_statistics(Connection& db, Owner owner, std::int64_t since, std::int64_t now);
// Visitors count from `visitors_since` (the share board's period); the rest are totals.
Result<json> business_lines(Connection& db, Owner owner, std::int64_t visitors_since);
Result<json> usage_summary(Connection& db, Owner owner, std::int64_t now);

}  // namespace lumora::platform::agent
