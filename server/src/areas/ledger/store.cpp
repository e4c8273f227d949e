#include "areas/ledger/store.hpp"

#include <climits>

#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::ledger {
namespace {

double yuan(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// Commissions of the scope that count as earned (failed ones never do).
constexpr const char* kEarned =
    " FROM ledger_entries WHERE type = 'commission' AND status <> 'failed'"
    " AND (?1 IS NULL OR agent_id = ?1)";

Result<std::int64_t> cents_sum(Connection& db, const std::string& where,
                               std::optional<std::int64_t> agent_id, std::int64_t from,
                               std::int64_t to) {
  auto sum = sql::value<std::int64_t>(
      db, std::string("SELECT COALESCE(SUM(amount_cents), 0)") + kEarned + where, agent_id, from,
      to);
  if (!sum) return fail(sum.error());
  return sum->value_or(0);
}

}  // namespace

Result<AgentTerms> agent_terms(Connection& db, std::int64_t agent_id) {
  auto row = sql::one(
      db,
      "SELECT level, region, commission_bp, opening_fee_cents FROM agent_profiles"
      " WHERE user_id = ?",
      [](sql::Row& r) {
        AgentTerms t;
        t.level = r.text("level");
        t.region = r.text("region");
        t.commission_bp = r.int64("commission_bp");
        t.opening_fee_cents = r.int64("opening_fee_cents");
        return t;
      },
      agent_id);
  if (!row) return fail(row.error());
  return row->value_or(AgentTerms{});
}

Result<void> save_agent_terms(Connection& db, std::int64_t agent_id, const AgentTerms& terms,
                              std::int64_t now) {
  auto ok = sql::exec(
      db,
      "INSERT INTO agent_profiles (user_id, level, region, commission_bp, opening_fee_cents,"
      " created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"
      " ON CONFLICT (user_id) DO UPDATE SET level = excluded.level, region = excluded.region,"
      " commission_bp = excluded.commission_bp,"
      " opening_fee_cents = excluded.opening_fee_cents, updated_at = excluded.updated_at",
      agent_id, terms.level, terms.region, terms.commission_bp, terms.opening_fee_cents, now);
  if (!ok) return fail(ok.error());
  return {};
}

std::int64_t commission_cents(std::int64_t amount_cents, std::int64_t commission_bp) {
  // Half a cent and up rounds up; amounts and rates are never negative.
  return (amount_cents * commission_bp + 5000) / 10000;
}

Result<std::optional<std::int64_t>> record_customer_fee(Connection& db, const CustomerFee& fee) {
  if (fee.amount_cents <= 0) return std::optional<std::int64_t>();
  auto id = sql::insert(db,
                        "INSERT INTO ledger_entries (agent_id, user_id, type, source, amount_cents,"
                        " description, recorded_by, created_at)"
                        " VALUES (?, ?, 'customer_fee', ?, ?, ?, ?, ?)",
                        fee.agent_id, fee.customer_id, fee.source, fee.amount_cents,
                        fee.description, fee.recorded_by, fee.now);
  if (!id) return fail(id.error());
  if (fee.agent_id) {
    auto terms = agent_terms(db, *fee.agent_id);
    if (!terms) return fail(terms.error());
    std::int64_t share = commission_cents(fee.amount_cents, terms->commission_bp);
    if (share > 0) {
      auto commission =
          sql::insert(db,
                      "INSERT INTO ledger_entries (agent_id, user_id, type, source, amount_cents,"
                      " description, related_id, recorded_by, created_at)"
                      " VALUES (?, ?, 'commission', ?, ?, ?, ?, ?, ?)",
                      fee.agent_id, fee.customer_id, fee.source, share,
                      fee.description + "（分成）", *id, fee.recorded_by, fee.now);
      if (!commission) return fail(commission.error());
    }
  }
  return std::optional<std::int64_t>(*id);
}

Result<std::optional<std::int64_t>> record_agent_fee(Connection& db, std::int64_t agent_id,
                                                     std::int64_t amount_cents,
                                                     const std::string& description,
                                                     std::optional<std::int64_t> recorded_by,
                                                     std::int64_t now) {
  if (amount_cents <= 0) return std::optional<std::int64_t>();
  auto id = sql::insert(db,
                        "INSERT INTO ledger_entries (agent_id, type, source, amount_cents,"
                        " description, recorded_by, created_at)"
                        " VALUES (?, 'agent_fee', 'agent_open', ?, ?, ?, ?)",
                        agent_id, amount_cents, description, recorded_by, now);
  if (!id) return fail(id.error());
  return std::optional<std::int64_t>(*id);
}

Result<bool> mark_entry(Connection& db, std::int64_t entry_id, const std::string& status,
                        std::int64_t now) {
  std::optional<std::int64_t> paid_at;
  if (status == "paid") paid_at = now;
  return sql::changed(db, "UPDATE ledger_entries SET status = ?, paid_at = ? WHERE id = ?", status,
                      paid_at, entry_id);
}

Result<MarkOutcome> mark_pending_entries(Connection& db, const std::vector<std::int64_t>& ids,
                                         const std::string& status, std::int64_t now) {
  MarkOutcome out;
  for (std::int64_t id : ids) {
    auto row = sql::one(
        db, "SELECT status, amount_cents FROM ledger_entries WHERE id = ?",
        [](sql::Row& r) { return std::pair(r.text("status"), r.int64("amount_cents")); }, id);
    if (!row) return fail(row.error());
    if (!*row || (*row)->first != "pending") {
      out.refused = id;
      out.refused_status = *row ? (*row)->first : "";
      return out;
    }
    // Only a pending entry moves: a second mark racing this one changes nothing.
    std::optional<std::int64_t> paid_at;
    if (status == "paid") paid_at = now;
    auto changed = sql::changed(
        db, "UPDATE ledger_entries SET status = ?, paid_at = ? WHERE id = ? AND status = 'pending'",
        status, paid_at, id);
    if (!changed) return fail(changed.error());
    if (!*changed) {
      out.refused = id;
      out.refused_status = status;
      return out;
    }
    out.cents += (*row)->second;
  }
  return out;
}

Result<json> settlement_overview(Connection& db, std::optional<std::int64_t> agent_id,
                                 std::int64_t now) {
  constexpr std::int64_t kEver = 0;
  constexpr std::int64_t kNever = INT64_MAX;
  const std::string between = " AND created_at >= ?2 AND created_at < ?3";
  auto total = cents_sum(db, between, agent_id, kEver, kNever);
  if (!total) return fail(total.error());
  auto month = cents_sum(db, between, agent_id, local_month_start(now, 0), kNever);
  if (!month) return fail(month.error());
  auto pending = cents_sum(db, between + " AND status = 'pending'", agent_id, kEver, kNever);
  if (!pending) return fail(pending.error());
  auto paid = cents_sum(db, between + " AND status = 'paid'", agent_id, kEver, kNever);
  if (!paid) return fail(paid.error());

  json trend = json::array();
  for (int back = 5; back >= 0; --back) {
    std::int64_t from = local_month_start(now, back);
    std::int64_t to = local_month_start(now, back - 1);
    auto amount = cents_sum(db, between, agent_id, from, to);
    if (!amount) return fail(amount.error());
    trend.push_back({{"month", local_time(from, "%Y-%m")}, {"amount", yuan(*amount)}});
  }

  double rate = 0;
  if (agent_id) {
    auto terms = agent_terms(db, *agent_id);
    if (!terms) return fail(terms.error());
    rate = terms->rate();
  }
  auto customers = sql::value<std::int64_t>(
      db, "SELECT COUNT(*) FROM users WHERE role = 'customer' AND (?1 IS NULL OR agent_id = ?1)",
      agent_id);
  if (!customers) return fail(customers.error());
  return json{{"totalEarnings", yuan(*total)},
              {"monthEarnings", yuan(*month)},
              {"pendingEarnings", yuan(*pending)},
              {"balance", yuan(*paid)},
              {"commissionRate", rate},
              {"customerCount", customers->value_or(0)},
              {"monthlyTrend", std::move(trend)}};
}

std::expected<std::string, std::string> settlement_order(const std::optional<std::string>& sort,
                                                         const std::optional<std::string>& order) {
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "e.created_at"}, {"paidAt", "e.paid_at"}, {"amount", "e.amount_cents"},
      {"status", "e.status"},        {"type", "e.type"},
  };
  return order_by(sort, order, kSortable, "ORDER BY e.created_at DESC, e.id DESC", "e.id DESC");
}

Result<sql::PageOf<json>> settlement_records(Connection& db, std::optional<std::int64_t> agent_id,
                                             const Page& page, std::string_view order) {
  return sql::page(
      db,
      {"e.id, e.type, e.source, e.amount_cents, e.status, e.description, e.paid_at,"
       " e.created_at, e.user_id, e.agent_id, u.name AS customer_name,"
       " u.phone AS customer_phone",
       " FROM ledger_entries e LEFT JOIN users u ON u.id = e.user_id"
       " WHERE (?1 IS NULL OR e.agent_id = ?1)",
       order},
      page.size, page.offset(),
      [](sql::Row& r) -> json {
        return {{"id", r.int64("id")},
                {"type", r.text("type")},
                {"source", r.text("source")},
                {"amount", yuan(r.int64("amount_cents"))},
                {"status", r.text("status")},
                {"description", r.text("description")},
                {"paidAt", iso_time_or_null(r.optional_int64("paid_at"))},
                {"createdAt", iso_time(r.int64("created_at"))},
                {"customerId", r.int64_or_null("user_id")},
                {"customerName", r.text_or_null("customer_name")},
                {"customerPhone", r.text_or_null("customer_phone")},
                {"agentId", r.int64_or_null("agent_id")}};
      },
      agent_id);
}

}  // namespace lumora::platform::ledger
