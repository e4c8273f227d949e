// Claims, renewals and releases of work leases (see core/lease.hpp).
#include "core/lease.hpp"

#include <sodium.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "core/query.hpp"

namespace lumora::platform::lease {
namespace {

// Shares out work through rows of work_leases, where a row's owner and expiry decide who may run a
// unit. A claim reads the row's earlier state and then tries a conditional upsert; claim_alone and
// claim_round wrap that in a transaction of their own, and claim_round also weighs the last
// round's time. Renewing, stamping and releasing match on the owner id, so a runner whose row was
// taken over changes nothing. The two SQL builders at the end express the same expiry rule for
// queries that choose work.
const std::string& process_id() {
  static const std::string id = [] {
    std::array<char, 256> host{};
    // One byte is held back so that a host name cut to fit still ends in a zero. On failure the id
    // simply starts with an empty host.
    if (gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
    // The pid alone may come back after a restart; the random tail tells the two apart.
    return std::string(host.data()) + ":" + std::to_string(getpid()) + ":" +
           std::to_string(randombytes_uniform(1'000'000'000));
  }();
  return id;
}

// The engine's part of a claim: one statement that takes the row when it is absent, released or
// expired, and changes nothing otherwise. SQLite runs it under the write lock of the caller's
// BEGIN IMMEDIATE; another engine would take the row with its own lock here.
Result<bool> take(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now) {
  // The round's time is missing from the update list on purpose, so it survives a change of owner.
  // With now 1000 and ttl 300 the lease expires at 1300: a claim at 1299 changes nothing, one at
  // 1300 takes the row. Owners are not compared, so a runner cannot claim its own live lease again
  // either.
  auto taken = sql::changed(db,
                            "INSERT INTO work_leases (kind, key, owner, claimed_at, expires_at)"
                            " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (kind, key) DO UPDATE SET"
                            " owner = excluded.owner, claimed_at = excluded.claimed_at,"
                            " expires_at = excluded.expires_at"
                            " WHERE work_leases.owner IS NULL OR work_leases.expires_at <= ?4",
                            unit.kind, unit.key, runner.owner, now, now + runner.ttl);
  if (!taken) return fail(taken.error());
  return *taken;
}

}  // namespace

std::string new_owner() {
  static std::atomic<int> runners{0};
  return process_id() + "#" + std::to_string(++runners);
}

Result<Claim> claim(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now) {
  struct Before {
    bool held;
    std::optional<std::int64_t> round_at;
  };
  // Read before take(), which overwrites the owner and with it the sign that an earlier run never
  // let go.
  auto before = sql::one(
      db, "SELECT owner IS NOT NULL AS held, round_at FROM work_leases WHERE kind = ? AND key = ?",
      [](sql::Row& r) {
        return Before{r.flag("held"), r.optional_int64("round_at")};
      },
      unit.kind, unit.key);
  if (!before) return fail(before.error());
  auto taken = take(db, unit, runner, now);
  if (!taken) return fail(taken.error());
  Claim out;
  out.held = *taken;
  if (*before) {
    // take() wins only on a released or expired row, so winning one that still named an owner
    // means that owner's lease ran out.
    out.abandoned = out.held && (*before)->held;
    out.round_at = (*before)->round_at;
  }
  return out;
}

Result<Claim> claim_alone(Connection& db, const Unit& unit, const Runner& runner,
                          std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto got = claim(db, unit, runner, now);
  if (!got) return got;
  // Committed even when the unit was not won; nothing was written then.
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return got;
}

Result<void> stamp_round(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now) {
  auto done =
      sql::exec(db, "UPDATE work_leases SET round_at = ? WHERE kind = ? AND key = ? AND owner = ?",
                now, unit.kind, unit.key, runner.owner);
  if (!done) return fail(done.error());
  return {};
}

Result<bool> claim_round(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now,
                         std::int64_t period) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto got = claim(db, unit, runner, now);
  if (!got) return fail(got.error());
  if (!got->held) return false;
  // Periods are fixed slots, not a distance between rounds, and `period` must not be zero. With
  // 3600, rounds at 3700 and 7100 share slot 1, while 7300 falls in slot 2 and may run 200 seconds
  // after 7100.
  const bool done_this_period = got->round_at && *got->round_at / period == now / period;
  if (done_this_period && !got->abandoned) {
    // Another runner had this period's round; the claim is rolled back with the transaction.
    return false;
  }
  if (auto ok = stamp_round(db, unit, runner, now); !ok) return fail(ok.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return true;
}

// Reads the clock itself because a long run's starting time would be stale by now. Expiry is not
// checked: a lease that ran out but was not taken over can still be extended.
Result<bool> renew(Connection& db, const Unit& unit, const Runner& runner) {
  if (!runner.clock) return fail("lease renewal needs the runner's clock");
  return sql::changed(db,
                      "UPDATE work_leases SET expires_at = ? WHERE kind = ? AND key = ?"
                      " AND owner = ?",
                      runner.clock->seconds() + runner.ttl, unit.kind, unit.key, runner.owner);
}

// A failed renewal counts as not held, so a run stops when it cannot prove its claim.
bool still_held(Connection& db, const Unit& unit, const Runner& runner) {
  auto held = renew(db, unit, runner);
  if (!held) spdlog::warn("lease {}/{} not renewed: {}", unit.kind, unit.key, held.error());
  return held && *held;
}

// Keeps the row, because claim_round() still needs its round time. The cleared owner is what keeps
// the next claim from reporting an abandoned run.
Result<void> release(Connection& db, const Unit& unit, const Runner& runner, std::int64_t now) {
  auto done = sql::exec(db,
                        "UPDATE work_leases SET owner = NULL, expires_at = ? WHERE kind = ?"
                        " AND key = ? AND owner = ?",
                        now, unit.kind, unit.key, runner.owner);
  if (!done) return fail(done.error());
  return {};
}

// The arguments are pasted into the SQL as they stand, so they must be fixed text from the
// program. A unit without a row counts as unheld, and `>` here is the exact opposite of the `<=`
// in take().
std::string unheld_sql(std::string_view kind, std::string_view key_sql, std::string_view now_sql) {
  return "NOT EXISTS (SELECT 1 FROM work_leases wl WHERE wl.kind = '" + std::string(kind) +
         "' AND wl.key = " + std::string(key_sql) +
         " AND wl.owner IS NOT NULL AND wl.expires_at > " + std::string(now_sql) + ")";
}

std::string abandoned_sql(std::string_view kind, std::string_view key_sql,
                          std::string_view now_sql) {
  return "EXISTS (SELECT 1 FROM work_leases wl WHERE wl.kind = '" + std::string(kind) +
         "' AND wl.key = " + std::string(key_sql) +
         " AND wl.owner IS NOT NULL AND wl.expires_at <= " + std::string(now_sql) + ")";
}

}  // namespace lumora::platform::lease
