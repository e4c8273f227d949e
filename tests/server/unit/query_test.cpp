// The data helper against a real SQLite file: values bound in order, count and page sharing one
// filter, rows read by column name, and an unknown column name refused.
#include "core/query.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora::platform {
namespace {

using nlohmann::json;

// Gives each test its own SQLite file with seven known notes and runs the query helpers against
// it. SetUp opens the connection, creates the table and inserts the rows; the tests then reach the
// connection through db(). read_note turns a row into a Note and is handed to the list, single-row
// and page calls alike. The expected numbers all follow from the inserted data, so a change to the
// loop in SetUp changes the results that the tests compare with.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("lumora-query-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, and a table left by an interrupted run would make CREATE TABLE fail.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto opened = Connection::open(dir_ / "test.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(db().execute_script(
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, owner INTEGER NOT NULL, title TEXT NOT NULL,"
        " body TEXT, created_at INTEGER NOT NULL)"));
    // Owner 1 has five notes, owner 2 two; note 3 has no body.
    for (int i = 1; i <= 7; ++i) {
      std::optional<std::string> body;
      if (i != 3) body = "body " + std::to_string(i);
      auto id = sql::insert(
          db(), "INSERT INTO notes (owner, title, body, created_at) VALUES (?, ?, ?, ?)",
          i <= 5 ? 1 : 2, "note " + std::to_string(i), body, 1000 + i);
      ASSERT_TRUE(id) << id.error();
      // An empty table hands out ids from 1 upwards. The tests name notes by literal id, so this
      // has to hold.
      ASSERT_EQ(*id, i);
    }
  }
  void TearDown() override {
    // The connection closes before its file is deleted.
    db_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Valid only once SetUp has filled db_; dereferencing the empty optional would be undefined.
  Connection& db() { return *db_; }

  std::filesystem::path dir_;
  std::optional<Connection> db_;
};

struct Note {
  std::int64_t id;
  std::string title;
  std::optional<std::string> body;
};

Note read_note(sql::Row& row) {
  return {row.int64("id"), row.text("title"), row.optional_text("body")};
}

TEST_F(QueryTest, ValuesBindInOrderAndRowsReadByName) {
  // Columns in another order than the reader asks for them: names, not positions, decide.
  auto notes = sql::all(db(), "SELECT body, title, id FROM notes WHERE owner = ? AND id >= ?",
                        read_note, 1, std::int64_t{3});
  ASSERT_TRUE(notes) << notes.error();
  // Notes 3, 4 and 5. With the two values swapped the filter would read owner = 3 AND id >= 1 and
  // match nothing.
  ASSERT_EQ(notes->size(), 3u);
  EXPECT_EQ((*notes)[0].id, 3);
  EXPECT_EQ((*notes)[0].title, "note 3");
  EXPECT_FALSE((*notes)[0].body.has_value());
  EXPECT_EQ((*notes)[2].body, "body 5");

  auto one = sql::one(db(), "SELECT id, title, body FROM notes WHERE title = ?", read_note,
                      std::string("note 6"));
  // The outer result says whether the statement ran, the inner one whether it found a row.
  ASSERT_TRUE(one && *one);
  EXPECT_EQ((*one)->id, 6);
  auto none = sql::one(db(), "SELECT id, title, body FROM notes WHERE id = ?", read_note, 99);
  ASSERT_TRUE(none);
  // No matching row is a success with an empty value, not an error.
  EXPECT_FALSE(none->has_value());

  auto count = sql::value<std::int64_t>(db(), "SELECT COUNT(*) FROM notes WHERE owner = ?", 2);
  ASSERT_TRUE(count);
  // COUNT never gives -1, so a missing value cannot pass for a real count.
  EXPECT_EQ(count->value_or(-1), 2);
  auto title = sql::value<std::string>(db(), "SELECT title FROM notes WHERE id = ?", 4);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->value_or(""), "note 4");

  // nullptr is stored as NULL, and the result is the number of rows changed: notes 6 and 7.
  auto changed = sql::exec(db(), "UPDATE notes SET body = ? WHERE owner = ?", nullptr, 2);
  ASSERT_TRUE(changed);
  EXPECT_EQ(*changed, 2);
  auto cleared = sql::value<std::int64_t>(db(), "SELECT COUNT(*) FROM notes WHERE body IS NULL");
  // Note 3 from SetUp plus the two just cleared.
  EXPECT_EQ(cleared->value_or(-1), 3);
}

TEST_F(QueryTest, PageCountsTheWholeFilterAndReturnsOnlyItsSlice) {
  // Numbered parameters in the filter: the page's LIMIT and OFFSET must come after them.
  const sql::PagedQuery query{"id, title, body", "FROM notes WHERE owner = ?1 AND created_at > ?2",
                              "ORDER BY id DESC"};
  struct Case {
    std::int64_t owner, limit, offset, total;
    std::vector<std::int64_t> ids;
  };
  // Owner 1 in descending order is 5, 4, 3, 2, 1. Offset 4 leaves only note 1, and offset 6 lies
  // past the end, yet the total stays 5.
  const std::vector<Case> cases{
      {1, 2, 0, 5, {5, 4}},  {1, 2, 4, 5, {1}}, {1, 2, 6, 5, {}},
      {2, 10, 0, 2, {7, 6}}, {3, 10, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // created_at starts at 1001, so the bound 1000 lets every note through and the totals depend
    // on the owner alone.
    auto page = sql::page(db(), query, c.limit, c.offset, read_note, c.owner, 1000);
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->total, c.total) << "owner " << c.owner << " offset " << c.offset;
    std::vector<std::int64_t> ids;
    for (const Note& note : page->rows) ids.push_back(note.id);
    EXPECT_EQ(ids, c.ids) << "owner " << c.owner << " offset " << c.offset;
  }
}

TEST_F(QueryTest, AFilterBindsOnlyTheClausesGivenAndPagesByIndexEntries) {
  // Each clause joins only when its value is given; a keyword stands for both its parameters.
  struct Case {
    std::optional<std::string> keyword;
    std::optional<std::int64_t> after;
    std::int64_t total;
    std::vector<std::int64_t> ids;  // the second page of two, newest first
  };
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, 5, {3, 2}},
      {std::string("body"), std::nullopt, 4, {2, 1}},  // note 3 has no body
      {std::nullopt, 1002, 3, {3}},
      {std::string("note"), 1003, 2, {}},
  };
  for (const Case& c : cases) {
    std::optional<std::string> like;
    if (c.keyword) like = sql::like_contains(*c.keyword);
    sql::Where where("FROM notes n WHERE n.owner = ?", std::int64_t{1});
    where.and_if_each(like, "(n.title LIKE ? ESCAPE '\\' OR n.body LIKE ? ESCAPE '\\')", 2)
        .and_if(c.after, "n.created_at > ?");
    auto page = sql::select_page(db(), "n.id, n.title, n.body", where, "ORDER BY n.id DESC", 2, 2,
                                 read_note);
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->total, c.total) << where.text();
    std::vector<std::int64_t> ids;
    for (const Note& note : page->rows) ids.push_back(note.id);
    EXPECT_EQ(ids, c.ids) << where.text();

    // The same page read as ids first, then its rows by id, comes back in the page's order.
    auto by_ids =
        sql::select_page_by_ids(db(), "n.id", where, "ORDER BY n.id DESC",
                                "SELECT id, title FROM notes WHERE id IN"
                                " (SELECT value FROM json_each(?)) ORDER BY id",
                                2, 2, [](sql::Row& r) {
                                  return json{{"id", r.int64("id")}, {"title", r.text("title")}};
                                });
    ASSERT_TRUE(by_ids) << by_ids.error();
    EXPECT_EQ(by_ids->total, c.total);
    std::vector<std::int64_t> read;
    for (const auto& row : by_ids->rows) read.push_back(row["id"].get<std::int64_t>());
    EXPECT_EQ(read, c.ids) << where.text();
  }
}

TEST_F(QueryTest, RowsAreReadByNameWhenABoundPatternMakesSqlitePrepareAgain) {
  // A bound LIKE pattern on a text column makes SQLite prepare the statement again at its first
  // step; names read before that step no longer hold.
  auto notes = sql::all(db(), "SELECT id, title, body FROM notes WHERE owner = ? AND title LIKE ?",
                        read_note, 1, std::string("note%"));
  ASSERT_TRUE(notes) << notes.error();
  EXPECT_EQ(notes->size(), 5u);
}

TEST_F(QueryTest, AnUnknownColumnNameFailsTheQuery) {
  auto misspelt = sql::all(db(), "SELECT id, title FROM notes",
                           [](sql::Row& row) { return row.text("titel"); });
  ASSERT_FALSE(misspelt);
  EXPECT_NE(misspelt.error().find("titel"), std::string::npos) << misspelt.error();

  // A column the reader wants but the SELECT left out is the same fault.
  auto short_list = sql::one(db(), "SELECT id, title FROM notes WHERE id = ?", read_note, 1);
  ASSERT_FALSE(short_list);
  EXPECT_NE(short_list.error().find("body"), std::string::npos) << short_list.error();

  // read_note asks for body, which this column list lacks, so the page fails as a whole.
  auto page = sql::page(db(), {"id, title", "FROM notes", "ORDER BY id"}, 5, 0, read_note);
  EXPECT_FALSE(page);
}

// A LIKE whose pattern is bound makes SQLite prepare the statement again at its first step
// (the pattern may open an index range); the rows are still read by their names.
TEST_F(QueryTest, RowsReadByNameAfterTheFirstStepPreparesAgain) {
  ASSERT_TRUE(db().execute_script("CREATE INDEX notes_by_title ON notes(title)"));
  for (const char* pattern : {"note 1%", "%4", "note _"}) {
    auto rows = sql::all(db(), "SELECT id, title, body FROM notes WHERE title LIKE ? ORDER BY id",
                         read_note, std::string(pattern));
    ASSERT_TRUE(rows) << pattern << ": " << rows.error();
    ASSERT_FALSE(rows->empty()) << pattern;
    EXPECT_EQ(rows->front().title.rfind("note ", 0), 0u) << pattern;
  }
}

TEST_F(QueryTest, AStatementErrorIsAValue) {
  // title is also NOT NULL and has no default, so SQLite rejects the row.
  auto bad = sql::exec(db(), "INSERT INTO notes (owner) VALUES (?)", 1);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("NOT NULL"), std::string::npos) << bad.error();
  EXPECT_FALSE(sql::all(db(), "SELECT id FROM no_such_table", read_note));
}

}  // namespace
}  // namespace lumora::platform
