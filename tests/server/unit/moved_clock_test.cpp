// Rules with a time window, reached over HTTP on a clock the test moves: a session's lifetime,
// the interval between reset codes and the operation log's local days follow the app's clock,
// never the machine's.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/dates.hpp"
#include "in_process_platform.hpp"

namespace lumora::platform {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Fixture for rules that depend on time. A fresh platform runs in this process for each test,
// requests go to it through its HTTP client, and the tests move its clock forward by hand, so a
// lifetime of hours passes without sleeping.
class MovedClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The administrator keeps the test password instead of a generated one.
    platform_.start("moved-clock", [](Settings& s) { s.admin_password = kUnitPassword; });
  }

  httplib::Result get(const std::string& path) { return platform_.client().Get(path); }
  httplib::Result post(const std::string& path, const json& body) {
    return platform_.client().Post(path, body.dump(), "application/json");
  }
  // Parsing without exceptions turns a body that is not JSON into a discarded value, and a request
  // that got no answer gives null. The tests assert on the answer first, so a dead connection is
  // reported as such.
  static json body_of(const httplib::Result& res) {
    return res ? json::parse(res->body, nullptr, false) : json();
  }
  // Moves add up within a test: each one starts from where the last left the clock.
  void advance(std::chrono::seconds step) { platform_.clock().advance(step); }
  const Settings& settings() { return platform_.app().settings; }

  InProcessPlatform platform_;
};

TEST_F(MovedClockTest, ASessionEndsOnceItsLifetimeHasPassedOnTheAppsClock) {
  std::string token = platform_.sign_in("13800000005");
  ASSERT_FALSE(token.empty());
  platform_.client().set_bearer_token_auth(token);
  const std::chrono::seconds lifetime(settings().token_ttl_seconds);

  // The session is tried one second short of its lifetime, then, two seconds on, one second past
  // it. The request made here must not lengthen the session, or the later one would still pass.
  advance(lifetime - 1s);
  auto alive = get("/api/auth/me");
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->status, 200) << alive->body;

  advance(2s);
  auto ended = get("/api/auth/me");
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->status, 401);
  EXPECT_EQ(body_of(ended)["message"], "登录已过期，请重新登录");
}

TEST_F(MovedClockTest, AResetCodeMayBeAskedForAgainOnceItsIntervalHasPassed) {
  const json phone = {{"phone", "13800000004"}};
  const std::chrono::seconds interval(settings().reset_code_interval_seconds);
  // A row's move is made before its request and counts from the row above, so the order matters.
  // The last two rows add up to the interval exactly: interval - 1 s, then 1 s. That the last row
  // gets 200 also shows that the refused requests in between do not start the interval again.
  struct Step {
    const char* name;
    std::chrono::seconds moved;
    int status;
  };
  const Step steps[] = {
      {"first code", 0s, 200},
      {"again at once", 0s, 429},
      {"a second before the interval ends", interval - 1s, 429},
      {"once the interval has passed", 1s, 200},
  };
  for (const Step& step : steps) {
    advance(step.moved);
    auto res = post("/api/auth/send-reset-code", phone);
    ASSERT_TRUE(res) << step.name;
    EXPECT_EQ(res->status, step.status) << step.name << ": " << res->body;
    if (step.status == 429) {
      EXPECT_EQ(body_of(res)["message"], "验证码发送过于频繁，请稍后再试") << step.name;
    }
  }
}

TEST_F(MovedClockTest, TheOperationLogCountsTheLocalDaysOfTheAppsClock) {
  // The sign-in is logged at the clock's time, so it counts for the clock's day.
  std::string token = platform_.sign_in("13800000001", "admin");
  ASSERT_FALSE(token.empty());
  platform_.client().set_bearer_token_auth(token);
  auto read = [&] {
    auto res = get("/api/admin/logs/stats?days=7");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns
    // one.
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return body_of(res)["data"];
  };

  json first = read();
  // The days run from oldest to newest, so index 6 is the clock's own day. The size is asserted
  // before the fixed indexes are used.
  ASSERT_EQ(first["daily"].size(), 7u) << first.dump();
  EXPECT_EQ(first["daily"][6]["date"], local_date(platform_.clock().seconds(), 0));
  const std::int64_t today = first["todayLogs"];
  EXPECT_GE(today, 1) << first.dump();
  EXPECT_EQ(first["daily"][6]["count"], today);

  // The token must outlive this move, so the configured session lifetime has to be longer than a
  // day. Yesterday's entry slides from index 6 to 5 with its count unchanged, and the new day
  // stands at 0, which also shows that reading the statistics adds nothing to the log.
  advance(24h);
  json next = read();
  ASSERT_EQ(next["daily"].size(), 7u) << next.dump();
  EXPECT_EQ(next["daily"][6]["date"], local_date(platform_.clock().seconds(), 0));
  EXPECT_EQ(next["daily"][5]["date"], first["daily"][6]["date"]);
  EXPECT_EQ(next["daily"][5]["count"], today);
  EXPECT_EQ(next["todayLogs"], 0) << next.dump();
}

}  // namespace
}  // namespace lumora::platform
