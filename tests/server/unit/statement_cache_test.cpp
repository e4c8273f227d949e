// The statements a connection keeps prepared: given back reset and without their values, a
// second user of the same text served apart, the cache bounded, and statements that follow the
// schema when another connection changes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/query.hpp"

namespace lumora::platform {
namespace {

// Runs a connection's prepared-statement cache against a real database file in a directory made
// for each test. The fixture seeds seven notes through db_, and tests open further connections to
// the same file when they need another writer or a different cache size. A statement goes back to
// its connection when its handle leaves scope, so the inner blocks in the tests decide when the
// next request for the same text can reuse it.
class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time apart; removing the
    // directory first clears leftovers if a process id comes round again.
    dir_ = std::filesystem::temp_directory_path() /
           ("lumora-stmt-cache-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    db_ = open();
    ASSERT_TRUE(db_->execute_script(
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, owner INTEGER NOT NULL, title TEXT)"));
    // The table is empty, so SQLite hands out ids from 1: owner 1 gets ids 1 to 5 and owner 2 gets
    // 6 and 7, which the tests expect literally.
    for (int i = 1; i <= 7; ++i) {
      ASSERT_TRUE(sql::exec(*db_, "INSERT INTO notes (owner, title) VALUES (?, ?)", i <= 5 ? 1 : 2,
                            "note " + std::to_string(i)));
    }
  }
  void TearDown() override {
    // Closes the connection before its files are deleted.
    db_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::optional<Connection> open(ConnectionOptions options = {}) {
    auto opened = Connection::open(dir_ / "test.db", options);
    EXPECT_TRUE(opened) << opened.error();
    if (!opened) return std::nullopt;
    return std::move(*opened);
  }
  std::vector<std::int64_t> ids_of(Connection& db, std::int64_t owner) {
    std::vector<std::int64_t> out;
    auto stmt = sql::prepare(db, kByOwner, owner);
    EXPECT_TRUE(stmt) << stmt.error();
    if (stmt) {
      EXPECT_TRUE(for_each_row(*stmt, [&] { out.push_back(stmt->int64(0)); }));
    }
    return out;
  }

  static constexpr const char* kByOwner = "SELECT id FROM notes WHERE owner = ? ORDER BY id";
  std::filesystem::path dir_;
  std::optional<Connection> db_;
};

TEST_F(StatementCacheTest, AStatementComesBackFromTheStartWithoutItsValues) {
  {
    auto stmt = sql::prepare(*db_, kByOwner, 1);
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(stmt->int64(0), 1);
    ASSERT_TRUE(*stmt->step());  // left in the middle of its rows
  }
  // Taken after the block has given the statement back; two more uses of the same text must leave
  // this count unchanged.
  std::size_t cached = db_->cached_statements();
  EXPECT_EQ(ids_of(*db_, 2), (std::vector<std::int64_t>{6, 7}));
  {
    // Prepared without binding: had the 2 from the previous use survived, the step would return id
    // 6.
    auto stmt = db_->prepare(kByOwner);
    ASSERT_TRUE(stmt);
    // No value bound this time: owner = NULL matches nothing.
    EXPECT_FALSE(*stmt->step());
  }
  EXPECT_EQ(db_->cached_statements(), cached);
}

TEST_F(StatementCacheTest, TheSameTextInsideAWalkOverItsRowsRunsApart) {
  // The outer statement is still in use when ids_of asks for the same text. Sharing it would
  // rebind the owner to 2 and restart the walk.
  auto outer = sql::prepare(*db_, kByOwner, 1);
  ASSERT_TRUE(outer);
  std::vector<std::int64_t> seen;
  ASSERT_TRUE(for_each_row(*outer, [&] {
    seen.push_back(outer->int64(0));
    EXPECT_EQ(ids_of(*db_, 2), (std::vector<std::int64_t>{6, 7}));
  }));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

TEST_F(StatementCacheTest, TheCacheKeepsAtMostItsSize) {
  auto small = open({.statement_cache = 3});
  ASSERT_TRUE(small);
  for (int i = 0; i < 10; ++i) {
    // Adding i makes ten different texts, so each pass needs its own cache entry.
    auto n =
        sql::value<std::int64_t>(*small, "SELECT COUNT(*) + " + std::to_string(i) + " FROM notes");
    ASSERT_TRUE(n) << n.error();
    EXPECT_EQ(n->value_or(-1), 7 + i);
  }
  EXPECT_EQ(small->cached_statements(), 3u);
  // Statements in use are never dropped: four at once on a cache of three.
  std::vector<Statement> held;
  for (int i = 0; i < 4; ++i) {
    auto stmt = small->prepare("SELECT " + std::to_string(i));
    ASSERT_TRUE(stmt);
    held.push_back(std::move(*stmt));
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(*held[static_cast<std::size_t>(i)].step());
    EXPECT_EQ(held[static_cast<std::size_t>(i)].int64(0), i);
  }
  // With size zero nothing is kept, yet statements must still run.
  auto none = open({.statement_cache = 0});
  ASSERT_TRUE(none);
  EXPECT_EQ(ids_of(*none, 2), (std::vector<std::int64_t>{6, 7}));
  EXPECT_EQ(none->cached_statements(), 0u);
}

TEST_F(StatementCacheTest, CachedStatementsFollowSchemaChangesOfAnotherConnection) {
  const char* all = "SELECT * FROM notes WHERE id = 6";
  {
    auto stmt = db_->prepare(all);
    ASSERT_TRUE(stmt);
    EXPECT_EQ(stmt->column_count(), 3);
  }
  auto other = open();
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->execute_script("ALTER TABLE notes ADD COLUMN tag TEXT DEFAULT 'x'"));
  {
    auto stmt = db_->prepare(all);
    ASSERT_TRUE(stmt);
    // The step comes before the column count because SQLite recompiles a statement for a changed
    // schema when it is stepped.
    ASSERT_TRUE(*stmt->step());
    ASSERT_EQ(stmt->column_count(), 4);
    EXPECT_EQ(stmt->text(3), "x");
  }
  ASSERT_TRUE(other->execute_script(
      "DROP TABLE notes; CREATE TABLE notes (id INTEGER PRIMARY KEY, owner INTEGER, title TEXT,"
      " kind TEXT, done INTEGER); INSERT INTO notes VALUES (6, 2, 'six', 'k', 1)"));
  {
    auto stmt = db_->prepare(all);
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    ASSERT_EQ(stmt->column_count(), 5);
    EXPECT_EQ(stmt->text(3), "k");
  }
  ASSERT_TRUE(other->execute_script("DROP TABLE notes"));
  // Preparing still succeeds, so the missing table shows only at the step.
  auto gone = db_->prepare(all);
  ASSERT_TRUE(gone);
  auto step = gone->step();
  ASSERT_FALSE(step);
  EXPECT_NE(step.error().find("no such table"), std::string::npos) << step.error();
}

TEST_F(StatementCacheTest, AScriptOnTheConnectionDropsItsStatements) {
  ASSERT_EQ(ids_of(*db_, 1).size(), 5u);
  ASSERT_GT(db_->cached_statements(), 0u);
  ASSERT_TRUE(db_->execute_script("CREATE INDEX notes_owner ON notes (owner, id)"));
  EXPECT_EQ(db_->cached_statements(), 0u);
}

// A statement given back mid-walk holds no snapshot, so the log can still be emptied.
TEST_F(StatementCacheTest, AStatementGivenBackMidWalkLetsTheLogBeTruncated) {
  {
    auto stmt = sql::prepare(*db_, kByOwner, 1);
    ASSERT_TRUE(stmt);
    // The first row opens a read on the log; giving the statement back must end it.
    ASSERT_TRUE(*stmt->step());
  }
  auto writer = open();
  ASSERT_TRUE(writer);
  ASSERT_TRUE(sql::exec(*writer, "INSERT INTO notes (owner, title) VALUES (3, 'late')"));
  auto done = checkpoint_truncate(*writer, std::chrono::milliseconds(100));
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(*done);
  // db_ and writer are still open, so the log file exists and its size shows the truncation.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "test.db-wal"), 0u);
}

}  // namespace
}  // namespace lumora::platform
