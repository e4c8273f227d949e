// The base schema and the migrator: per-area steps in the area list's order, one transaction each.
#include "core/migrations.hpp"

#include <map>
#include <set>
#include <string>

#include "core/lease.hpp"

namespace lumora::platform {
namespace {

// Defines the core tables and brings a database up to a plan of numbered steps. migrate() checks
// the plan before it writes anything, makes the schema_steps table, turns old version numbers into
// rows of it, and then offers each step to take_step(), which skips those already recorded. That
// order matters: carrying over after the steps would run scripts whose tables already exist. A
// step's script and its record commit together, so a start that fails midway can be repeated and
// goes on from the first step not recorded.
constexpr std::string_view kInitialSchema = R"sql(
CREATE TABLE meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  phone TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  company TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL CHECK (role IN ('admin', 'agent', 'customer')),
  target_role TEXT CHECK (target_role IS NULL OR target_role IN ('admin', 'agent', 'customer')),
  status TEXT NOT NULL DEFAULT 'active',
  agent_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  password_hash TEXT NOT NULL,
  password_changed_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX users_by_agent ON users(agent_id);

CREATE TABLE sessions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX sessions_by_user ON sessions(user_id);

CREATE TABLE reset_codes (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used_at INTEGER
);
CREATE INDEX reset_codes_by_user ON reset_codes(user_id);

CREATE TABLE login_logs (
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
  action TEXT NOT NULL CHECK (action IN ('login', 'logout')),
  status TEXT NOT NULL CHECK (status IN ('success', 'failed')),
  device TEXT NOT NULL DEFAULT 'desktop',
  browser TEXT NOT NULL DEFAULT '',
  os TEXT NOT NULL DEFAULT '',
  ip TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  fail_reason TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX login_logs_by_user ON login_logs(user_id, created_at);

CREATE TABLE features (
  code TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE user_features (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code TEXT NOT NULL REFERENCES features(code) ON DELETE CASCADE,
  enabled INTEGER NOT NULL,
  PRIMARY KEY (user_id, code)
);
)sql";

// The core's own tables; the leases of background work came later.
constexpr SchemaStep kBaseSteps[] = {{1, kInitialSchema, 1}, {2, lease::kSchema, 60}};

// Looks at the plan alone, without the database, so a badly numbered list is refused before any
// table changes.
Result<void> check_plan(std::span<const AreaSchema> plan) {
  std::set<std::string_view> areas;
  for (const AreaSchema& area : plan) {
    if (!areas.insert(area.area).second) {
      return fail("数据库迁移区域重复: " + std::string(area.area));
    }
    for (std::size_t i = 0; i < area.steps.size(); ++i) {
      int step = area.steps[i].step;
      // The step at index i must carry number i + 1. For 1, 2, 2 the third entry is compared with
      // 3, fails, equals its predecessor and is reported as a duplicate; for 1, 3 the second is
      // reported as out of sequence.
      if (step == static_cast<int>(i + 1)) continue;
      if (i > 0 && step == area.steps[i - 1].step) {
        return fail("数据库迁移步骤重复: " + std::string(area.area) + " " + std::to_string(step));
      }
      return fail("数据库迁移步骤须依次编号: " + std::string(area.area) + " " +
                  std::to_string(step));
    }
  }
  return {};
}

// Asks SQLite's own catalogue, so a missing table is a plain false and an error means the query
// itself failed.
Result<bool> table_exists(Connection& connection, std::string_view name) {
  auto stmt = connection.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, name);
  return stmt->step();
}

// A data folder from before per-area steps records global version numbers in
// `schema_migrations`. Each number becomes the (area, step) that claims it as `was`, with its
// time, and the old table goes, all in one transaction: this happens once, and a number no step
// claims stops the start rather than leave a step run twice or never.
Result<void> carry_over_versions(Connection& connection, std::span<const AreaSchema> plan) {
  auto old = table_exists(connection, "schema_migrations");
  if (!old) return fail(old.error());
  // A new database, or one already converted, leaves here before a transaction is opened.
  if (!*old) return {};
  auto tx = Transaction::begin(connection);
  if (!tx) return fail(tx.error());
  auto recorded = connection.prepare("SELECT version, applied_at FROM schema_migrations");
  if (!recorded) return fail(recorded.error());
  // All old numbers are read first, since they are used twice: looked up by step below, then
  // checked for leftovers.
  std::map<int, std::int64_t> versions;
  if (auto ok = for_each_row(
          *recorded, [&] { versions[static_cast<int>(recorded->int64(0))] = recorded->int64(1); });
      !ok) {
    return ok;
  }
  std::set<int> claimed;
  for (const AreaSchema& area : plan) {
    for (const SchemaStep& step : area.steps) {
      auto at = versions.find(step.was);
      // Zero marks a step that never had a global number, so it must not match even a recorded
      // version 0. Such a step is left for take_step() to run.
      if (step.was == 0 || at == versions.end()) continue;
      claimed.insert(step.was);
      // The old time is kept. A recorded version 60, for example, becomes area base, step 2,
      // because that step has 60 as its `was`. A row already present for the step stays as it is.
      auto record = connection.prepare(
          "INSERT INTO schema_steps (area, step, applied_at) VALUES (?, ?, ?)"
          " ON CONFLICT (area, step) DO NOTHING");
      if (!record) return fail(record.error());
      record->bind(1, area.area).bind(2, step.step).bind(3, at->second);
      if (auto ok = record->run(); !ok) return ok;
    }
  }
  // Runs after the whole plan has been walked, as a number may belong to any area. Returning here
  // skips the commit, so the rows inserted above do not stay and the old table is still there for
  // the next start.
  for (const auto& [version, at] : versions) {
    if (!claimed.contains(version)) {
      return fail("数据库记录了无法识别的迁移版本: " + std::to_string(version));
    }
  }
  // Dropping the table is what makes this a one-time conversion. It shares the transaction with
  // the inserts, so the old record cannot vanish without the new one.
  if (auto ok = connection.execute_script("DROP TABLE schema_migrations"); !ok) return ok;
  return tx->commit();
}

// Takes one step or finds it taken. The script runs inside this transaction, so it must not begin
// or commit one of its own.
Result<void> take_step(Connection& connection, std::string_view area, const SchemaStep& step,
                       std::int64_t now) {
  auto tx = Transaction::begin(connection);
  if (!tx) return fail(tx.error());
  // Checked inside the transaction that would run the script, so the answer still holds when the
  // script starts.
  auto check = connection.prepare("SELECT 1 FROM schema_steps WHERE area = ? AND step = ?");
  if (!check) return fail(check.error());
  check->bind(1, area).bind(2, step.step);
  auto applied = check->step();
  if (!applied) return fail(applied.error());
  // Nothing has been written yet, so leaving without a commit loses nothing.
  if (*applied) return {};
  if (auto ok = connection.execute_script(step.script); !ok) {
    return fail("数据库迁移 " + std::string(area) + " " + std::to_string(step.step) +
                " 失败: " + ok.error());
  }
  // Must share the commit with the script: a record without its tables would skip the step for
  // good, and tables without a record would make the next start run the script again.
  auto record =
      connection.prepare("INSERT INTO schema_steps (area, step, applied_at) VALUES (?, ?, ?)");
  if (!record) return fail(record.error());
  record->bind(1, area).bind(2, step.step).bind(3, now);
  if (auto ok = record->run(); !ok) return ok;
  return tx->commit();
}

}  // namespace

// The returned span points at a constant array with static lifetime, so the result may be copied
// and kept freely.
AreaSchema base_schema() { return {"base", kBaseSteps}; }

Result<void> migrate(Connection& connection, std::span<const AreaSchema> plan, std::int64_t now) {
  if (auto ok = check_plan(plan); !ok) return ok;
  // Has to exist before the carry-over, which inserts into it. Running this at each start is
  // harmless because of IF NOT EXISTS.
  if (auto ok = connection.execute_script(
          "CREATE TABLE IF NOT EXISTS schema_steps (area TEXT NOT NULL, step INTEGER NOT NULL,"
          " applied_at INTEGER NOT NULL, PRIMARY KEY (area, step))");
      !ok) {
    return ok;
  }
  if (auto ok = carry_over_versions(connection, plan); !ok) return ok;
  // Stops at the first failure. Steps committed before it stay, and the next call passes over
  // them.
  for (const AreaSchema& area : plan) {
    for (const SchemaStep& step : area.steps) {
      if (auto ok = take_step(connection, area.area, step, now); !ok) return ok;
    }
  }
  return {};
}

}  // namespace lumora::platform
