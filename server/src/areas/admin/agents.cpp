// Agent rows for the administrator: accounts with role agent joined with their ledger terms.
#include "areas/admin/agents.hpp"

#include "areas/auth/store.hpp"
#include "areas/ledger/store.hpp"
#include "core/records.hpp"

namespace lumora::platform::admin {
namespace {

// Lists, loads and opens agent accounts and changes their status. Listing and loading share
// kColumns and kFrom, so agent_json finds the same column names in both; a column renamed here
// must be renamed there too. Opening an agent touches the users table first, because the ledger's
// terms and fee are stored against the new user's id.
const std::string kColumns =
    std::string(
        "u.id, u.name, u.phone, u.company, u.status, u.created_at,"
        " COALESCE(p.level, 'district') AS level, COALESCE(p.region, '') AS region,"
        " COALESCE(p.commission_bp, 0) AS commission_bp,"
        " COALESCE(p.opening_fee_cents, 0) AS opening_fee_cents,"
        " (SELECT COUNT(*) FROM users c WHERE c.role = 'customer' AND c.agent_id = u.id)"
        "  AS total_customers, ") +
    ledger::kAgentCommissionCents + " AS commission_cents";
// The LEFT JOIN keeps agents without a profile row, for whom the COALESCE defaults above apply.
// The text already contains WHERE, so anything appended has to continue with AND.
constexpr const char* kFrom =
    "FROM users u LEFT JOIN agent_profiles p ON p.user_id = u.id WHERE u.role = 'agent'";

double yuan(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// Rates are stored in basis points and sent as a fraction: 1500 becomes 0.15. Money goes from
// cents to yuan.
json agent_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"phone", r.text("phone")},
          {"company", r.text("company")},
          {"level", r.text("level")},
          {"region", r.text("region")},
          {"commissionRate", static_cast<double>(r.int64("commission_bp")) / 10000.0},
          {"openingFee", yuan(r.int64("opening_fee_cents"))},
          {"totalCustomers", r.int64("total_customers")},
          {"totalCommission", yuan(r.int64("commission_cents"))},
          {"status", r.text("status")},
          {"createdAt", iso_time(r.int64("created_at"))}};
}

}  // namespace

// The level filter repeats the COALESCE of the column list, so an agent without a profile, shown
// as district, is also found by filtering for district. Ordering by id after created_at gives
// agents created in the same second a fixed order, without which they could repeat or go missing
// between pages.
Result<sql::PageOf<json>> list_agents(Connection& db, const AgentFilter& filter, const Page& page) {
  sql::Where where(kFrom);
  if (filter.keyword) {
    where.and_("(u.name LIKE ? ESCAPE '\\' OR u.phone LIKE ? ESCAPE '\\')",
               sql::like_contains(*filter.keyword), sql::like_contains(*filter.keyword));
  }
  where.and_if(filter.status, "u.status = ?");
  where.and_if(filter.level, "COALESCE(p.level, 'district') = ?");
  return sql::select_page(db, kColumns, where, "ORDER BY u.created_at DESC, u.id DESC", page.size,
                          page.offset(), agent_json);
}

Result<std::optional<json>> load_agent(Connection& db, std::int64_t id, bool with_customers) {
  auto agent = sql::one(db, "SELECT " + kColumns + " " + kFrom + " AND u.id = ?", agent_json, id);
  // Returns early on a query error, on no such agent, or when customers aren't wanted; past this
  // line both the result and the optional hold a value, which the double dereference below relies
  // on. The id of a user with another role counts as no such agent, since kFrom restricts the
  // role.
  if (!agent || !*agent || !with_customers) return agent;
  auto customers = sql::json_rows(
      db,
      "SELECT id, name, phone, status, created_at FROM users"
      " WHERE role = 'customer' AND agent_id = ? ORDER BY created_at DESC, id DESC",
      [](sql::Row& r) -> json {
        return {{"id", r.int64("id")},
                {"name", r.text("name")},
                {"phone", r.text("phone")},
                {"status", r.text("status")},
                {"createdAt", iso_time(r.int64("created_at"))}};
      },
      id);
  if (!customers) return fail(customers.error());
  (**agent)["customers"] = std::move(*customers);
  return agent;
}

// Makes its writes one after another without opening a transaction, so the caller has to provide
// one if account, terms and fee are to be kept or dropped together.
Result<std::int64_t> open_agent(Connection& db, const NewAgent& a) {
  // ?4 is used three times, so one bound time fills the password change, creation and update
  // columns.
  auto id = sql::insert(db,
                        "INSERT INTO users (phone, name, role, status, password_hash,"
                        " password_initial, password_changed_at, created_at, updated_at)"
                        " VALUES (?1, ?2, 'agent', 'active', ?3, 1, ?4, ?4, ?4)",
                        a.phone, a.name, a.password_hash, a.now);
  if (!id) return fail(id.error());
  ledger::AgentTerms terms{a.level, a.region, a.commission_bp, a.opening_fee_cents};
  if (auto ok = ledger::save_agent_terms(db, *id, terms, a.now); !ok) return fail(ok.error());
  auto fee = ledger::record_agent_fee(db, *id, a.opening_fee_cents,
                                      "开通代理商 " + (a.name.empty() ? a.phone : a.name),
                                      a.opened_by, a.now);
  if (!fee) return fail(fee.error());
  return *id;
}

Result<bool> set_agent_status(Connection& db, std::int64_t id, const std::string& status,
                              std::int64_t now) {
  auto done = sql::changed(
      db, "UPDATE users SET status = ?, updated_at = ? WHERE id = ? AND role = 'agent'", status,
      now, id);
  // An error or an unmatched id leaves here, before any session is touched, so passing a
  // customer's id cannot end that customer's sessions.
  if (!done || !*done) return done;
  // Any status but active ends the agent's sessions too, so an existing sign-in does not outlast
  // the change. If that step fails the caller gets an error although the status update has already
  // run.
  if (status != "active") {
    if (auto ended = auth::revoke_sessions(db, id, std::nullopt, now); !ended) {
      return fail(ended.error());
    }
  }
  return true;
}

}  // namespace lumora::platform::admin
