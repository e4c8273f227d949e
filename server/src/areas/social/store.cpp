// The social area's queries: bound accounts and authorisation sessions of one user.
#include "areas/social/store.hpp"

#include <algorithm>
#include <map>

#include "areas/social/connector.hpp"
#include "areas/social/platforms.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::social {
namespace {

// Maps rows of social_accounts and social_sessions to structs and writes changes back. An
// authorisation passes through in steps: insert_session records the attempt, load_session fetches
// it for its user, bind_account turns the fetched Session and the connector's check into an
// account row, and finish_session closes the session once. The id that bind_account answers fits
// the account_id of finish_session. Account reads, updates and deletes filter on user_id, so
// another user's id behaves like a missing row.
constexpr const char* kAccountColumns =
    "id, user_id, platform, connector, account_name, account_uid, avatar, status, last_sync_at,"
    " created_at";

// Columns are fetched by name, but the struct is filled by position, so the order here has to
// follow the fields of Account. Each name read must also stand in kAccountColumns. A NULL avatar
// or last_sync_at becomes an empty optional.
Account read_account(sql::Row& r) {
  return Account{r.int64("id"),
                 r.int64("user_id"),
                 r.text("platform"),
                 r.text("connector"),
                 r.text("account_name"),
                 r.text("account_uid"),
                 r.optional_text("avatar"),
                 r.text("status"),
                 r.optional_int64("last_sync_at"),
                 r.int64("created_at")};
}

// Filled by position, in the field order of Session. account_id is optional because a session that
// began without an account to renew has none until finish_session writes one.
Session read_session(sql::Row& r) {
  return Session{r.int64("id"),
                 r.text("platform"),
                 r.text("connector"),
                 r.text("reference"),
                 r.optional_int64("account_id"),
                 r.text("auth_url"),
                 r.text("status"),
                 r.text("message"),
                 r.int64("expires_at")};
}

}  // namespace

// Leaves user_id and account_uid out of the answer. An unset avatar is written as JSON null, so
// its key is present either way.
json account_json(const Account& a) {
  const Connector& connector = connector_for(a.platform);
  return {{"id", a.id},
          {"platform", a.platform},
          {"platformName", platform_name(a.platform)},
          {"accountName", a.account_name},
          {"avatar", a.avatar ? json(*a.avatar) : json(nullptr)},
          {"status", a.status},
          {"lastSyncAt", iso_time_or_null(a.last_sync_at)},
          {"connector", a.connector},
          {"connectorName", connector.name()},
          {"isDemo", a.connector == "demo"},
          {"createdAt", iso_time(a.created_at)}};
}

Result<std::vector<Account>> list_accounts(Connection& db, std::int64_t user_id,
                                           const std::optional<std::string>& platform) {
  // The user condition is fixed; the platform condition is added only when a platform is given.
  sql::Where where("FROM social_accounts WHERE user_id = ?", user_id);
  where.and_if(platform, "platform = ?");
  auto rows = sql::select_rows(db, kAccountColumns, where, "", read_account);
  if (!rows) return fail(rows.error());
  // Newest first, put in order here: a user holds a handful of accounts.
  std::sort(rows->begin(), rows->end(),
            [](const Account& a, const Account& b) { return a.id > b.id; });
  return rows;
}

Result<std::optional<Account>> load_account(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::one(db,
                  std::string("SELECT ") + kAccountColumns +
                      " FROM social_accounts WHERE id = ? AND user_id = ?",
                  read_account, id, user_id);
}

Result<json> account_stats(Connection& db, std::int64_t user_id) {
  // The keys start at zero because a status that no account has does not turn up among the counted
  // rows.
  json out = {{"active", 0}, {"total", 0}, {"expired", 0}, {"disabled", 0}};
  // A user's few accounts are counted here rather than grouped in SQL.
  auto rows = sql::all(
      db, "SELECT status FROM social_accounts WHERE user_id = ?",
      [](sql::Row& r) { return r.text("status"); }, user_id);
  if (!rows) return fail(rows.error());
  std::map<std::string, std::int64_t> counts;
  for (const auto& status : *rows) ++counts[status];
  // Statuses active, active and expired give active 2 and expired 1, leave disabled at 0, and make
  // total 3. A status outside the preset keys adds a key of its own.
  for (const auto& [status, n] : counts) out[status] = n;
  out["total"] = static_cast<std::int64_t>(rows->size());
  return out;
}

Result<bool> unbind_account(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::changed(db, "DELETE FROM social_accounts WHERE id = ? AND user_id = ?", id, user_id);
}

// Status and message are not in the column list, so a new session takes the table's defaults for
// them.
Result<std::int64_t> insert_session(Connection& db, std::int64_t user_id, const NewSession& s,
                                    std::int64_t now) {
  return sql::insert(
      db,
      "INSERT INTO social_sessions (user_id, platform, connector, reference,"
      " account_id, auth_url, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      user_id, s.platform, s.connector, s.reference, s.account_id, s.auth_url, s.expires_at, now);
}

Result<std::optional<Session>> load_session(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::one(db,
                  "SELECT id, platform, connector, reference, account_id, auth_url, status,"
                  " message, expires_at FROM social_sessions WHERE id = ? AND user_id = ?",
                  read_session, id, user_id);
}

// The status condition lets only the first call end a waiting session; a later one matches no row
// and gets false, so the recorded outcome stays. COALESCE keeps the stored account_id when none is
// passed: a session renewing account 7 still names 7.
Result<bool> finish_session(Connection& db, std::int64_t id, const std::string& status,
                            const std::string& message, std::optional<std::int64_t> account_id) {
  return sql::changed(db,
                      "UPDATE social_sessions SET status = ?, message = ?,"
                      " account_id = COALESCE(?, account_id) WHERE id = ? AND status = 'waiting'",
                      status, message, account_id, id);
}

Result<std::int64_t> bind_account(Connection& db, std::int64_t user_id, const Session& session,
                                  const AuthorisationCheck& check, std::int64_t now) {
  std::optional<std::int64_t> existing = session.account_id;
  // A renewing session already names its account. Otherwise the user's account is looked up by
  // platform and account_uid, so signing in again with a known identity updates that row instead
  // of adding a second.
  if (!existing) {
    auto same = sql::value<std::int64_t>(
        db, "SELECT id FROM social_accounts WHERE user_id = ? AND platform = ? AND account_uid = ?",
        user_id, session.platform, check.account_uid);
    if (!same) return fail(same.error());
    existing = *same;
  }
  if (existing) {
    // Writes account_uid as well, so a renewed account takes on the identity that signed in, and
    // its status returns to active.
    auto updated = sql::changed(db,
                                "UPDATE social_accounts SET account_name = ?, account_uid = ?,"
                                " connector = ?, status = 'active', last_sync_at = ?,"
                                " updated_at = ? WHERE id = ? AND user_id = ?",
                                check.account_name, check.account_uid, session.connector, now, now,
                                *existing, user_id);
    if (!updated) return fail(updated.error());
    // No changed row means that this user no longer has the account, for example after
    // unbind_account. Control then falls through to the insert, and the answer is a new id.
    if (*updated) return *existing;
  }
  return sql::insert(db,
                     "INSERT INTO social_accounts (user_id, platform, connector, account_name,"
                     " account_uid, status, last_sync_at, created_at, updated_at)"
                     " VALUES (?, ?, ?, ?, ?, 'active', ?, ?, ?)",
                     user_id, session.platform, session.connector, check.account_name,
                     check.account_uid, now, now, now);
}

}  // namespace lumora::platform::social
