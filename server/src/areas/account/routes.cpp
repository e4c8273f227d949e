// Account area of a customer: overview, usage, subscription and staff. Every answer is
// about the caller's own account.
#include "areas/account/routes.hpp"

#include <optional>
#include <string>

#include "areas/account/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::account {
namespace {

// Answers four read-only routes with what the store functions return for the caller. The user id
// comes from ctx.me() and not from the request, which is why register_routes puts each route
// behind signed-in access. A failed query becomes a server error, while a customer without a
// running plan still gets a normal answer.
std::string account_number(std::int64_t id) {
  std::string digits = std::to_string(id);
  // Pads to at least six digits and never cuts: id 42 gives LM000042, id 1234567 gives LM1234567.
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return "LM" + digits;
}

Reply overview(Ctx& ctx) {
  const AuthUser& me = ctx.me();
  auto plan = current_plan(ctx.db(), me.id, ctx.now());
  // Two layers to tell apart: a failed result means the query broke, an empty optional inside a
  // good result means no running plan, which is answered below with the free plan's name and a
  // null expireAt.
  if (!plan) return server_error(plan.error());
  return answer({{"id", me.id},
                 {"accountId", account_number(me.id)},
                 {"phone", me.phone},
                 {"name", me.name},
                 {"memberType", *plan ? (*plan)->name : std::string("免费版")},
                 {"expireAt", *plan ? json(iso_time((*plan)->expire_at)) : json(nullptr)}});
}

Reply usage_stats(Ctx& ctx) { return answer_stored(usage_counters(ctx.db(), ctx.me().id)); }

Reply subscription(Ctx& ctx) {
  // Read once and given to both queries, so the current plan and the history judge expiry at the
  // same instant.
  const std::int64_t now = ctx.now();
  auto plan = current_plan(ctx.db(), ctx.me().id, now);
  if (!plan) return server_error(plan.error());
  auto history = subscription_history(ctx.db(), ctx.me().id, now);
  if (!history) return server_error(history.error());
  json current = nullptr;
  if (*plan) {
    current = {{"planName", (*plan)->name},
               {"status", (*plan)->status},
               {"startAt", iso_time((*plan)->start_at)},
               {"expireAt", iso_time((*plan)->expire_at)}};
  }
  return answer({{"current", std::move(current)}, {"history", std::move(*history)}});
}

Reply employees(Ctx& ctx) { return answer_stored(list_employees(ctx.db(), ctx.me().id)); }

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/account", Access::signed_in(), overview);
  router.get("/api/account/usage-stats", Access::signed_in(), usage_stats);
  router.get("/api/account/subscription", Access::signed_in(), subscription);
  router.get("/api/employee/employees", Access::signed_in(), employees);
}

}  // namespace lumora::platform::account
