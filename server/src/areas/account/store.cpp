// The account area's queries: current plan, subscription history, usage counters, staff.
#include "areas/account/store.hpp"

#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::account {

// Holds the SQL behind the account routes, each query on customer data bound to one user's id.
// Expiry is judged while reading, against the caller's `now`: current_plan leaves out a plan that
// has ended and subscription_history relabels it, so neither depends on a job that updates the
// status column. If several plans are running, current_plan takes the latest start, then the
// highest id. Times are stored as integers and money as cents, and both are converted only when
// the JSON is built.
Result<std::optional<Plan>> current_plan(Connection& db, std::int64_t user_id, std::int64_t now) {
  return sql::one(
      db,
      "SELECT plan_name, start_at, expire_at, status FROM subscriptions"
      " WHERE user_id = ? AND status = 'active' AND expire_at > ?"
      " ORDER BY start_at DESC, id DESC LIMIT 1",
      [](sql::Row& r) {
        return Plan{r.text("plan_name"), r.int64("start_at"), r.int64("expire_at"),
                    r.text("status")};
      },
      user_id, now);
}

Result<json> subscription_history(Connection& db, std::int64_t user_id, std::int64_t now) {
  return sql::json_rows(
      db,
      "SELECT id, plan_name, status, amount_cents, start_at, expire_at FROM subscriptions"
      " WHERE user_id = ? ORDER BY start_at DESC, id DESC",
      [now](sql::Row& r) -> json {
        // A plan past its end is shown as expired even before anything rewrites its row.
        std::string status = r.text("status");
        // The boundary mirrors current_plan, which wants expire_at > now: a plan ending exactly
        // now is over in both. With different tests the history could show an active plan while
        // the overview shows none.
        if (status == "active" && r.int64("expire_at") <= now) status = "expired";
        return {{"id", r.int64("id")},
                {"planName", r.text("plan_name")},
                {"status", status},
                {"amount", static_cast<double>(r.int64("amount_cents")) / 100.0},
                {"startAt", iso_time(r.int64("start_at"))},
                {"expireAt", iso_time(r.int64("expire_at"))}};
      },
      user_id);
}

Result<json> usage_counters(Connection& db, std::int64_t user_id) {
  struct Counter {
    const char* key;
    const char* table;
    const char* sql;
  };
  // A table name can't be bound as a parameter, so each counter carries its full query; `table` is
  // bound only as a value in the sqlite_master check. COALESCE is needed because SUM over no rows
  // gives NULL, whereas COUNT gives 0.
  static constexpr Counter kCounters[] = {
      {"tokens", "token_usage",
       "SELECT COALESCE(SUM(total_tokens), 0) FROM token_usage WHERE user_id = ?"},
      {"apiCalls", "token_usage", "SELECT COUNT(*) FROM token_usage WHERE user_id = ?"},
      {"aiCreations", "materials", "SELECT COUNT(*) FROM materials WHERE user_id = ?"},
      {"digitalHumans", "digital_humans", "SELECT COUNT(*) FROM digital_humans WHERE user_id = ?"},
  };
  json data = json::object();
  for (const Counter& c : kCounters) {
    // A table of an area not installed yet counts 0.
    auto present = sql::value<std::int64_t>(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", c.table);
    if (!present) return fail(present.error());
    std::int64_t n = 0;
    // SQLite refuses to prepare a query on a missing table, so the count runs only after the check
    // found it; otherwise one absent area would fail all the counters.
    if (*present) {
      auto counted = sql::value<std::int64_t>(db, c.sql, user_id);
      if (!counted) return fail(counted.error());
      n = counted->value_or(0);
    }
    data[c.key] = n;
  }
  return data;
}

// Only inserts: an earlier plan that is still active keeps its row and status, and current_plan
// then picks whichever started last. The start time also serves as created_at.
Result<std::int64_t> record_subscription(Connection& db, std::int64_t user_id,
                                         const NewPlan& plan) {
  return sql::insert(
      db,
      "INSERT INTO subscriptions (user_id, plan_name, status, amount_cents, start_at,"
      " expire_at, created_at) VALUES (?, ?, 'active', ?, ?, ?, ?)",
      user_id, plan.name, plan.amount_cents, plan.start_at, plan.expire_at, plan.start_at);
}

Result<json> list_employees(Connection& db, std::int64_t owner_id) {
  return sql::json_rows(
      db,
      "SELECT id, name, phone, department, role, status, created_at FROM employees"
      " WHERE owner_id = ? ORDER BY id",
      [](sql::Row& r) -> json {
        return {{"id", r.int64("id")},
                {"name", r.text("name")},
                {"phone", r.text("phone")},
                {"department", r.text("department")},
                {"role", r.text("role")},
                {"status", r.text("status")},
                {"createdAt", iso_time(r.int64("created_at"))}};
      },
      owner_id);
}

}  // namespace lumora::platform::account
