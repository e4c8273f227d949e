// The scale benchmark's data generator on a small size: the shares the benchmark relies on, rows
// that point only at rows of their own owner, and the same rows for the same seed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/app.hpp"
#include "core/query.hpp"
#include "grow.hpp"

namespace lumora::platform {
namespace {

constexpr std::int64_t kRows = 1000;
constexpr std::int64_t kEnd = 1'800'000'000;

// A data folder made the way the server makes one (migrations and demo data), then closed.
class GrownFolder {
 public:
  GrownFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-scale-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Settings s;
    s.data_dir = dir_;
    s.releases_dir = dir_ / "releases";
    s.hash_cost = HashCost::Fast;
    s.initial_password = "Unit@Test2026";
    s.worker_threads = 1;
    auto app = open_app(s, std::make_unique<ManualClock>(Clock::Time(std::chrono::seconds(kEnd))));
    EXPECT_TRUE(app) << app.error();
    if (app) (*app)->services.stop();
  }
  ~GrownFolder() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Connection& db() {
    if (!db_) {
      auto opened = Connection::open(dir_ / "platform.db");
      EXPECT_TRUE(opened) << opened.error();
      db_.emplace(std::move(*opened));
    }
    return *db_;
  }
  std::int64_t count(const std::string& sql) {
    auto n = sql::value<std::int64_t>(db(), sql);
    EXPECT_TRUE(n) << n.error();
    return n && *n ? **n : -1;
  }

 private:
  std::filesystem::path dir_;
  std::optional<Connection> db_;
};

TEST(ScaleData, GrowsEveryLargeTableInTheSharesAskedFor) {
  GrownFolder folder;
  auto before = scale::census(folder.db());
  ASSERT_TRUE(before) << before.error();
  ASSERT_TRUE(scale::grow(folder.db(), {kRows, 7, kEnd}));
  auto after = scale::census(folder.db());
  ASSERT_TRUE(after) << after.error();
  ASSERT_EQ(after->tables.size(), scale::large_tables().size());
  for (std::size_t i = 0; i < after->tables.size(); ++i) {
    const scale::TableCount& was = before->tables[i];
    const scale::TableCount& now = after->tables[i];
    SCOPED_TRACE(now.table);
    EXPECT_EQ(now.rows - was.rows, kRows + scale::kSmallCustomerRows);
    if (now.table == "operation_logs") continue;  // the actor is often the agent or administrator
    // Two per cent of 1,000 is 20 rows, ten per cent 100; allow for the draw.
    EXPECT_GE(now.demo_customer - was.demo_customer, 8);
    EXPECT_LE(now.demo_customer - was.demo_customer, 36);
    EXPECT_GE(now.demo_agent - was.demo_agent, 70);
    EXPECT_LE(now.demo_agent - was.demo_agent, 135);
    EXPECT_GE(now.small_customer - was.small_customer, scale::kSmallCustomerRows);
  }
  EXPECT_GE(after->customers, 12);
  EXPECT_GE(after->agents, 3);

  // Every reference holds, and a row's parents belong to the row's own owner.
  EXPECT_EQ(folder.count("SELECT count(*) FROM pragma_foreign_key_check"), 0);
  EXPECT_EQ(folder.count("SELECT count(*) FROM share_scans s JOIN share_codes c ON c.id = s.code_id"
                         " WHERE c.user_id <> s.user_id"),
            0);
  EXPECT_EQ(folder.count("SELECT count(*) FROM recruit_candidates r JOIN recruit_jobs j"
                         " ON j.id = r.post_id WHERE j.user_id <> r.user_id"),
            0);
  EXPECT_EQ(folder.count("SELECT count(*) FROM leads l JOIN acquisition_tasks t ON t.id = l.task_id"
                         " WHERE t.user_id <> l.user_id"),
            0);
  EXPECT_EQ(folder.count("SELECT count(*) FROM tickets t JOIN users u ON u.id = t.user_id"
                         " WHERE t.agent_id IS NOT u.agent_id"),
            0);
  // Rows spread over the year before the end, none after it.
  EXPECT_EQ(
      folder.count("SELECT count(*) FROM token_usage WHERE created_at > " + std::to_string(kEnd)),
      0);
  EXPECT_GT(folder.count("SELECT count(*) FROM token_usage WHERE created_at < " +
                         std::to_string(kEnd - 180 * 86400)),
            kRows / 4);
  // Nothing the copies hold wakes a scheduler: only the seed's own tasks run.
  EXPECT_EQ(folder.count("SELECT count(*) FROM comment_tasks WHERE active = 1"),
            folder.count("SELECT count(*) FROM comment_tasks c JOIN users u ON u.id = c.user_id"
                         " WHERE c.active = 1 AND u.phone LIKE '138%'"));
  EXPECT_EQ(folder.count("SELECT count(*) FROM recruit_candidates WHERE status = 'contacted'"
                         " AND reference LIKE '%-s%'"),
            0);
  // The server opens it in WAL mode as before.
  EXPECT_EQ(folder.count("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

TEST(ScaleData, SameSeedGrowsTheSameRows) {
  // The grown rows only: the seed's own rows carry the time they were written.
  auto digest = [](GrownFolder& folder, std::uint64_t seed) {
    std::map<std::string, std::int64_t> sums;
    std::map<std::string, std::int64_t> first;
    const std::map<std::string, std::string> kSums{
        {"token_usage", "user_id * 7 + created_at % 100003 + total_tokens"},
        {"tickets", "user_id * 7 + created_at % 100003 + length(title)"},
        {"ledger_entries", "coalesce(agent_id, 0) * 3 + amount_cents + created_at % 1009"}};
    for (const auto& [table, sum] : kSums) {
      first[table] = folder.count("SELECT max(id) FROM " + table);
    }
    EXPECT_TRUE(scale::grow(folder.db(), {300, seed, kEnd}));
    for (const auto& [table, sum] : kSums) {
      sums[table] = folder.count("SELECT sum(" + sum + ") FROM " + table + " WHERE id > " +
                                 std::to_string(first[table]));
    }
    return sums;
  };
  GrownFolder a, b, c;
  auto once = digest(a, 5);
  EXPECT_EQ(once, digest(b, 5));
  EXPECT_NE(once, digest(c, 6));
}

}  // namespace
}  // namespace lumora::platform
