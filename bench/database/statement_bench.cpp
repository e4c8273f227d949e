// The session lookup of a signed-in request on a real SQLite file, with the connection's
// statement cache and without it (a cache of none prepares the text every time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/query.hpp"

namespace {

using lumora::platform::Connection;
using lumora::platform::ConnectionOptions;
namespace sql = lumora::platform::sql;

// Builds a throwaway SQLite file of 1000 users with one session each, then times the same join
// against it in two benchmarks that differ only in the statement_cache size they hand to lookup.
// The file is built on the first call of lookup and shared by both benchmarks. Each call opens its
// own connection, so no prepared statement carries over from one measurement to the other.
constexpr const char* kLookup =
    "SELECT s.id, u.id, u.role, u.phone, u.name, u.agent_id, u.status"
    " FROM sessions s JOIN users u ON u.id = s.user_id"
    " WHERE s.token_hash = ? AND s.revoked_at IS NULL AND s.expires_at > ?";

std::filesystem::path make_database() {
  auto dir = std::filesystem::temp_directory_path() /
             ("lumora-statement-bench-" + std::to_string(::getpid()));
  // Process ids get reused, so a killed run may have left a folder of this name; its old tables
  // would clash with the CREATE TABLE statements below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto db = Connection::open(dir / "bench.db");
  if (!db) return {};
  (void)db->execute_script(
      "CREATE TABLE users (id INTEGER PRIMARY KEY, role TEXT, phone TEXT, name TEXT,"
      " agent_id INTEGER, status TEXT);"
      "CREATE TABLE sessions (id INTEGER PRIMARY KEY, user_id INTEGER, token_hash TEXT UNIQUE,"
      " revoked_at INTEGER, expires_at INTEGER);");
  (void)db->execute_script("BEGIN");
  // User i owns session i with token "hash" + i. The expiry of 4'000'000'000 lies past the
  // 1'800'000'000 that lookup binds as the current time, so every token it asks for matches a live
  // session. One transaction around the loop spares a commit per insert.
  for (int i = 1; i <= 1000; ++i) {
    (void)sql::exec(*db, "INSERT INTO users VALUES (?, 'customer', ?, ?, NULL, 'active')", i,
                    "138" + std::to_string(i), "用户" + std::to_string(i));
    (void)sql::exec(*db, "INSERT INTO sessions VALUES (?, ?, ?, NULL, ?)", i, i,
                    "hash" + std::to_string(i), std::int64_t{4'000'000'000});
  }
  (void)db->execute_script("COMMIT");
  return dir / "bench.db";
}

// The folder goes when the program ends.
struct Database {
  std::filesystem::path path = make_database();
  ~Database() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path.parent_path(), ignored);
  }
};

void lookup(benchmark::State& state, std::size_t cache) {
  // A local static, so the rows are written before the first timed loop starts and the folder
  // outlives both benchmarks.
  static const Database database;
  const auto& path = database.path;
  auto db = Connection::open(path, ConnectionOptions{.statement_cache = cache});
  if (!db) {
    state.SkipWithError(db.error().c_str());
    return;
  }
  int i = 0;
  for (auto _ : state) {
    // Cycles through the seeded tokens: i = 0 asks for hash1, i = 999 for hash1000, and i = 1000
    // starts again at hash1.
    auto found = sql::value<std::int64_t>(*db, kLookup, "hash" + std::to_string(i++ % 1000 + 1),
                                          std::int64_t{1'800'000'000});
    benchmark::DoNotOptimize(found);
  }
}

void BM_SessionLookupPreparedEachTime(benchmark::State& state) { lookup(state, 0); }
void BM_SessionLookupCached(benchmark::State& state) {
  // Takes the size from default options, so this measures what a connection opened without special
  // settings gets.
  lookup(state, ConnectionOptions{}.statement_cache);
}
BENCHMARK(BM_SessionLookupPreparedEachTime)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SessionLookupCached)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
