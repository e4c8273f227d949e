// The write-ahead log under a write load: readers keep SQLite from starting the log over, so it
// grows past its limit between checkpoints, and each checkpoint on the app's clock empties it.
#include "core/log_checkpoint.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/query.hpp"
#include "unit_app.hpp"

namespace lumora::platform {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kLimit = 64 * 1024;

TEST(LogCheckpointTest, TheLogStaysUnderItsLimitUnderAWriteLoad) {
  UnitApp unit;
  unit.open("log-checkpoint", [](Settings& s) {
    s.wal_limit_bytes = kLimit;
    s.checkpoint_interval = 1s;
    s.worker_threads = 3;
  });
  if (::testing::Test::HasFatalFailure()) return;
  auto* checkpointer = unit.app().services.find<LogCheckpointer>();
  ASSERT_NE(checkpointer, nullptr);
  std::filesystem::path log = unit.app().settings.database_path().string() + "-wal";

  auto writer = unit.app().pool->acquire();
  ASSERT_TRUE(writer->execute_script("CREATE TABLE load (id INTEGER PRIMARY KEY, body TEXT)"));
  auto reader = unit.app().pool->acquire();
  const std::string body(2000, 'x');
  for (int round = 1; round <= 5; ++round) {
    {
      // A reader in the middle of a walk holds its snapshot while the writer goes on.
      auto walk = reader->prepare("SELECT id FROM load");
      ASSERT_TRUE(walk);
      ASSERT_TRUE(walk->step());
      for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(sql::exec(*writer, "INSERT INTO load (body) VALUES (?)", body));
      }
      ASSERT_GT(static_cast<std::int64_t>(std::filesystem::file_size(log)), kLimit)
          << "round " << round;
    }
    int before = checkpointer->runs();
    unit.clock().advance(1s);
    ASSERT_TRUE(checkpointer->wait_for_runs(before + 1, 30s)) << "round " << round;
    EXPECT_LE(static_cast<std::int64_t>(std::filesystem::file_size(log)), kLimit)
        << "round " << round;
  }
  auto rows = sql::value<std::int64_t>(*reader, "SELECT COUNT(*) FROM load");
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows->value_or(0), 1000);
}

}  // namespace
}  // namespace lumora::platform
