// Two real lumora_platform processes on one data folder, each running every scheduler every
// second: the due comment tasks and collecting acquisition tasks they share are each done once,
// and a round cut short by SIGKILL is finished by the other once its lease has run out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "platform_process.hpp"

namespace lumora::test {
namespace {

TEST(TwoProcesses, ShareTheDueWorkOfOneDataFolderAndDoEachUnitOnce) {
  TempDir tmp;
  const std::map<std::string, std::string> env{{"LUMORA_LEADS_TICK_SECONDS", "1"},
                                               {"LUMORA_LEAD_PACE_SECONDS", "1"},
                                               {"LUMORA_COMMENT_LIMITS", "kuaishou=1000/1000"},
                                               {"LUMORA_COMMENT_BREAKER_MIN_SENDS", "10000"}};
  // The second opens the folder once the first has made and seeded it.
  PlatformProcess first(tmp.path() / "data", env);
  PlatformProcess second(tmp.path() / "data", env);
  Database db(tmp.path() / "data" / "platform.db");
  const std::string user = "(SELECT id FROM users WHERE phone = '" + kDirectCustomerPhone + "')";
  const std::string now = std::to_string(std::time(nullptr));
  db.exec(
      "INSERT INTO social_accounts (user_id, platform, connector, account_name, account_uid,"
      " status, created_at, updated_at) VALUES (" +
      user + ", 'kuaishou', 'demo', '快手一号', 'uid-ks', 'active', " + now + ", " + now + ")");
  constexpr int kTasks = 30;
  constexpr int kCollecting = 5;
  std::string tasks = "BEGIN;";
  for (int i = 0; i < kTasks; ++i) {
    tasks +=
        "INSERT INTO comment_tasks (user_id, name, platform, target_urls, interval_minutes,"
        " daily_limit, created_at, updated_at) VALUES (" +
        user + ", '话题" + std::to_string(i) +
        "', 'kuaishou', '[\"https://www.kuaishou.com/short-video/" + std::to_string(i) +
        "\"]', 1440, 20, " + now + ", " + now + ");";
  }
  for (int i = 0; i < kCollecting; ++i) {
    tasks +=
        "INSERT INTO acquisition_tasks (user_id, title, channel, target_count, status,"
        " collected_until, created_at, updated_at) VALUES (" +
        user + ", '获客" + std::to_string(i) + "', 'douyin', 3, 'running', " + now + ", " + now +
        ", " + now + ");";
  }
  db.exec(tasks + "COMMIT;");

  const std::string mine = " WHERE user_id = " + user;
  auto number = [&](const std::string& sql) {
    auto values = db.column(sql);
    return values.empty() ? -1 : std::stoi(values.front());
  };
  auto all_done = [&] {
    return number("SELECT COUNT(*) FROM comment_tasks" + mine + " AND last_run_at IS NULL") == 0 &&
           number("SELECT COUNT(*) FROM acquisition_tasks" + mine + " AND status <> 'completed'") ==
               0 &&
           number("SELECT COUNT(*) FROM work_leases WHERE owner IS NOT NULL") == 0;
  };
  for (int i = 0; i < 600 && !all_done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Both stop after the passes in flight, so nothing lands after the counts below.
  EXPECT_EQ(first.stop(), 0);
  EXPECT_EQ(second.stop(), 0);
  ASSERT_TRUE(all_done()) << "the two processes did not finish the work";

  EXPECT_EQ(number("SELECT COUNT(*) FROM comment_task_runs WHERE task_id IN"
                   " (SELECT id FROM comment_tasks" +
                   mine + ")"),
            kTasks);
  EXPECT_EQ(number("SELECT COUNT(*) FROM comment_deliveries" + mine), kTasks);
  EXPECT_EQ(number("SELECT COUNT(DISTINCT target_url) FROM comment_deliveries" + mine), kTasks);
  EXPECT_EQ(number("SELECT COUNT(*) FROM leads" + mine), 3 * kCollecting);
}

// An AI provider whose chat answers wait until released: a comment round stands still in the
// middle of its first target.
class HeldChat {
 public:
  HeldChat() {
    server_.Post("/compatible-mode/v1/chat/completions", [this](const auto&, auto& res) {
      std::unique_lock lock(mutex_);
      ++calls_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      json answer = {
          {"choices",
           json::array({{{"message",
                          {{"role", "assistant"},
                           {"content", "讲得很清楚，学到了" + std::to_string(calls_)}}}}})}};
      res.set_content(answer.dump(), "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~HeldChat() {
    release();
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void wait_for_call() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return calls_ > 0; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
  bool released_ = false;
};

TEST(TwoProcesses, ARoundCutShortBySigkillIsFinishedByTheOtherOnceItsLeaseRunsOut) {
  TempDir tmp;
  HeldChat chat;
  const std::map<std::string, std::string> env{{"LUMORA_LEADS_TICK_SECONDS", "1"},
                                               {"LUMORA_LEASE_SECONDS", "5"},
                                               {"LUMORA_COMMENT_LIMITS", "kuaishou=1000/1000"},
                                               {"LUMORA_ALIBABA_ORIGIN", chat.origin()}};
  PlatformProcess dying(tmp.path() / "data", env);
  Api api(dying);
  std::string token = api.login(kDirectCustomerPhone, "user");
  Answer key = api.post("/api/ai-config/keys",
                        {{"provider", "dashscope"},
                         {"apiKey", "sk-held-0001"},
                         {"secretKey", "sk-held-0001"},
                         {"isSecondary", false}},
                        token);
  ASSERT_TRUE(key.status == 200 || key.status == 201) << key.raw;
  Database db(tmp.path() / "data" / "platform.db");
  const std::string user = "(SELECT id FROM users WHERE phone = '" + kDirectCustomerPhone + "')";
  const std::string now = std::to_string(std::time(nullptr));
  db.exec(
      "INSERT INTO social_accounts (user_id, platform, connector, account_name, account_uid,"
      " status, created_at, updated_at) VALUES (" +
      user + ", 'kuaishou', 'demo', '快手一号', 'uid-ks', 'active', " + now + ", " + now +
      ");"
      "INSERT INTO comment_tasks (user_id, name, platform, target_urls, interval_minutes,"
      " daily_limit, created_at, updated_at) VALUES (" +
      user +
      ", '课程', 'kuaishou', '[\"https://www.kuaishou.com/short-video/1\","
      " \"https://www.kuaishou.com/short-video/2\"]', 1440, 20, " +
      now + ", " + now + ")");

  // Its scheduler has claimed the round and reserved the first target when the writer asks.
  chat.wait_for_call();
  ASSERT_EQ(kill(dying.pid(), SIGKILL), 0);
  dying.stop();
  chat.release();

  PlatformProcess living(tmp.path() / "data", env);
  auto number = [&](const std::string& sql) {
    auto values = db.column(sql);
    return values.empty() ? -1 : std::stoi(values.front());
  };
  const std::string runs =
      "FROM comment_task_runs WHERE task_id = (SELECT id FROM comment_tasks"
      " WHERE name = '课程' AND user_id = " +
      user + ")";
  const std::string sent = "SELECT COUNT(*) " + runs + " AND status = 'sent'";
  for (int i = 0; i < 400 && number(sent) < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(living.stop(), 0);
  EXPECT_EQ(number(sent), 2) << "the round was not finished";
  EXPECT_EQ(
      db.column("SELECT target_url || ' ' || status || ' ' || message " + runs + " ORDER BY id"),
      (std::vector<std::string>{"https://www.kuaishou.com/short-video/1 failed 执行中断，未发送",
                                "https://www.kuaishou.com/short-video/1 sent 发送成功",
                                "https://www.kuaishou.com/short-video/2 sent 发送成功"}));
  EXPECT_EQ(number("SELECT COUNT(*) FROM comment_deliveries WHERE user_id = " + user), 2);
  EXPECT_EQ(
      number("SELECT COUNT(DISTINCT target_url) FROM comment_deliveries WHERE user_id = " + user),
      2);
}

}  // namespace
}  // namespace lumora::test
