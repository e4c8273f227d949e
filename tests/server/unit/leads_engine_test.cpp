// The comment engine, the comment-task scheduler and lead collection on a clock the test moves:
// per-account hourly and daily limits, the breaker over 24 hours, 7-day de-duplication, tasks on
// their interval and once per target a day, and no scheduled work after shutdown.
#include <gtest/gtest.h>

#include "areas/leads/acquisition.hpp"
#include "areas/leads/comment_engine.hpp"
#include "areas/leads/comment_tasks.hpp"
#include "areas/leads/scheduler.hpp"
#include "core/dates.hpp"
#include "core/query.hpp"
#include "core/records.hpp"
#include "unit_app.hpp"

namespace lumora::platform::leads {
namespace {

using namespace std::chrono_literals;

class LeadsEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 09:00 local today, so that the hours the tests move stay inside one local day.
    std::int64_t nine = local_midnight(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count(),
                                       0) +
                        9 * 3600;
    auto clock = std::make_unique<ManualClock>(Clock::Time(std::chrono::seconds(nine)));
    clock_ = clock.get();
    unit_.open(
        "leads-engine",
        [](Settings& s) {
          s.worker_threads = 4;
          s.comment_limits = {{"douyin", 2, 3}, {"kuaishou", 10, 60}, {"xiaohongshu", 6, 40}};
          s.comment_breaker_min_sends = 2;
          s.comment_breaker_threshold = 0.5;
          s.leads_tick = 60s;
          s.lead_collect_pace = 600s;
        },
        std::move(clock));
    if (HasFatalFailure()) return;
    app_ = &unit_.app();
    // The customer without demo records owns everything here.
    auto user = sql::value<std::int64_t>(db(), "SELECT id FROM users WHERE phone = '13800000005'");
    ASSERT_TRUE(user && *user);
    user_ = **user;
    douyin_ = add_account("douyin", "抖音一号");
  }

  Connection& db() { return unit_.db(); }
  std::int64_t now() { return clock_->seconds(); }
  std::int64_t add_account(const char* platform, const char* name) {
    auto id = sql::insert(db(),
                          "INSERT INTO social_accounts (user_id, platform, connector, account_name,"
                          " account_uid, status, created_at, updated_at)"
                          " VALUES (?, ?, 'demo', ?, ?, 'active', ?, ?)",
                          user_, platform, name, std::string("uid-") + name, now(), now());
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  // A comment task on a Kuaishou account of the customer's own, due from the start.
  Result<std::int64_t> add_kuaishou_task(std::vector<std::string> targets,
                                         int interval_minutes = 60) {
    add_account("kuaishou", "快手一号");
    CommentTask task;
    task.user_id = user_;
    task.name = "AI 工具";
    task.platform = "kuaishou";
    task.target_urls = std::move(targets);
    task.interval_minutes = interval_minutes;
    return insert_task(db(), task, now());
  }
  SendResult send(const std::string& target, std::optional<std::int64_t> account = std::nullopt,
                  const std::string& topic = "") {
    auto r = send_comment(app_->settings, db(), user_,
                          {"douyin", target, topic, account, std::nullopt}, now());
    EXPECT_TRUE(r) << r.error();
    return r.value_or(SendResult{});
  }
  std::int64_t count(const std::string& query) {
    auto n = sql::value<std::int64_t>(db(), query, user_);
    EXPECT_TRUE(n) << n.error();
    return n ? n->value_or(0) : -1;
  }

  UnitApp unit_;
  ManualClock* clock_ = nullptr;
  App* app_ = nullptr;
  std::int64_t user_ = 0;
  std::int64_t douyin_ = 0;
};

// With one account, sends 1 and 2 fill the hour, so 3 and 4 are refused. An hour later send 5
// passes as the third of the day, which shows that refused sends use up nothing. Send 6 then meets
// the daily limit, and a day later send 7 passes.
TEST_F(LeadsEngineTest, HourlyAndDailyLimitsHoldPerAccount) {
  struct Step {
    // Waits add up: each is the time since the previous step, not since the start.
    std::chrono::hours wait;
    // Naming the account changes the refusal: a named one reports its own limit, an unnamed send
    // reports that no account of the platform is left.
    bool named;
    int code;
    const char* message;
  };
  // Limits: 2 an hour, 3 a day.
  const Step steps[] = {
      {0h, false, 0, "发送成功"},
      {0h, true, 0, "发送成功"},
      {0h, true, 429, "发送被拦截：账号已达每小时发送上限"},
      {0h, false, 429, "发送被拦截：该平台账号均已达发送上限或已熔断"},
      {1h, false, 0, "发送成功"},
      {1h, true, 429, "发送被拦截：账号今日发送已达上限"},
      {24h, true, 0, "发送成功"},
  };
  int i = 0;
  for (const auto& step : steps) {
    clock_->advance(step.wait);
    // Each step gets a fresh target, so no earlier comment on the same video plays a part. i is
    // already raised when the checks run, so their messages number steps from 1.
    SendResult r = send("https://www.douyin.com/video/" + std::to_string(i++),
                        step.named ? std::optional<std::int64_t>(douyin_) : std::nullopt);
    EXPECT_EQ(r.code, step.code) << "step " << i;
    EXPECT_EQ(r.message, step.message) << "step " << i;
  }
}

TEST_F(LeadsEngineTest, TheDailyLimitHoldsForAutomaticChoiceAndTheQuotaNamesTheNextSend) {
  // Limits: 2 an hour, 3 a day; every send here leaves the account to the engine.
  const std::int64_t start = now();
  auto quota_now = [&] {
    auto q = quota(app_->settings, db(), user_, "douyin", now());
    EXPECT_TRUE(q) << q.error();
    return q.value_or(json::object());
  };
  EXPECT_EQ(quota_now()["sendable"], true);
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(send("https://www.douyin.com/video/" + std::to_string(i)).sent);

  // Day quota is left, but no send gets through before the hour frees a slot.
  json hourly = quota_now();
  EXPECT_EQ(hourly["remaining"], 1);
  EXPECT_EQ(hourly["sendable"], false);
  EXPECT_EQ(hourly["blockedReason"], "账号均已达每小时发送上限（每个账号每小时最多 2 条）");
  EXPECT_EQ(hourly["nextSendAt"], iso_time(start + 3600));

  clock_->advance(1h);
  EXPECT_EQ(quota_now()["sendable"], true);
  EXPECT_TRUE(send("https://www.douyin.com/video/2").sent);
  SendResult refused = send("https://www.douyin.com/video/3");
  EXPECT_EQ(refused.code, 429);
  EXPECT_EQ(refused.message, "发送被拦截：该平台账号均已达发送上限或已熔断");
  EXPECT_EQ(count("SELECT COUNT(*) FROM comment_deliveries WHERE user_id = ?"), 3);

  json daily = quota_now();
  EXPECT_EQ(daily["remaining"], 0);
  EXPECT_EQ(daily["sendable"], false);
  EXPECT_EQ(daily["blockedReason"], "账号今日发送均已达上限（每个账号每天最多 3 条）");
  EXPECT_EQ(daily["nextSendAt"], iso_time(local_midnight(now(), 0) + 86400));

  // A second account takes over at once.
  std::int64_t second = add_account("douyin", "抖音二号");
  EXPECT_EQ(quota_now()["sendable"], true);
  EXPECT_EQ(send("https://www.douyin.com/video/4").account_id, second);
}

TEST_F(LeadsEngineTest, UnnamedSendsTakeTheLeastUsedAccount) {
  std::int64_t second = add_account("douyin", "抖音二号");
  std::vector<std::int64_t> used;
  for (int i = 0; i < 4; ++i)
    used.push_back(*send("https://www.douyin.com/video/" + std::to_string(i)).account_id);
  EXPECT_EQ(used, (std::vector<std::int64_t>{douyin_, second, douyin_, second}));
}

TEST_F(LeadsEngineTest, TheBreakerOpensOnReportedFailuresAndClosesAfterADay) {
  for (int i = 0; i < 2; ++i) {
    SendResult r = send("https://www.douyin.com/video/" + std::to_string(i));
    ASSERT_TRUE(r.sent) << r.message;
    auto reported =
        report_delivery(db(), user_, *r.delivery_id, i == 0 ? "deleted" : "folded", now());
    ASSERT_TRUE(reported && *reported == ReportOutcome::Done);
  }
  clock_->advance(2h);
  auto loads = account_loads(app_->settings, db(), user_, std::string("douyin"), now());
  ASSERT_TRUE(loads && loads->size() == 1u);
  EXPECT_TRUE((*loads)[0].broken);
  SendResult refused = send("https://www.douyin.com/video/9", douyin_);
  EXPECT_EQ(refused.code, 429);
  EXPECT_EQ(refused.message, "发送被拦截：账号已触发熔断");
  EXPECT_EQ(refused.blocked_reason, "近24h失败率 100%，已暂停该账号发送");
  auto held = quota(app_->settings, db(), user_, "douyin", now());
  ASSERT_TRUE(held) << held.error();
  EXPECT_EQ((*held)["sendable"], false);
  EXPECT_EQ((*held)["blockedReason"], "账号均已触发熔断，待近24h失败率回落后恢复");
  EXPECT_TRUE((*held)["nextSendAt"].is_null());

  clock_->advance(23h);  // the failures leave the 24-hour window
  loads = account_loads(app_->settings, db(), user_, std::string("douyin"), now());
  EXPECT_FALSE((*loads)[0].broken);
  EXPECT_TRUE(send("https://www.douyin.com/video/10").sent);
}

TEST_F(LeadsEngineTest, RepeatsAreRewrittenForSevenDaysAcrossSendsAndTasks) {
  auto first = write_comment(app_->settings, db(), user_, "douyin", "职场干货", now());
  ASSERT_TRUE(first && *first);
  EXPECT_FALSE((*first)->deduped);
  SendResult by_hand = send("https://www.douyin.com/video/1", std::nullopt, "职场干货");
  EXPECT_EQ(by_hand.script.text, (*first)->text);

  CommentTask task;
  task.user_id = user_;
  task.name = "职场干货";
  task.platform = "douyin";
  task.target_urls = {"https://www.douyin.com/video/2"};
  // Run by hand only: moving the clock a week must not let the scheduler post on its own
  // before the repeat below is written.
  task.active = false;
  auto id = insert_task(db(), task, now());
  ASSERT_TRUE(id);
  task.id = *id;
  auto round = run_round(app_->settings, db(), task, now());
  ASSERT_TRUE(round) << round.error();
  EXPECT_EQ(round->sent, 1);
  auto contents = sql::all(
      db(), "SELECT content FROM comment_deliveries WHERE user_id = ? ORDER BY id",
      [](sql::Row& r) { return r.text("content"); }, user_);
  ASSERT_TRUE(contents && contents->size() == 2u);
  EXPECT_NE((*contents)[1], (*contents)[0]);

  clock_->advance(std::chrono::hours(24 * 7) + 1s);
  auto later = write_comment(app_->settings, db(), user_, "douyin", "职场干货", now());
  ASSERT_TRUE(later && *later);
  EXPECT_EQ((*later)->text, (*first)->text);
  EXPECT_FALSE((*later)->deduped);
}

TEST_F(LeadsEngineTest, TheSchedulerRunsATaskOnItsIntervalAndEachTargetOnceADay) {
  auto id = add_kuaishou_task(
      {"https://www.kuaishou.com/short-video/1", "https://www.kuaishou.com/short-video/2"}, 30);
  ASSERT_TRUE(id);
  const std::string deliveries = "SELECT COUNT(*) FROM comment_deliveries WHERE user_id = ?";
  auto last_run = [&] {
    auto at =
        sql::value<std::int64_t>(db(), "SELECT last_run_at FROM comment_tasks WHERE id = ?", *id);
    return at && *at ? **at : 0;
  };

  // Time moves only while the schedulers sleep: each pass ends with its next sleep. Recruitment's
  // two schedulers (every 10 and 30 minutes) sleep on the same clock.
  clock_->wait_for_sleeps(3);
  clock_->advance(60s);
  std::int64_t first_pass = now();
  clock_->wait_for_sleeps(4);
  EXPECT_EQ(last_run(), first_pass);
  EXPECT_EQ(count(deliveries), 2);

  // Due again after its interval, but both targets are done for today.
  clock_->advance(30min);
  std::int64_t second_pass = now();
  clock_->wait_for_sleeps(7);
  EXPECT_EQ(last_run(), second_pass);
  EXPECT_EQ(count(deliveries), 2);
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM comment_task_runs r JOIN comment_tasks t ON t.id = r.task_id"
            " WHERE t.user_id = ?"),
      2);
  // The next day each target gets one more.
  clock_->advance(24h);
  std::int64_t next_day = now();
  clock_->wait_for_sleeps(10);
  EXPECT_EQ(last_run(), next_day);
  EXPECT_EQ(count(deliveries), 4);
}

TEST_F(LeadsEngineTest, NothingRunsForACustomerWhoCannotSignInOrUseLeadAcquisition) {
  ASSERT_TRUE(add_kuaishou_task({"https://www.kuaishou.com/short-video/1"}));
  auto collecting = insert_acquisition_task(db(), user_, "抖音获客", "douyin", 3, now());
  ASSERT_TRUE(collecting);
  ASSERT_TRUE(set_task_state(db(), user_, *collecting, "running", now()));
  app_->services.stop();  // the passes below are the only ones
  struct Case {
    const char* what;
    const char* change;
    const char* undo;
    std::int64_t sent;
  };
  const Case cases[] = {
      {"lead acquisition switched off",
       "INSERT INTO user_features (user_id, code, enabled) VALUES (?, 'leads', 0)",
       "DELETE FROM user_features WHERE user_id = ?", 0},
      {"account frozen", "UPDATE users SET status = 'frozen' WHERE id = ?",
       "UPDATE users SET status = 'active' WHERE id = ?", 0},
      // Last, as it runs: another feature's switch does not stop lead acquisition.
      {"recruitment switched off",
       "INSERT INTO user_features (user_id, code, enabled) VALUES (?, 'recruit', 0)",
       "DELETE FROM user_features WHERE user_id = ?", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sql::exec(db(), c.change, user_)) << c.what;
    // The task is due from the start, and one lead is owed after the collection pace.
    scheduled_pass(app_->settings, app_->runner, db(), now() + 600);
    EXPECT_EQ(count("SELECT COUNT(*) FROM comment_deliveries WHERE user_id = ?"), c.sent) << c.what;
    EXPECT_EQ(count("SELECT COUNT(*) FROM leads WHERE user_id = ?"), c.sent) << c.what;
    ASSERT_TRUE(sql::exec(db(), c.undo, user_)) << c.what;
  }
}

TEST_F(LeadsEngineTest, ScheduledWorkStopsAtShutdown) {
  ASSERT_TRUE(add_kuaishou_task({"https://www.kuaishou.com/short-video/1"}));
  clock_->wait_for_sleeps(1);
  app_->services.stop();
  // The task was due from the start and two hours are many ticks, so a scheduler still alive would
  // have work to do here.
  clock_->advance(2h);
  EXPECT_EQ(count("SELECT COUNT(*) FROM comment_deliveries WHERE user_id = ?"), 0);
}

TEST_F(LeadsEngineTest, ARunningTaskCollectsLeadsAtItsPaceUpToItsTarget) {
  auto running = insert_acquisition_task(db(), user_, "抖音获客", "douyin", 3, now());
  auto paused = insert_acquisition_task(db(), user_, "微信获客", "wechat", 3, now());
  ASSERT_TRUE(running && paused);
  ASSERT_TRUE(set_task_state(db(), user_, *running, "running", now()));
  ASSERT_TRUE(set_task_state(db(), user_, *paused, "paused", now()));
  const std::int64_t start = now();
  const std::string leads = "SELECT COUNT(*) FROM leads WHERE user_id = ?";
  struct Step {
    std::int64_t at;
    std::int64_t leads;
  };
  for (const Step& step : {Step{599, 0}, Step{600, 1}, Step{1300, 2}, Step{99999, 3}}) {
    ASSERT_TRUE(collect_due_leads(app_->settings, app_->runner, db(), start + step.at));
    EXPECT_EQ(count(leads), step.leads) << "after " << step.at << " s";
  }
  auto task = load_acquisition_task(db(), user_, *running);
  ASSERT_TRUE(task && *task);
  EXPECT_EQ((**task)["status"], "completed");
  EXPECT_EQ((**task)["actualCount"], 3);
  auto list = lead_page(db(), user_, {}, Page{1, 20});
  ASSERT_TRUE(list);
  ASSERT_EQ(list->rows.size(), 3u);
  for (const auto& lead : list->rows) {
    EXPECT_EQ(lead["task"]["title"], "抖音获客");
    EXPECT_EQ(lead["source"], "抖音评论区");
    EXPECT_FALSE(lead["aiQuality"].get<std::string>().empty());
  }
}

TEST(LeadScoreTest, TheRuleWeighsContactDetailsIntentAndSource) {
  struct Case {
    NewLead lead;
    int score;
    const char* quality;
  };
  const Case cases[] = {
      {{0, std::nullopt, "甲", "", "", "官网留言", "other", "", "new"}, 30, "低意向"},
      {{0, std::nullopt, "乙", "13812345678", "", "抖音评论区", "douyin", "", "new"}, 65, "中意向"},
      {{0, std::nullopt, "丙", "13812345678", "a@b.cn", "小红书评论区", "xiaohongshu", "想了解价格",
        "new"},
       100,
       "高意向"},
      {{0, std::nullopt, "丁", "12345", "", "微信私信", "wechat", "咨询代理合作", "new"},
       60,
       "中意向"},
  };
  for (const auto& c : cases) {
    LeadScore s = rule_score(c.lead);
    EXPECT_EQ(s.score, c.score) << c.lead.name;
    EXPECT_EQ(s.quality, c.quality) << c.lead.name;
  }
}

}  // namespace
}  // namespace lumora::platform::leads
