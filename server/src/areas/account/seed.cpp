// The demo customer's running plan, its renewals and a small team.
#include "areas/account/seed.hpp"

#include <string_view>

#include "core/query.hpp"

namespace lumora::platform {
namespace {

// Writes two subscriptions and four employees for one customer, with times counted back or forward
// from the `now` passed in, so the plan is running whenever the seeding takes place. seed_demo
// only unpacks the customer and time from DemoUsers. The first failed insert ends the work with
// its error; rows inserted before it stay unless the caller rolls them back.
constexpr std::int64_t kDay = 86400;

struct DemoEmployee {
  std::string_view name, phone, department, role, status;
};

constexpr DemoEmployee kEmployees[] = {
    {"陈思远", "13900001001", "市场部", "内容运营", "active"},
    {"刘佳怡", "13900001002", "市场部", "短视频剪辑", "active"},
    {"王浩然", "13900001003", "销售部", "客户经理", "active"},
    {"赵雨桐", "13900001004", "人事部", "招聘专员", "inactive"},
};

}  // namespace

Result<void> seed_account_demo(Connection& db, std::int64_t customer_id, std::int64_t now) {
  struct Row {
    std::string_view name, status;
    std::int64_t cents, start, end;
  };
  // The monthly plan covers 30 days and ends at the very second the yearly one starts; the yearly
  // one covers 45 + 320 = 365 days. Amounts are in cents, so 29900 reads as 299.0 in the history.
  const Row rows[] = {
      {"专业版（月付）", "expired", 29900, now - 75 * kDay, now - 45 * kDay},
      {"专业版（年付）", "active", 299900, now - 45 * kDay, now + 320 * kDay},
  };
  for (const Row& r : rows) {
    auto plan = sql::exec(db,
                          "INSERT INTO subscriptions (user_id, plan_name, status, amount_cents,"
                          " start_at, expire_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          customer_id, r.name, r.status, r.cents, r.start, r.end, r.start);
    if (!plan) return fail(plan.error());
  }
  for (const DemoEmployee& e : kEmployees) {
    auto staff =
        sql::exec(db,
                  "INSERT INTO employees (owner_id, name, phone, department, role,"
                  " status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  customer_id, e.name, e.phone, e.department, e.role, e.status, now - 30 * kDay);
    if (!staff) return fail(staff.error());
  }
  return {};
}

}  // namespace lumora::platform

namespace lumora::platform::account {
Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  return seed_account_demo(db, u.customer, u.now);
}
}  // namespace lumora::platform::account
