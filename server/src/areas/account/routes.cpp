// Account area of a customer: overview, usage, subscription and staff. Every answer is
// about the caller's own account.
#include <optional>
#include <string>

#include "areas/account/schema.hpp"
#include "areas/account/seed.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::account {
namespace {

struct CurrentPlan {
  std::string name;
  std::int64_t start_at = 0;
  std::int64_t expire_at = 0;
  std::string status;
};

// The newest subscription still running; an expired one counts as none.
Result<std::optional<CurrentPlan>> current_plan(Ctx& ctx) {
  auto stmt = ctx.db().prepare(
      "SELECT plan_name, start_at, expire_at, status FROM subscriptions"
      " WHERE user_id = ? AND status = 'active' AND expire_at > ?"
      " ORDER BY start_at DESC, id DESC LIMIT 1");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, ctx.me().id).bind(2, now_seconds());
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<CurrentPlan>{};
  return std::optional<CurrentPlan>{
      CurrentPlan{stmt->text(0), stmt->int64(1), stmt->int64(2), stmt->text(3)}};
}

std::string account_number(std::int64_t id) {
  std::string digits = std::to_string(id);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return "LM" + digits;
}

Reply overview(Ctx& ctx) {
  auto plan = current_plan(ctx);
  if (!plan) return server_error(plan.error());
  const AuthUser& me = ctx.me();
  json data = {{"id", me.id},
               {"accountId", account_number(me.id)},
               {"phone", me.phone},
               {"name", me.name},
               {"memberType", *plan ? (*plan)->name : std::string("免费版")},
               {"expireAt", *plan ? json(iso_time((*plan)->expire_at)) : json(nullptr)}};
  return answer(std::move(data));
}

// Counts rows of the caller in a table of another area; an area not installed yet counts 0.
Result<std::int64_t> count_if_present(Ctx& ctx, std::string_view table, std::string_view sql) {
  auto exists = ctx.db().prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  if (!exists) return fail(exists.error());
  exists->bind(1, std::string(table));
  auto found = exists->step();
  if (!found) return fail(found.error());
  if (!*found) return 0;
  auto stmt = ctx.db().prepare(std::string(sql));
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, ctx.me().id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  return *row ? stmt->int64(0) : 0;
}

Reply usage_stats(Ctx& ctx) {
  struct Counter {
    const char* key;
    const char* table;
    const char* sql;
  };
  static constexpr Counter kCounters[] = {
      {"tokens", "token_usage",
       "SELECT COALESCE(SUM(total_tokens), 0) FROM token_usage WHERE user_id = ?"},
      {"apiCalls", "token_usage", "SELECT COUNT(*) FROM token_usage WHERE user_id = ?"},
      {"aiCreations", "materials", "SELECT COUNT(*) FROM materials WHERE user_id = ?"},
      {"digitalHumans", "digital_humans", "SELECT COUNT(*) FROM digital_humans WHERE user_id = ?"},
  };
  json data = json::object();
  for (const Counter& c : kCounters) {
    auto n = count_if_present(ctx, c.table, c.sql);
    if (!n) return server_error(n.error());
    data[c.key] = *n;
  }
  return answer(std::move(data));
}

Reply subscription(Ctx& ctx) {
  auto plan = current_plan(ctx);
  if (!plan) return server_error(plan.error());
  auto stmt = ctx.db().prepare(
      "SELECT id, plan_name, status, amount_cents, start_at, expire_at FROM subscriptions"
      " WHERE user_id = ? ORDER BY start_at DESC, id DESC");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id);
  json history = json::array();
  const std::int64_t now = now_seconds();
  auto walked = for_each_row(*stmt, [&] {
    // A plan past its end is shown as expired even before anything rewrites its row.
    std::string status = stmt->text(2);
    if (status == "active" && stmt->int64(5) <= now) status = "expired";
    history.push_back({{"id", stmt->int64(0)},
                       {"planName", stmt->text(1)},
                       {"status", status},
                       {"amount", static_cast<double>(stmt->int64(3)) / 100.0},
                       {"startAt", iso_time(stmt->int64(4))},
                       {"expireAt", iso_time(stmt->int64(5))}});
  });
  if (!walked) return server_error(walked.error());
  json current = nullptr;
  if (*plan) {
    current = {{"planName", (*plan)->name},
               {"status", (*plan)->status},
               {"startAt", iso_time((*plan)->start_at)},
               {"expireAt", iso_time((*plan)->expire_at)}};
  }
  return answer({{"current", std::move(current)}, {"history", std::move(history)}});
}

Reply employees(Ctx& ctx) {
  auto stmt = ctx.db().prepare(
      "SELECT id, name, phone, department, role, status, created_at FROM employees"
      " WHERE owner_id = ? ORDER BY id");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id);
  json list = json::array();
  auto walked = for_each_row(*stmt, [&] {
    list.push_back({{"id", stmt->int64(0)},
                    {"name", stmt->text(1)},
                    {"phone", stmt->text(2)},
                    {"department", stmt->text(3)},
                    {"role", stmt->text(4)},
                    {"status", stmt->text(5)},
                    {"createdAt", iso_time(stmt->int64(6))}});
  });
  if (!walked) return server_error(walked.error());
  return answer(std::move(list));
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/account", Access::signed_in(), overview);
  router.get("/api/account/usage-stats", Access::signed_in(), usage_stats);
  router.get("/api/account/subscription", Access::signed_in(), subscription);
  router.get("/api/employee/employees", Access::signed_in(), employees);
}

constexpr Migration kSchema[] = {{5, schema::kAccount}};
extern const Area kArea{
    .name = "account", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::account
