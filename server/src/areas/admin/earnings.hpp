// Earnings from the shared ledger, in the types the administrator's pages show:
//   agent_fee                     → `agent_open`        (开通代理商)
//   customer_fee, customer_open   → `customer_open`     (开通客户)
//   customer_fee, plan            → `customer_fee`      (客户套餐费)
//   commission                    → `agent_settlement`  (分成结算)
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::admin {

inline constexpr std::array<std::string_view, 4> kEarningTypes{"agent_open", "customer_open",
                                                               "customer_fee", "agent_settlement"};

struct EarningFilter {
  std::optional<std::int64_t> agent_id;
  DayRange days;
  std::optional<std::string> type;                              // one of kEarningTypes
  std::string order = "ORDER BY e.created_at DESC, e.id DESC";  // from `earning_order` only
};

// The ORDER BY clause for a `sort` and `order` query (createdAt, amount, type), or the
// refusal's text.
std::expected<std::string, std::string> earning_order(const std::optional<std::string>& sort,
                                                      const std::optional<std::string>& order);

// Per agent, most earned first: `agentId`, `agentName`, `agentPhone`, `customerCount`,
// `totalRevenue` (commissions not failed), `commissionRate`.
Result<json> earnings_summary(Connection& db);

// Ledger entries newest first: `id`, `createdAt`, `agentId`, `agentName`, `userId`,
// `userName`, `userPhone`, `type`, `amount`, `status`, `description`.
Result<sql::PageOf<json>> earning_records(Connection& db, const EarningFilter& filter,
                                          const Page& page);
// The sum in yuan of every entry the filter matches.
Result<double> earning_total(Connection& db, const EarningFilter& filter);

}  // namespace lumora::platform::admin
