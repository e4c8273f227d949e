// Figures of a customer's workspace: token statistics and the workbench summary.
#pragma once

#include <cstdint>

#include "core/http_api.hpp"

namespace lumora::platform::workspace {

// `total`, `byProvider`, `byModel`, `byFeature` of the user's AI calls.
Result<json> token_stats(Connection& db, std::int64_t user_id);
// Tokens and calls of each of the last `days` local days, oldest first, quiet days with 0.
Result<json> token_daily(Connection& db, std::int64_t user_id, std::int64_t days, std::int64_t now);
// The workbench: `kpi`, 30 days of `trend`, today's `recentActivities`, `generatedAt`.
Result<json> customer_summary(Connection& db, std::int64_t user_id, std::int64_t now);

}  // namespace lumora::platform::workspace
