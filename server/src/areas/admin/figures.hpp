// The platform figures of the administrator's dashboard, computed from the database.
#pragma once

#include <cstdint>

#include "core/http_api.hpp"

namespace lumora::platform::admin {

struct ProviderCounts {
  std::int64_t total = 0;
  std::int64_t enabled = 0;
};
// The AI service providers of the registry (none until the registry's table exists).
Result<ProviderCounts> provider_counts(Connection& db);

// Agents and customers (all, active, new this and last local month), pending tickets,
// materials, published content, providers, the five agents with most customers and the
// agents per province (the first part of their region).
Result<json> dashboard_figures(Connection& db, std::int64_t now);

}  // namespace lumora::platform::admin
