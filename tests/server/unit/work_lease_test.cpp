// Background work among several runners on one database: two apps on one data folder race over
// the same due comment tasks and collection steps and each unit runs once, a lease left by a
// runner that died is taken over once it has run out, and a manual run is refused while another
// runner holds the work.
#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>

#include "areas/humans/clone_worker.hpp"
#include "areas/humans/humans_sources.hpp"
#include "areas/leads/acquisition.hpp"
#include "areas/leads/comment_tasks.hpp"
#include "areas/leads/scheduler.hpp"
#include "core/lease.hpp"
#include "core/query.hpp"
#include "in_process_platform.hpp"
#include "unit_app.hpp"

namespace lumora::platform {
namespace {

using namespace std::chrono_literals;

void roomy_limits(Settings& s) {
  s.worker_threads = 4;
  s.comment_limits = {{"kuaishou", 1000, 1000}};
  s.comment_breaker_min_sends = 100000;
  s.lease_ttl = 3600s;
}

std::int64_t count(Connection& db, const std::string& sql) {
  auto n = sql::value<std::int64_t>(db, sql);
  EXPECT_TRUE(n) << n.error();
  return n ? n->value_or(0) : -1;
}

TEST(WorkLease, OneHolderAtATimeUntilItLetsGoOrItsLeaseRunsOut) {
  UnitApp unit;
  unit.open("lease-core");
  if (::testing::Test::HasFatalFailure()) return;
  Connection& db = unit.db();
  const lease::Unit task{"test_unit", 7};
  ManualClock& clock = unit.clock();
  const lease::Runner a{"runner-a", 60, &clock};
  const lease::Runner b{"runner-b", 60, &clock};
  auto claim = [&](const lease::Runner& r) {
    auto got = lease::claim_alone(db, task, r, clock.seconds());
    EXPECT_TRUE(got) << got.error();
    return got.value_or(lease::Claim{});
  };

  EXPECT_TRUE(claim(a).held);
  EXPECT_FALSE(claim(b).held) << "a second runner while the first holds it";
  EXPECT_FALSE(claim(a).held) << "the holder itself again (a manual run beside its scheduler)";
  // Renewed at 50 s, it holds until 110 s.
  clock.advance(50s);
  ASSERT_TRUE(lease::renew(db, task, a).value_or(false));
  EXPECT_FALSE(lease::renew(db, task, b).value_or(true)) << "only the holder renews";
  clock.advance(59s);
  EXPECT_FALSE(claim(b).held);
  clock.advance(1s);
  lease::Claim taken = claim(b);
  EXPECT_TRUE(taken.held);
  EXPECT_TRUE(taken.abandoned) << "the first holder never let go";
  // The old holder cannot release or renew what is no longer its own.
  ASSERT_TRUE(lease::release(db, task, a, clock.seconds()));
  EXPECT_FALSE(claim(a).held);
  ASSERT_TRUE(lease::release(db, task, b, clock.seconds()));
  lease::Claim after_release = claim(a);
  EXPECT_TRUE(after_release.held);
  EXPECT_FALSE(after_release.abandoned);
}

TEST(WorkLease, AScheduledRoundRunsOncePerPeriodWhicheverRunnerComesFirst) {
  UnitApp unit;
  unit.open("lease-round");
  if (::testing::Test::HasFatalFailure()) return;
  Connection& db = unit.db();
  ManualClock& clock = unit.clock();
  const lease::Unit search{"test_round", 1};
  const lease::Runner a{"runner-a", 60, &clock};
  const lease::Runner b{"runner-b", 60, &clock};
  const std::int64_t period = 1800;
  auto round = [&](const lease::Runner& r) {
    auto got = lease::claim_round(db, search, r, clock.seconds(), period);
    EXPECT_TRUE(got) << got.error();
    return got.value_or(false);
  };
  // The manual clock starts on a period's first second.
  ASSERT_EQ(clock.seconds() % period, 0);
  EXPECT_TRUE(round(a));
  ASSERT_TRUE(lease::release(db, search, a, clock.seconds()));
  clock.advance(10min);
  EXPECT_FALSE(round(b)) << "this period's round is done";
  clock.advance(20min);
  EXPECT_TRUE(round(b)) << "the next period";
  // Cut short: its holder dies; after the lease another runner does the round again.
  clock.advance(30s);
  EXPECT_FALSE(round(a));
  clock.advance(30s);
  EXPECT_TRUE(round(a));
}

// Two apps on one data folder, each with its own clock at the same time, as two processes.
class TwoRunnersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_.open("lease-race", roomy_limits);
    if (HasFatalFailure()) return;
    Settings again = first_.app().settings;
    auto second = open_app(again, std::make_unique<ManualClock>(first_.clock().now()));
    ASSERT_TRUE(second) << second.error();
    second_ = std::move(*second);
    auto user = sql::value<std::int64_t>(db(), "SELECT id FROM users WHERE phone = '13800000005'");
    ASSERT_TRUE(user && *user);
    user_ = **user;
    ASSERT_TRUE(sql::exec(db(),
                          "INSERT INTO social_accounts (user_id, platform, connector, account_name,"
                          " account_uid, status, created_at, updated_at)"
                          " VALUES (?, 'kuaishou', 'demo', '快手一号', 'uid-ks', 'active', ?, ?)",
                          user_, now(), now()));
  }
  void TearDown() override {
    if (second_) second_->services.stop();
  }

  Connection& db() { return first_.db(); }
  std::int64_t now() { return first_.clock().seconds(); }
  App& app(int i) { return i == 0 ? first_.app() : *second_; }

  std::int64_t add_task(const std::string& name, std::vector<std::string> targets) {
    leads::CommentTask task;
    task.user_id = user_;
    task.name = name;
    task.platform = "kuaishou";
    task.target_urls = std::move(targets);
    task.interval_minutes = 1440;
    task.active = false;  // the apps' own schedulers leave it alone; the test runs the rounds
    auto id = leads::insert_task(db(), task, now());
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  // The customer's comment tasks, listed as the scheduler lists them.
  std::vector<leads::CommentTask> due() {
    EXPECT_TRUE(sql::exec(db(), "UPDATE comment_tasks SET active = 1 WHERE user_id = ?", user_));
    auto listed = leads::due_tasks(db(), now());
    EXPECT_TRUE(listed) << listed.error();
    std::vector<leads::CommentTask> own;
    for (auto& task : listed.value_or(std::vector<leads::CommentTask>{})) {
      if (task.user_id == user_) own.push_back(std::move(task));
    }
    return own;
  }
  // Counts the customer's rows of `table` (`where` narrows them further).
  std::int64_t mine(const std::string& table, const std::string& where = "") {
    const std::string owner = table == "comment_task_runs"
                                  ? "task_id IN (SELECT id FROM comment_tasks WHERE user_id = "
                                  : "user_id = (";
    return count(db(), "SELECT COUNT(*) FROM " + table + " WHERE " + owner + std::to_string(user_) +
                           ")" + where);
  }

  UnitApp first_;
  std::unique_ptr<App> second_;
  std::int64_t user_ = 0;
};

TEST_F(TwoRunnersTest, RacingOverTheSameDueWorkEachTaskRunsOnceAndNothingIsPostedOrAddedTwice) {
  constexpr int kTasks = 40;
  constexpr int kCollecting = 10;
  for (int i = 0; i < kTasks; ++i) {
    add_task("话题" + std::to_string(i),
             {"https://www.kuaishou.com/short-video/" + std::to_string(i)});
  }
  for (int i = 0; i < kCollecting; ++i) {
    auto id =
        leads::insert_acquisition_task(db(), user_, "获客" + std::to_string(i), "douyin", 3, now());
    ASSERT_TRUE(id);
    ASSERT_TRUE(leads::set_task_state(db(), user_, *id, "running", now()));
  }
  // Both runners list the same due tasks before either claims one.
  const std::vector<leads::CommentTask> listed = due();
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(kTasks));
  const std::int64_t at = now() + 3 * 600;

  std::vector<std::int64_t> ran[2];
  std::barrier start(2);
  auto runner = [&](int i) {
    App& a = app(i);
    auto db = a.pool->acquire();
    start.arrive_and_wait();
    for (const auto& task : listed) {
      auto round = leads::run_claimed_round(a.settings, *db, a.runner, task, at,
                                            leads::RoundStart::Scheduled);
      ASSERT_TRUE(round) << round.error();
      if (*round) ran[i].push_back(task.id);
    }
    ASSERT_TRUE(leads::collect_due_leads(a.settings, a.runner, *db, at));
  };
  std::thread one(runner, 0);
  std::thread two(runner, 1);
  one.join();
  two.join();

  std::set<std::int64_t> all(ran[0].begin(), ran[0].end());
  for (std::int64_t id : ran[1]) {
    EXPECT_TRUE(all.insert(id).second) << "task " << id << " ran in both runners";
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kTasks)) << "every due task ran";
  EXPECT_EQ(mine("comment_deliveries"), kTasks) << "one comment for each target";
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM (SELECT target_url FROM comment_deliveries"
                  " GROUP BY target_url HAVING COUNT(*) > 1)"),
            0)
      << "a target got two comments";
  EXPECT_EQ(mine("comment_task_runs"), kTasks);
  // Each collecting task owed three leads and got exactly three.
  EXPECT_EQ(mine("leads"), 3 * kCollecting);
  EXPECT_EQ(mine("acquisition_tasks", " AND actual_count = 3"), kCollecting);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM work_leases WHERE owner IS NOT NULL"), 0)
      << "every lease was let go";

  // A second pass of either runner at the same time finds nothing due.
  auto again = app(1).pool->acquire();
  leads::scheduled_pass(app(1).settings, app(1).runner, *again, at);
  EXPECT_EQ(mine("comment_task_runs"), kTasks);
  EXPECT_EQ(mine("leads"), 3 * kCollecting);
}

TEST_F(TwoRunnersTest, WorkLeftByARunnerThatDiedIsTakenOverOnceItsLeaseRunsOut) {
  const std::string never_begun = "https://www.kuaishou.com/short-video/100";
  const std::string begun = "https://www.kuaishou.com/short-video/101";
  const std::int64_t id = add_task("中断的任务", {never_begun, begun});
  auto collecting = leads::insert_acquisition_task(db(), user_, "获客", "douyin", 2, now());
  ASSERT_TRUE(collecting);
  ASSERT_TRUE(leads::set_task_state(db(), user_, *collecting, "running", now()));
  ASSERT_TRUE(sql::exec(db(), "UPDATE comment_tasks SET active = 1 WHERE id = ?", id));

  // The first app claims the round and the collection step, reserves both targets, begins a
  // delivery to the second, and dies.
  App& dead = app(0);
  const std::int64_t t0 = now();
  ASSERT_TRUE(lease::claim_alone(db(), {"comment_task", id}, dead.runner, t0).value().held);
  ASSERT_TRUE(sql::exec(db(), "UPDATE comment_tasks SET last_run_at = ? WHERE id = ?", t0, id));
  ASSERT_TRUE(lease::claim_alone(db(), {"lead_collect", *collecting}, dead.runner, t0)->held);
  for (const auto& target : {never_begun, begun}) {
    ASSERT_TRUE(sql::exec(db(),
                          "INSERT INTO comment_task_runs (task_id, target_url, status, created_at)"
                          " VALUES (?, ?, 'processing', ?)",
                          id, target, t0));
  }
  ASSERT_TRUE(sql::exec(db(),
                        "INSERT INTO comment_deliveries (user_id, task_id, platform, connector,"
                        " account_name, target_url, content, status, created_at, updated_at)"
                        " VALUES (?, ?, 'kuaishou', 'demo', '快手一号', ?, '已开始的跟评',"
                        " 'pending', ?, ?)",
                        user_, id, begun, t0, t0));

  App& alive = app(1);
  auto db2 = alive.pool->acquire();
  auto pass = [&](std::int64_t at) {
    leads::scheduled_pass(alive.settings, alive.runner, *db2, at);
  };
  // Still held: the living runner leaves both alone, though a lead is owed.
  pass(t0 + 600);
  EXPECT_EQ(mine("comment_deliveries"), 1);
  EXPECT_EQ(mine("leads"), 0);

  // Run out: the round is done again, the target never begun gets its comment and the one that
  // may have been posted gets none.
  const std::int64_t later = t0 + alive.settings.lease_ttl.count() + 600;
  pass(later);
  EXPECT_EQ(mine("comment_deliveries"), 2);
  auto to = [&](const std::string& target) {
    auto n = sql::value<std::int64_t>(
        db(), "SELECT COUNT(*) FROM comment_deliveries WHERE target_url = ?", target);
    return n && *n ? **n : -1;
  };
  EXPECT_EQ(to(never_begun), 1);
  EXPECT_EQ(to(begun), 1);
  auto runs = sql::all(
      db(),
      "SELECT target_url, status, message FROM comment_task_runs WHERE task_id = ? ORDER BY id",
      [](sql::Row& r) {
        return r.text("target_url") + " " + r.text("status") + " " + r.text("message");
      },
      id);
  ASSERT_TRUE(runs);
  EXPECT_EQ(*runs, (std::vector<std::string>{never_begun + " failed 执行中断，未发送",
                                             begun + " failed 执行中断，发送结果未知",
                                             never_begun + " sent 发送成功"}));
  EXPECT_EQ(mine("leads"), 2);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM work_leases WHERE owner IS NOT NULL"), 0);
}

TEST(CloneWorkerLease, AtStartAWorkerTakesUpOnlyJobsNoLiveLeaseHolds) {
  UnitApp unit;
  unit.open("lease-clone");
  if (::testing::Test::HasFatalFailure()) return;
  Connection& db = unit.db();
  ManualClock& clock = unit.clock();
  const std::int64_t now = clock.seconds();
  auto user = sql::value<std::int64_t>(db, "SELECT id FROM users WHERE phone = '13800000005'");
  ASSERT_TRUE(user && *user);
  // Three jobs left processing: one another process is working on, one whose process died
  // (its lease ran out), one let go at a shutdown.
  struct Job {
    const char* name;
    std::optional<std::int64_t> expires_at;
    const char* after;
  };
  const Job jobs[] = {{"另一进程处理中", now + 60, "processing"},
                      {"进程已退出", now - 1, "failed"},
                      {"已释放", std::nullopt, "failed"}};
  std::vector<std::int64_t> ids;
  for (const Job& job : jobs) {
    auto id = sql::insert(db,
                          "INSERT INTO voice_clones (user_id, name, gender, language, audio_url,"
                          " created_at, updated_at) VALUES (?, ?, 'female', 'zh-CN',"
                          " '/uploads/none.mp3', ?, ?)",
                          **user, job.name, now, now);
    ASSERT_TRUE(id) << id.error();
    ids.push_back(*id);
    ASSERT_TRUE(sql::exec(db,
                          "INSERT INTO work_leases (kind, key, owner, claimed_at, expires_at)"
                          " VALUES ('clone_voice', ?, CASE WHEN ? IS NULL THEN NULL"
                          " ELSE 'other-process' END, ?, COALESCE(?, ?))",
                          *id, job.expires_at, now - 300, job.expires_at, now - 300));
  }
  // The customer has no provider key: a job taken up fails at once with that reason.
  humans::WorkerConfig config = humans::worker_config(unit.app().settings, clock);
  config.runner = unit.app().runner;
  auto worker = humans::CloneWorker::start(std::move(config));
  ASSERT_TRUE(worker) << worker.error();
  auto status = [&](std::int64_t id) {
    auto s = sql::value<std::string>(db, "SELECT status FROM voice_clones WHERE id = ?", id);
    return s && *s ? **s : std::string();
  };
  // Jobs go in id order: once the last is done, the first was passed over.
  for (int i = 0; i < 1000 && status(ids.back()) == "processing"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  (*worker)->stop();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(status(ids[i]), jobs[i].after) << jobs[i].name;
  }
  auto holder = sql::value<std::string>(
      db, "SELECT owner FROM work_leases WHERE kind = 'clone_voice' AND key = ?", ids[0]);
  ASSERT_TRUE(holder && *holder);
  EXPECT_EQ(**holder, "other-process");
}

// The manual run answers with a refusal while the scheduler (here: the app's own runner, as if
// its pass were under way) holds the work, and runs once it has let go.
TEST(ManualRun, IsRefusedWhileTheSchedulerHoldsTheWork) {
  InProcessPlatform platform;
  platform.start("lease-manual", roomy_limits);
  if (::testing::Test::HasFatalFailure()) return;
  App& app = platform.app();
  auto lease = app.pool->acquire();
  Connection& db = *lease;
  auto user = sql::value<std::int64_t>(db, "SELECT id FROM users WHERE phone = '13800000005'");
  ASSERT_TRUE(user && *user);
  const std::int64_t now = platform.clock().seconds();
  ASSERT_TRUE(sql::exec(db,
                        "INSERT INTO social_accounts (user_id, platform, connector, account_name,"
                        " account_uid, status, created_at, updated_at)"
                        " VALUES (?, 'bosszhipin', 'demo', 'BOSS直聘一号', 'uid-boss', 'active',"
                        " ?, ?)",
                        **user, now, now));
  leads::CommentTask task;
  task.user_id = **user;
  task.name = "手动执行";
  task.platform = "kuaishou";
  task.target_urls = {"https://www.kuaishou.com/short-video/9"};
  task.active = false;
  auto task_id = leads::insert_task(db, task, now);
  ASSERT_TRUE(task_id);
  auto config_id = sql::insert(db,
                               "INSERT INTO recruit_search_configs (user_id, platform, status,"
                               " created_at, updated_at) VALUES (?, 'boss', 'active', ?, ?)",
                               **user, now, now);
  ASSERT_TRUE(config_id) << config_id.error();

  struct Case {
    const char* what;
    lease::Unit unit;
    std::string path;
    const char* done;
  };
  const Case cases[] = {
      {"comment task",
       {"comment_task", *task_id},
       "/api/auto-comment/tasks/" + std::to_string(*task_id) + "/run",
       "执行完成"},
      {"candidate search",
       {"recruit_search", *config_id},
       "/api/recruitment/search-config/" + std::to_string(*config_id) + "/run",
       "搜索完成，找到 10 个候选人"},
  };
  std::string token = platform.sign_in("13800000005");
  httplib::Headers auth{{"Authorization", "Bearer " + token}};
  for (const Case& c : cases) {
    ASSERT_TRUE(lease::claim_alone(db, c.unit, app.runner, now)->held) << c.what;
    auto refused = platform.client().Post(c.path, auth, "{}", "application/json");
    ASSERT_TRUE(refused) << c.what;
    EXPECT_EQ(refused->status, 409) << c.what;
    auto body = nlohmann::json::parse(refused->body, nullptr, false);
    EXPECT_EQ(body["message"], "任务正在执行中，请稍后再试") << c.what << refused->body;

    ASSERT_TRUE(lease::release(db, c.unit, app.runner, now)) << c.what;
    auto ran = platform.client().Post(c.path, auth, "{}", "application/json");
    ASSERT_TRUE(ran) << c.what;
    EXPECT_EQ(ran->status, 200) << c.what << ran->body;
    EXPECT_EQ(nlohmann::json::parse(ran->body, nullptr, false)["message"], c.done) << c.what;
  }
}

}  // namespace
}  // namespace lumora::platform
