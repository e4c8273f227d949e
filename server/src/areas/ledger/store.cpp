// The ledger's queries: agents' terms, fees, commissions and their settlement by month.
#include "areas/ledger/store.hpp"

#include <array>
#include <climits>
#include <utility>

#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/scope.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::ledger {
namespace {

double yuan(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// Text of a sum of the earned amounts where `condition` holds, 0 over no rows.
std::string cents_when(std::string_view condition) {
  return "COALESCE(SUM(CASE WHEN " + std::string(condition) + " THEN amount_cents END), 0)";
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
  auto tx = begin_unless_open(db);
  if (!tx) return fail(tx.error());
  auto id = sql::insert(db,
                        "INSERT INTO ledger_entries (agent_id, user_id, type, source, amount_cents,"
                        " description, recorded_by, created_at)"
                        " VALUES (?, ?, 'customer_fee', ?, ?, ?, ?, ?)",
                        fee.agent_id, fee.customer_id, fee.source, fee.amount_cents,
                        fee.description, fee.recorded_by, fee.now);
  if (!id) return fail(id.error());
  if (auto ok = count_entry(db, *id, 1); !ok) return fail(ok.error());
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
      if (auto ok = count_entry(db, *commission, 1); !ok) return fail(ok.error());
    }
  }
  if (*tx) {
    if (auto ok = (*tx)->commit(); !ok) return fail(ok.error());
  }
  return std::optional<std::int64_t>(*id);
}

Result<std::optional<std::int64_t>> record_agent_fee(Connection& db, std::int64_t agent_id,
                                                     std::int64_t amount_cents,
                                                     const std::string& description,
                                                     std::optional<std::int64_t> recorded_by,
                                                     std::int64_t now) {
  if (amount_cents <= 0) return std::optional<std::int64_t>();
  auto tx = begin_unless_open(db);
  if (!tx) return fail(tx.error());
  auto id = sql::insert(db,
                        "INSERT INTO ledger_entries (agent_id, type, source, amount_cents,"
                        " description, recorded_by, created_at)"
                        " VALUES (?, 'agent_fee', 'agent_open', ?, ?, ?, ?)",
                        agent_id, amount_cents, description, recorded_by, now);
  if (!id) return fail(id.error());
  if (auto ok = count_entry(db, *id, 1); !ok) return fail(ok.error());
  if (*tx) {
    if (auto ok = (*tx)->commit(); !ok) return fail(ok.error());
  }
  return std::optional<std::int64_t>(*id);
}

Result<bool> mark_entry(Connection& db, std::int64_t entry_id, const std::string& status,
                        std::int64_t now) {
  std::optional<std::int64_t> paid_at;
  if (status == "paid") paid_at = now;
  auto tx = begin_unless_open(db);
  if (!tx) return fail(tx.error());
  if (auto ok = count_entry(db, entry_id, -1); !ok) return fail(ok.error());
  auto changed = sql::changed(db, "UPDATE ledger_entries SET status = ?, paid_at = ? WHERE id = ?",
                              status, paid_at, entry_id);
  if (!changed) return fail(changed.error());
  if (auto ok = count_entry(db, entry_id, 1); !ok) return fail(ok.error());
  if (*tx) {
    if (auto ok = (*tx)->commit(); !ok) return fail(ok.error());
  }
  return *changed;
}

Result<void> settle_with_commission(Connection& db, std::int64_t fee_id, const std::string& status,
                                    std::int64_t paid_at) {
  auto ids = sql::all(
      db, "SELECT id FROM ledger_entries WHERE id = ?1 OR related_id = ?1 ORDER BY id",
      [](sql::Row& r) { return r.int64("id"); }, fee_id);
  if (!ids) return fail(ids.error());
  for (std::int64_t id : *ids) {
    auto marked = mark_entry(db, id, status, paid_at);
    if (!marked) return fail(marked.error());
  }
  return {};
}

Result<void> count_entry(Connection& db, std::int64_t entry_id, int sign) {
  struct Entry {
    std::int64_t agent, at, cents;
    std::string type, source, status;
  };
  auto entry = sql::one(
      db,
      "SELECT COALESCE(agent_id, 0) AS agent, created_at, amount_cents, type, source, status"
      " FROM ledger_entries WHERE id = ?",
      [](sql::Row& r) {
        return Entry{r.int64("agent"), r.int64("created_at"), r.int64("amount_cents"),
                     r.text("type"),   r.text("source"),      r.text("status")};
      },
      entry_id);
  if (!entry) return fail(entry.error());
  if (!*entry) return {};
  const Entry& e = **entry;
  std::int64_t day = local_midnight(e.at, 0);
  auto daily =
      sql::exec(db,
                "INSERT INTO ledger_daily (agent_key, day, type, source, status, entries, cents)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                " ON CONFLICT (agent_key, day, type, source, status) DO UPDATE SET"
                " entries = entries + excluded.entries, cents = cents + excluded.cents",
                e.agent, day, e.type, e.source, e.status, sign, sign * e.cents);
  if (!daily) return fail(daily.error());
  auto total =
      sql::exec(db,
                "INSERT INTO ledger_totals (agent_key, type, source, status, entries, cents)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                " ON CONFLICT (agent_key, type, source, status) DO UPDATE SET"
                " entries = entries + excluded.entries, cents = cents + excluded.cents",
                e.agent, e.type, e.source, e.status, sign, sign * e.cents);
  if (!total) return fail(total.error());
  return {};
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
    if (auto ok = count_entry(db, id, -1); !ok) return fail(ok.error());
    auto changed = sql::changed(
        db, "UPDATE ledger_entries SET status = ?, paid_at = ? WHERE id = ? AND status = 'pending'",
        status, paid_at, id);
    if (!changed) return fail(changed.error());
    if (auto ok = count_entry(db, id, 1); !ok) return fail(ok.error());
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
  std::array<std::int64_t, 7> months{};  // six local months, oldest first, and the next one
  for (int back = 5; back >= -1; --back) months[5 - back] = local_month_start(now, back);
  // One pass over the scope's earned commissions (failed ones never count), each figure a sum
  // over its own range: the ranges sit in the sums, so the agent's are read from the index alone.
  struct Sum {
    std::string_view also;
    std::int64_t from, to;
  };
  std::vector<Sum> sums = {{"", kEver, kNever},
                           {"", months[5], kNever},
                           {" AND status = 'pending'", kEver, kNever},
                           {" AND status = 'paid'", kEver, kNever}};
  for (int i = 0; i < 6; ++i) sums.push_back({"", months[i], months[i + 1]});
  std::string text = "SELECT ";
  for (std::size_t i = 0; i < sums.size(); ++i) {
    text += (i ? ", " : "") +
            cents_when("created_at >= ? AND created_at < ?" + std::string(sums[i].also));
  }
  text += " FROM ledger_entries WHERE type = 'commission' AND status <> 'failed'" +
          std::string(when_scoped(agent_id, " AND agent_id = ?"));
  auto stmt = db.prepare(text);
  if (!stmt) return fail(stmt.error());
  int index = 0;
  for (const Sum& sum : sums) {
    stmt->bind(index + 1, sum.from).bind(index + 2, sum.to);
    index += 2;
  }
  if (agent_id) stmt->bind(index + 1, *agent_id);
  auto found = stmt->step();
  if (!found) return fail(found.error());
  std::vector<std::int64_t> cents;
  for (std::size_t i = 0; i < sums.size(); ++i) {
    cents.push_back(*found ? stmt->int64(static_cast<int>(i)) : 0);
  }

  json trend = json::array();
  for (int i = 0; i < 6; ++i) {
    trend.push_back({{"month", local_time(months[i], "%Y-%m")}, {"amount", yuan(cents[4 + i])}});
  }

  double rate = 0;
  if (agent_id) {
    auto terms = agent_terms(db, *agent_id);
    if (!terms) return fail(terms.error());
    rate = terms->rate();
  }
  auto customers = for_scope(agent_id, [&](const auto&... agent) {
    return sql::value<std::int64_t>(db,
                                    "SELECT COUNT(*) FROM users WHERE role = 'customer'" +
                                        std::string(when_scoped(agent_id, " AND agent_id = ?")),
                                    agent...);
  });
  if (!customers) return fail(customers.error());
  return json{{"totalEarnings", yuan(cents[0])},
              {"monthEarnings", yuan(cents[1])},
              {"pendingEarnings", yuan(cents[2])},
              {"balance", yuan(cents[3])},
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

namespace {

constexpr const char* kNewestFirst = "ORDER BY e.created_at DESC, e.id DESC";

json record_json(sql::Row& r) {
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
}

constexpr const char* kRecordColumns =
    "SELECT e.id, e.type, e.source, e.amount_cents, e.status, e.description, e.paid_at,"
    " e.created_at, e.user_id, e.agent_id, u.name AS customer_name,"
    " u.phone AS customer_phone FROM ledger_entries e LEFT JOIN users u ON u.id = e.user_id";

}  // namespace

Result<sql::PageOf<json>> settlement_records(Connection& db, std::optional<std::int64_t> agent_id,
                                             const Page& page, std::string_view order) {
  sql::PageOf<json> out;
  const std::string scope(when_scoped(agent_id, " WHERE e.agent_id = ?"));
  auto total = for_scope(agent_id, [&](const auto&... agent) {
    return sql::value<std::int64_t>(db, "SELECT COUNT(*) FROM ledger_entries e" + scope, agent...);
  });
  if (!total) return fail(total.error());
  out.total = total->value_or(0);
  const std::string page_order(order);
  auto add = [&](sql::Row& r) { out.rows.push_back(record_json(r)); };

  if (order == kNewestFirst) {
    // Keyset: the page's first (time, id) is found on the index alone, however deep the page;
    // the page then reads its rows from there.
    auto first = for_scope(agent_id, [&](const auto&... agent) {
      return sql::one(
          db,
          "SELECT e.created_at, e.id FROM ledger_entries e" + scope + " " + page_order +
              " LIMIT 1 OFFSET ?",
          [](sql::Row& r) { return std::pair(r.int64("created_at"), r.int64("id")); }, agent...,
          page.offset());
    });
    if (!first) return fail(first.error());
    if (!*first) return out;
    const auto [at, id] = **first;
    auto walked = for_scope(agent_id, [&](const auto&... agent) -> Result<void> {
      auto stmt =
          sql::prepare(db,
                       std::string(kRecordColumns) + " WHERE (e.created_at, e.id) <= (?, ?)" +
                           std::string(when_scoped(agent_id, " AND e.agent_id = ?")) + " " +
                           page_order + " LIMIT ?",
                       at, id, agent..., page.size);
      if (!stmt) return fail(stmt.error());
      return sql::walk(*stmt, add);
    });
    if (!walked) return fail(walked.error());
    return out;
  }

  // Another order: the page's ids are sorted from the ledger alone, then only they are joined.
  auto walked = for_scope(agent_id, [&](const auto&... agent) -> Result<void> {
    auto stmt = sql::prepare(db,
                             std::string(kRecordColumns) +
                                 " WHERE e.id IN (SELECT e.id FROM ledger_entries e" + scope + " " +
                                 page_order + " LIMIT ? OFFSET ?) " + page_order,
                             agent..., page.size, page.offset());
    if (!stmt) return fail(stmt.error());
    return sql::walk(*stmt, add);
  });
  if (!walked) return fail(walked.error());
  return out;
}

}  // namespace lumora::platform::ledger
