// The customer's own account pages: plan, usage and staff.
#include "fixture.hpp"

namespace lumora::test {
namespace {

using AccountTest = PlatformTest;

// Relies on the seeded demo customer. Each status is asserted before its body is read, so a failed
// call stops the test and prints the raw answer instead of failing on missing fields.
TEST_F(AccountTest, DemoCustomerSeesOwnPlanUsageAndStaff) {
  std::string customer = api().login(kCustomerPhone, "user");
  Answer overview = api().get("/api/account", customer);
  ASSERT_EQ(overview.status, 200) << overview.raw;
  EXPECT_EQ(overview.body["data"]["phone"], kCustomerPhone);
  EXPECT_EQ(overview.body["data"]["memberType"], "专业版（年付）");
  EXPECT_TRUE(overview.body["data"]["expireAt"].is_string());

  Answer plan = api().get("/api/account/subscription", customer);
  ASSERT_EQ(plan.status, 200) << plan.raw;
  EXPECT_EQ(plan.body["data"]["current"]["planName"], "专业版（年付）");
  // The exact size is asserted first because entries 0 and 1 are indexed below. Order matters: the
  // expired plan has to come second.
  ASSERT_EQ(plan.body["data"]["history"].size(), 2u);
  EXPECT_EQ(plan.body["data"]["history"][1]["status"], "expired");
  EXPECT_DOUBLE_EQ(plan.body["data"]["history"][0]["amount"].get<double>(), 2999.0);

  Answer staff = api().get("/api/employee/employees", customer);
  ASSERT_EQ(staff.status, 200) << staff.raw;
  EXPECT_EQ(staff.body["data"].size(), 4u);

  // Usage counts the caller's own AI calls only (the demo workspace has some already).
  Answer before = api().get("/api/account/usage-stats", customer);
  const std::int64_t tokens = before.body["data"]["tokens"].get<std::int64_t>();
  const std::int64_t calls = before.body["data"]["apiCalls"].get<std::int64_t>();
  // One row is inserted for each of the two phones, so a count that mixed users would rise by 2400
  // tokens and 2 calls instead of 1200 and 1. The created_at of 0 is the epoch, so figures limited
  // to a recent period would miss the row.
  database().exec(
      "INSERT INTO token_usage (user_id, provider, provider_name, model, feature, total_tokens,"
      " created_at) SELECT id, 'tencent', '腾讯云', 'hunyuan', 'chat', 1200, 0 FROM users"
      " WHERE phone IN ('13800000003', '13800000005')");
  Answer usage = api().get("/api/account/usage-stats", customer);
  ASSERT_EQ(usage.status, 200) << usage.raw;
  EXPECT_EQ(usage.body["data"]["tokens"], tokens + 1200);
  EXPECT_EQ(usage.body["data"]["apiCalls"], calls + 1);
}

TEST_F(AccountTest, AnotherCustomerSeesNothingOfTheDemoAccount) {
  std::string other = api().login(kDirectCustomerPhone, "user");
  Answer overview = api().get("/api/account", other);
  ASSERT_EQ(overview.status, 200) << overview.raw;
  EXPECT_EQ(overview.body["data"]["memberType"], "免费版");
  EXPECT_TRUE(overview.body["data"]["expireAt"].is_null());
  Answer plan = api().get("/api/account/subscription", other);
  EXPECT_TRUE(plan.body["data"]["current"].is_null());
  EXPECT_TRUE(plan.body["data"]["history"].empty());
  EXPECT_TRUE(api().get("/api/employee/employees", other).body["data"].empty());
  // An empty token stands for a caller who is not signed in, which is 401 rather than an empty
  // account.
  expect_error(api().get("/api/account", ""), 401);
}

// A plan whose end has passed is no longer the current one, whatever its stored state.
TEST_F(AccountTest, LapsedPlanIsNotCurrent) {
  // Moves the end to one second after the epoch but leaves the status column at 'active', so only
  // the date can show that the plan has lapsed. It runs before the first request.
  database().exec("UPDATE subscriptions SET expire_at = 1 WHERE status = 'active'");
  std::string customer = api().login(kCustomerPhone, "user");
  Answer plan = api().get("/api/account/subscription", customer);
  EXPECT_TRUE(plan.body["data"]["current"].is_null()) << plan.raw;
  EXPECT_EQ(plan.body["data"]["history"][0]["status"], "expired");
  // The account overview has to fall back to the free label too, in step with the subscription
  // page.
  EXPECT_EQ(api().get("/api/account", customer).body["data"]["memberType"], "免费版");
}

}  // namespace
}  // namespace lumora::test
