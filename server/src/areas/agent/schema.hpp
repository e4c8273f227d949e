// Indexes behind the agent back office's figures, which read other areas' tables per customer.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Customers by agent (or all of them) newest first; AI calls per customer and time with what the
// usage board sums; materials per customer and kind; tickets per customer and state; referrals
// newest first. The indexes on candidates and scans sit with their tables (recruitment and
// referral come later in the area list).
inline constexpr std::string_view kAgentReads = R"sql(
CREATE INDEX users_by_agent_role ON users(agent_id, role, created_at);
CREATE INDEX users_by_role ON users(role, created_at);
CREATE INDEX users_by_referrer_time ON users(referrer_id, created_at);
CREATE INDEX token_usage_by_user_tokens
  ON token_usage(user_id, created_at, total_tokens, success, feature);
CREATE INDEX materials_by_user_type ON materials(user_id, file_type);
CREATE INDEX tickets_by_user_state_time ON tickets(user_id, status, created_at);
)sql";

// The customers' token index the ai area adds contains the usage index above, which goes.
// Released in one step with that index, and run here since this area makes the index it drops.
inline constexpr std::string_view kAgentUsageIndexReplaced = R"sql(
DROP INDEX IF EXISTS token_usage_by_user_tokens;
)sql";

}  // namespace lumora::platform::schema
