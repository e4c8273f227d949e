// Agents as the administrator manages them: real accounts with role agent and their terms
// (level, region, commission rate, opening fee) from the shared ledger.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::admin {

inline constexpr std::array<std::string_view, 5> kLevels{"national", "province", "city",
                                                         "district", "personal"};
// Levels whose agents cover a region.
inline constexpr std::array<std::string_view, 3> kRegionalLevels{"province", "city", "district"};
inline constexpr std::array<std::string_view, 3> kAgentStates{"active", "frozen", "disabled"};

struct AgentFilter {
  std::optional<std::string> keyword;  // name or phone, anywhere
  std::optional<std::string> status;
  std::optional<std::string> level;
};
// Agent records: `id`, `name`, `phone`, `company`, `level`, `region`, `commissionRate`,
// `openingFee`, `totalCustomers`, `totalCommission`, `status`, `createdAt`.
Result<sql::PageOf<json>> list_agents(Connection& db, const AgentFilter& filter, const Page& page);
// The agent with `customers` (`id`, `name`, `phone`, `status`, `createdAt`), or nothing.
Result<std::optional<json>> load_agent(Connection& db, std::int64_t id, bool with_customers);

struct NewAgent {
  std::string phone;
  std::string name;
  std::string password_hash;
  std::string level;
  std::string region;
  std::int64_t commission_bp = 0;
  std::int64_t opening_fee_cents = 0;
  std::optional<std::int64_t> opened_by;
  std::int64_t now = 0;
};
// Opens the account (it can sign in at once), stores its terms and records the opening fee.
// Run inside the caller's transaction.
Result<std::int64_t> open_agent(Connection& db, const NewAgent& agent);

// `active` or `frozen`; leaving `active` ends every session of the agent (its customers keep
// theirs). False: no such agent.
Result<bool> set_agent_status(Connection& db, std::int64_t id, const std::string& status,
                              std::int64_t now);

}  // namespace lumora::platform::admin
