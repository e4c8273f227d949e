// Schema steps counted per area: the order they run in, the plans refused, and data folders of
// the old global version numbers carried over without a step running twice.
#include "core/migrations.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "areas/areas.hpp"
#include "core/area.hpp"
#include "core/query.hpp"
#include "unit_app.hpp"

namespace lumora::platform {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

class MigrationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumora-migrations-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    auto db = Connection::open(dir_ / "test.db");
    ASSERT_TRUE(db) << db.error();
    db_.emplace(std::move(*db));
  }
  void TearDown() override {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Connection& db() { return *db_; }
  std::vector<std::string> texts(const std::string& query) {
    auto rows = sql::all(db(), query, [](sql::Row& r) { return r.text("v"); });
    EXPECT_TRUE(rows) << rows.error();
    return rows ? *rows : std::vector<std::string>{};
  }
  bool has_table(const std::string& name) {
    return !texts("SELECT name AS v FROM sqlite_master WHERE type = 'table' AND name = '" + name +
                  "'")
                .empty();
  }
  std::vector<std::string> taken() {
    return texts(
        "SELECT area || ' ' || step || ' ' || applied_at AS v FROM schema_steps"
        " ORDER BY rowid");
  }

 private:
  std::filesystem::path dir_;
  std::optional<Connection> db_;
};

constexpr std::string_view kLog =
    "CREATE TABLE run_log (id INTEGER PRIMARY KEY, what TEXT NOT NULL);"
    " INSERT INTO run_log (what) VALUES ('first 1');";

TEST_F(MigrationsTest, StepsRunAreaByAreaInListOrderAndEachOnce) {
  const SchemaStep first[] = {
      {1, kLog},
      {2, "INSERT INTO run_log (what) VALUES ('first 2');"},
  };
  // Uses the first area's table, so it is listed after it.
  const SchemaStep second[] = {
      {1,
       "CREATE TABLE second_rows (log_id INTEGER REFERENCES run_log(id));"
       " INSERT INTO run_log (what) VALUES ('second 1');"},
  };
  const AreaSchema plan[] = {{"first", first}, {"second", second}};
  ASSERT_TRUE(migrate(db(), plan, kNow));
  EXPECT_EQ(texts("SELECT what AS v FROM run_log ORDER BY id"),
            (std::vector<std::string>{"first 1", "first 2", "second 1"}));
  EXPECT_EQ(taken(), (std::vector<std::string>{"first 1 1800000000", "first 2 1800000000",
                                               "second 1 1800000000"}));

  // A later start with a new step of the first area runs that step alone.
  const SchemaStep grown[] = {
      first[0], first[1], {3, "INSERT INTO run_log (what) VALUES ('first 3');"}};
  const AreaSchema later[] = {{"first", grown}, {"second", second}};
  ASSERT_TRUE(migrate(db(), later, kNow + 60));
  EXPECT_EQ(texts("SELECT what AS v FROM run_log ORDER BY id"),
            (std::vector<std::string>{"first 1", "first 2", "second 1", "first 3"}));
  EXPECT_EQ(taken().back(), "first 3 1800000060");
}

TEST_F(MigrationsTest, MisnumberedPlansAreRefusedBeforeAnythingRuns) {
  const SchemaStep one[] = {{1, kLog}};
  const SchemaStep twice[] = {{1, kLog}, {1, "SELECT 1;"}};
  const SchemaStep gap[] = {{1, kLog}, {3, "SELECT 1;"}};
  const SchemaStep from_two[] = {{2, kLog}};
  struct Case {
    std::vector<AreaSchema> plan;
    std::string refusal;
  };
  const Case cases[] = {
      {{{"a", one}, {"b", twice}}, "数据库迁移步骤重复: b 1"},
      {{{"a", gap}}, "数据库迁移步骤须依次编号: a 3"},
      {{{"a", from_two}}, "数据库迁移步骤须依次编号: a 2"},
      {{{"a", one}, {"a", one}}, "数据库迁移区域重复: a"},
  };
  for (const Case& c : cases) {
    auto ran = migrate(db(), c.plan, kNow);
    ASSERT_FALSE(ran) << c.refusal;
    EXPECT_EQ(ran.error(), c.refusal);
    EXPECT_FALSE(has_table("run_log")) << c.refusal;
  }
}

// A data folder of the old form: the steps it took are recorded as global version numbers.
class OldFolder {
 public:
  static void make(Connection& db, const std::vector<std::pair<int, std::int64_t>>& versions) {
    ASSERT_TRUE(db.execute_script(
        "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT "
        "NULL)"));
    for (const auto& [version, at] : versions) {
      ASSERT_TRUE(sql::exec(db, "INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                            std::int64_t{version}, at));
    }
  }
};

TEST_F(MigrationsTest, OldVersionNumbersAreCarriedOverOnceWithoutRunningAgain) {
  // What the old server ran as versions 1 and 7.
  ASSERT_TRUE(
      db().execute_script("CREATE TABLE a_rows (id INTEGER); CREATE TABLE b_rows (id INTEGER);"));
  OldFolder::make(db(), {{1, 100}, {7, 700}});
  // Run again, these would fail: their tables exist.
  const SchemaStep a[] = {{1, "CREATE TABLE a_rows (id INTEGER);", 1},
                          {2, "CREATE TABLE a_more (id INTEGER);"}};
  const SchemaStep b[] = {{1, "CREATE TABLE b_rows (id INTEGER);", 7}};
  const AreaSchema plan[] = {{"a", a}, {"b", b}};
  auto ran = migrate(db(), plan, kNow);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(taken(), (std::vector<std::string>{"a 1 100", "b 1 700", "a 2 1800000000"}));
  EXPECT_TRUE(has_table("a_more"));
  EXPECT_FALSE(has_table("schema_migrations"));
  // The carrying over happened once; later starts find nothing to do.
  ASSERT_TRUE(migrate(db(), plan, kNow + 60));
  EXPECT_EQ(taken().size(), 3u);
}

TEST_F(MigrationsTest, AnOldVersionNoStepClaimsStopsTheStartAndChangesNothing) {
  OldFolder::make(db(), {{1, 100}, {9, 900}});
  const SchemaStep a[] = {{1, kLog, 1}};
  const AreaSchema plan[] = {{"a", a}};
  auto ran = migrate(db(), plan, kNow);
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error(), "数据库记录了无法识别的迁移版本: 9");
  EXPECT_TRUE(has_table("schema_migrations"));
  EXPECT_FALSE(has_table("run_log"));
  EXPECT_TRUE(taken().empty());
}

// The names of the tables a script uses and of those it makes.
std::set<std::string> matches(std::string_view script, const std::regex& pattern) {
  std::set<std::string> out;
  std::string text(script);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    out.insert((*it)[1].str());
  }
  return out;
}

// Foreign keys to a table that does not exist yet are accepted by SQLite, so a step listed
// before the area whose table it uses would go unnoticed until a row is written.
TEST_F(MigrationsTest, EveryStepOfTheAreasFindsTheTablesItUsesAlreadyMade) {
  const std::regex uses(
      R"(\b(?:REFERENCES|ALTER TABLE|FROM|INTO|UPDATE|JOIN)\s+(\w+)|\bON\s+(\w+)\s*\()",
      std::regex::icase);
  const std::regex makes(R"(CREATE TABLE (?:IF NOT EXISTS )?(\w+))", std::regex::icase);
  std::vector<AreaSchema> plan = schema_plan(areas::all());
  ASSERT_GT(plan.size(), 10u);
  for (const AreaSchema& area : plan) {
    for (const SchemaStep& step : area.steps) {
      SCOPED_TRACE(std::string(area.area) + " " + std::to_string(step.step));
      std::set<std::string> made = matches(step.script, makes);
      std::string text(step.script);
      for (auto it = std::sregex_iterator(text.begin(), text.end(), uses);
           it != std::sregex_iterator(); ++it) {
        std::string table = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (made.contains(table)) continue;
        EXPECT_TRUE(has_table(table)) << "uses " << table << " before it is made";
      }
      auto ran = db().execute_script(step.script);
      ASSERT_TRUE(ran) << ran.error();
    }
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tables, indexes and their SQL, without the migrator's own bookkeeping.
std::vector<std::string> schema_of(Connection& db) {
  auto rows = sql::all(db,
                       "SELECT type || ' ' || name || ' ' || COALESCE(sql, '') AS v FROM "
                       "sqlite_master WHERE name NOT LIKE 'schema_%' AND name NOT LIKE "
                       "'sqlite_autoindex_schema_%' ORDER BY type, name",
                       [](sql::Row& r) { return r.text("v"); });
  EXPECT_TRUE(rows) << rows.error();
  return rows ? *rows : std::vector<std::string>{};
}

// The fixture is the schema of a data folder the server made while steps had global numbers; the
// steps added since then run on it at the first start, the others are carried over.
TEST(MigrationsUpgrade, AFolderOfTheGlobalNumbersOpensWithoutRunningAStepAgain) {
  const std::string fixture = read_file(LUMORA_SERVER_FIXTURES "/global_versions.sql");
  ASSERT_FALSE(fixture.empty());
  std::vector<std::string> released;
  std::map<int, std::int64_t> taken_then;
  UnitApp old;
  old.open("lumora-upgrade", [&](Settings& s) {
    auto db = Connection::open(s.database_path());
    ASSERT_TRUE(db) << db.error();
    auto loaded = db->execute_script(fixture);
    ASSERT_TRUE(loaded) << loaded.error();
    released = schema_of(*db);
    auto versions =
        sql::all(*db, "SELECT version, applied_at FROM schema_migrations", [](sql::Row& r) {
          return std::pair{static_cast<int>(r.int64("version")), r.int64("applied_at")};
        });
    ASSERT_TRUE(versions) << versions.error();
    taken_then.insert(versions->begin(), versions->end());
  });
  ASSERT_FALSE(released.empty());
  ASSERT_FALSE(taken_then.empty());
  // Had a step run again, its CREATE TABLE would have stopped the start. Every step is recorded
  // once: those of the old numbers with the time they were taken then, the newer ones now.
  auto steps = sql::all(
      old.db(),
      "SELECT area || ' ' || step || ' ' || applied_at AS v FROM schema_steps ORDER BY rowid",
      [](sql::Row& r) { return r.text("v"); });
  ASSERT_TRUE(steps) << steps.error();
  std::vector<std::string> carried, added;
  for (const AreaSchema& area : schema_plan(areas::all())) {
    for (const SchemaStep& step : area.steps) {
      std::string name = std::string(area.area) + " " + std::to_string(step.step) + " ";
      auto then = taken_then.find(step.was);
      if (step.was != 0 && then != taken_then.end()) {
        carried.push_back(name + std::to_string(then->second));
      } else {
        added.push_back(name + std::to_string(old.clock().seconds()));
      }
    }
  }
  std::vector<std::string> expected = carried;
  expected.insert(expected.end(), added.begin(), added.end());
  EXPECT_EQ(*steps, expected);
  auto gone = sql::value<std::string>(
      old.db(), "SELECT name FROM sqlite_master WHERE name = 'schema_migrations'");
  ASSERT_TRUE(gone);
  EXPECT_FALSE(*gone);
  // No table of the old schema is lost (later steps may replace an index).
  std::vector<std::string> now = schema_of(old.db());
  for (const std::string& object : released) {
    if (object.rfind("table ", 0) != 0) continue;
    EXPECT_NE(std::find(now.begin(), now.end(), object), now.end()) << object;
  }

  // A new folder, whose steps run in the new order, ends with the very same schema and the
  // same feature switches (each area now adds its own).
  UnitApp fresh;
  fresh.open("lumora-fresh");
  EXPECT_EQ(schema_of(fresh.db()), now);
  const char* switches =
      "SELECT code || ' ' || name || ' ' || description || ' ' || sort_order AS v FROM features"
      " ORDER BY sort_order";
  auto before = sql::all(old.db(), switches, [](sql::Row& r) { return r.text("v"); });
  auto after = sql::all(fresh.db(), switches, [](sql::Row& r) { return r.text("v"); });
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->size(), 4u);
  EXPECT_EQ(*after, *before);
}

}  // namespace
}  // namespace lumora::platform
