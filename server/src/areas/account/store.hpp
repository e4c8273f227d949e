// A customer's own account: plan, usage counters, subscription history and staff.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/http_api.hpp"

namespace lumora::platform::account {

struct Plan {
  std::string name;
  std::int64_t start_at = 0;
  std::int64_t expire_at = 0;
  std::string status;
};

// The newest subscription still running at `now`; an expired one counts as none.
Result<std::optional<Plan>> current_plan(Connection& db, std::int64_t user_id, std::int64_t now);
// Every subscription, newest first; a plan past its end reads `expired`.
Result<json> subscription_history(Connection& db, std::int64_t user_id, std::int64_t now);
// `tokens`, `apiCalls`, `aiCreations`, `digitalHumans` of the user.
Result<json> usage_counters(Connection& db, std::int64_t user_id);
// A plan recorded for the customer (collected offline); answers the new subscription's id.
struct NewPlan {
  std::string name;
  std::int64_t amount_cents = 0;
  std::int64_t start_at = 0;
  std::int64_t expire_at = 0;
};
Result<std::int64_t> record_subscription(Connection& db, std::int64_t user_id, const NewPlan& plan);

Result<json> list_employees(Connection& db, std::int64_t owner_id);

}  // namespace lumora::platform::account
