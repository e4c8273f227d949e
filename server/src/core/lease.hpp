// Leases on background work: a unit of scheduled work (a comment task's round, a collection
// step, a search, a sweep, a clone job) is claimed in the database before it runs, so that of
// several runners on one database exactly one does it, and another takes it over once the
// holder's lease has run out (its process died).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/database.hpp"

namespace lumora::platform::lease {

// The table every lease lives in. `owner` is empty once released; `round_at` is when the last
// scheduled round of the unit began.
inline constexpr std::string_view kSchema = R"sql(
CREATE TABLE work_leases (
  kind TEXT NOT NULL,
  key INTEGER NOT NULL,
  owner TEXT,
  claimed_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  round_at INTEGER,
  PRIMARY KEY (kind, key)
);
)sql";

// Answered to a manual run while another runner holds its unit.
inline constexpr const char* kBusyText = "任务正在执行中，请稍后再试";

struct Unit {
  std::string_view kind;
  std::int64_t key = 0;
};

// Who claims, for how long, and the clock renewals read; one per runner (an app instance).
struct Runner {
  std::string owner;
  std::int64_t ttl = 300;
  const Clock* clock = nullptr;
};

// A new owner id: this process (host and pid, made once) and a number per runner inside it.
std::string new_owner();

struct Claim {
  bool held = false;
  // The earlier holder's lease ran out before it let go: its run was cut short.
  bool abandoned = false;
  std::optional<std::int64_t> round_at;
};

// Takes the unit when it is free or its lease has run out. Runs inside the caller's write
// transaction, so what the caller checks and stamps next belongs to the same claim.
Result<Claim> claim(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now);
// The same in a transaction of its own.
Result<Claim> claim_alone(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now);

// A scheduled round: taken when the unit is free and no round of it has begun in this
// `period` (counted from the epoch), or when the last one was cut short. The round is stamped
// in the same transaction.
Result<bool> claim_round(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now,
                         std::int64_t period);

// Marks the scheduled round begun at `now`; inside the claim's transaction.
Result<void> stamp_round(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now);
// Pushes the lease out by its ttl from the runner's clock; false when the runner no longer
// holds it.
Result<bool> renew(Connection& db, const Unit& unit, const Runner& runner);
// renew() as the question a long run asks between its steps: may it go on?
bool still_held(Connection& db, const Unit& unit, const Runner& runner);
// Lets go; a unit held by another runner is left alone.
Result<void> release(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now);

// The SQL condition "no live lease on this unit", for a query choosing work: `kind` is a
// literal kind, `key_sql` the key's column and `now_sql` the placeholder of the time.
std::string unheld_sql(std::string_view kind, std::string_view key_sql, std::string_view now_sql);
// "A holder let this unit's lease run out without letting go", in the same form.
std::string abandoned_sql(std::string_view kind, std::string_view key_sql,
                          std::string_view now_sql);

}  // namespace lumora::platform::lease
