// Two real lumora_platform processes on one data folder, each running every scheduler every
// second: the due comment tasks and collecting acquisition tasks they share are each done once.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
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

}  // namespace
}  // namespace lumora::test
