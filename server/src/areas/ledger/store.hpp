// The shared ledger: agents' terms, fees and the commissions earned on them. Functions take an
// optional agent: one agent's share of the ledger, or the whole ledger for administrators.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::ledger {

struct AgentTerms {
  std::string level = "district";
  std::string region;
  std::int64_t commission_bp = 0;  // basis points: 1500 is a rate of 0.15
  double rate() const { return static_cast<double>(commission_bp) / 10000.0; }
  std::int64_t opening_fee_cents = 0;
};
// The agent's terms; an agent without a stored row earns no commission.
Result<AgentTerms> agent_terms(Connection& db, std::int64_t agent_id);
Result<void> save_agent_terms(Connection& db, std::int64_t agent_id, const AgentTerms& terms,
                              std::int64_t now);

// The agent's share of `amount_cents`, rounded to the cent.
std::int64_t commission_cents(std::int64_t amount_cents, std::int64_t commission_bp);

struct CustomerFee {
  std::optional<std::int64_t> agent_id;  // the customer's agent; none for direct customers
  std::int64_t customer_id = 0;
  std::string source;  // `customer_open` or `plan`
  std::int64_t amount_cents = 0;
  std::string description;
  std::optional<std::int64_t> recorded_by;
  std::int64_t now = 0;
};
// Records the fee and, for an agent's customer, the agent's commission on it at the agent's
// current rate. A zero fee records nothing. Answers the fee entry's id.
Result<std::optional<std::int64_t>> record_customer_fee(Connection& db, const CustomerFee& fee);

// The fee a new agent pays the platform (`agent_fee`, source `agent_open`); zero records
// nothing. Answers the entry's id.
Result<std::optional<std::int64_t>> record_agent_fee(Connection& db, std::int64_t agent_id,
                                                     std::int64_t amount_cents,
                                                     const std::string& description,
                                                     std::optional<std::int64_t> recorded_by,
                                                     std::int64_t now);

// `paid` (collected and settled offline, stamped with `now`) or `failed`; false: no such entry.
Result<bool> mark_entry(Connection& db, std::int64_t entry_id, const std::string& status,
                        std::int64_t now);
// Demo data: the fee entry and the commission earned on it take `status`, `paid` ones
// stamped with `paid_at`.
Result<void> settle_with_commission(Connection& db, std::int64_t fee_id, const std::string& status,
                                    std::int64_t paid_at);

// Adds the entry to the ledger sums (`sign` 1) or takes it back out (-1). Every writer of
// `ledger_entries` calls it in the transaction of its change: after an insert, and before and
// after changing an entry's state.
Result<void> count_entry(Connection& db, std::int64_t entry_id, int sign);

// The commissions of agent `u.id` that count as earned, in cents, read from the sums (an SQL
// expression for a query over `users u`).
inline constexpr const char* kAgentCommissionCents =
    "(SELECT COALESCE(SUM(s.cents), 0) FROM ledger_totals s"
    " WHERE s.agent_key = u.id AND s.type = 'commission' AND s.status <> 'failed')";

// Marks several pending entries at once, all or none. `refused` names the first entry that is
// missing or already marked; otherwise `cents` is the sum of the marked amounts.
struct MarkOutcome {
  std::optional<std::int64_t> refused;
  std::string refused_status;  // empty: no such entry
  std::int64_t cents = 0;
};
Result<MarkOutcome> mark_pending_entries(Connection& db, const std::vector<std::int64_t>& ids,
                                         const std::string& status, std::int64_t now);

// `totalEarnings`, `monthEarnings`, `pendingEarnings`, `balance` (commissions; failed ones
// never count; the balance is what has been settled), `commissionRate`, `customerCount`,
// `monthlyTrend` (six local months, oldest first: `month` "YYYY-MM", `amount`).
Result<json> settlement_overview(Connection& db, std::optional<std::int64_t> agent_id,
                                 std::int64_t now);
// Entries newest first unless `order` (from `settlement_order` only) says otherwise: `id`,
// `type`, `source`, `amount`, `status`, `description`, `paidAt`, `createdAt`, `customerId`,
// `customerName`, `customerPhone`, `agentId`.
Result<sql::PageOf<json>> settlement_records(
    Connection& db, std::optional<std::int64_t> agent_id, const Page& page,
    std::string_view order = "ORDER BY e.created_at DESC, e.id DESC");
// The ORDER BY clause for a `sort` and `order` query (createdAt, paidAt, amount, status,
// type), or the refusal's text.
std::expected<std::string, std::string> settlement_order(const std::optional<std::string>& sort,
                                                         const std::optional<std::string>& order);

}  // namespace lumora::platform::ledger
