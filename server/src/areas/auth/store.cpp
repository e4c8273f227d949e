// The sign-in area's queries: credentials, sessions, password hashes and reset-code tries.
#include "areas/auth/store.hpp"

#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::auth {

// The outer Result fails on a query error, while an empty optional inside it means no account has
// this phone. Status is returned and not filtered on, so a caller has to look at it before letting
// anyone in.
Result<std::optional<Credentials>> find_credentials(Connection& db, const std::string& phone) {
  return sql::one(
      db, "SELECT id, role, status, password_hash FROM users WHERE phone = ?",
      [](sql::Row& row) {
        return Credentials{row.int64("id"), row.text("role"), row.text("status"),
                           row.text("password_hash")};
      },
      phone);
}

Result<std::optional<std::string>> password_hash(Connection& db, std::int64_t user_id) {
  return sql::value<std::string>(db, "SELECT password_hash FROM users WHERE id = ?", user_id);
}

// Takes the token already hashed and writes it as given. revoked_at is left out of the insert, and
// revoke_sessions treats a row as live while that column is NULL.
Result<void> create_session(Connection& db, std::int64_t user_id, const std::string& token_hash,
                            std::int64_t now, std::int64_t expires) {
  auto ok = sql::exec(
      db, "INSERT INTO sessions (user_id, token_hash, created_at, expires_at) VALUES (?, ?, ?, ?)",
      user_id, token_hash, now, expires);
  if (!ok) return fail(ok.error());
  return {};
}

// Has no check for an earlier revocation, so a second call for the same session moves revoked_at
// to the later time.
Result<void> revoke_session(Connection& db, std::int64_t session_id, std::int64_t now) {
  auto ok = sql::exec(db, "UPDATE sessions SET revoked_at = ? WHERE id = ?", now, session_id);
  if (!ok) return fail(ok.error());
  return {};
}

Result<void> revoke_sessions(Connection& db, std::int64_t user_id, std::optional<std::int64_t> keep,
                             std::int64_t now) {
  // Two statements are needed because `id <> NULL` is never true in SQL: binding an absent `keep`
  // would revoke nothing. The revoked_at IS NULL test leaves sessions that ended earlier with
  // their original time.
  auto ok = keep ? sql::exec(db,
                             "UPDATE sessions SET revoked_at = ? WHERE user_id = ?"
                             " AND revoked_at IS NULL AND id <> ?",
                             now, user_id, *keep)
                 : sql::exec(db,
                             "UPDATE sessions SET revoked_at = ? WHERE user_id = ?"
                             " AND revoked_at IS NULL",
                             now, user_id);
  if (!ok) return fail(ok.error());
  return {};
}

Result<void> store_password(Connection& db, std::int64_t user_id, const std::string& hash,
                            std::int64_t now, PasswordFrom from) {
  // The initial-password flag is written every time: Issuer sets it to 1 and Holder puts it back
  // to 0, so a password the holder chooses also ends the reminder.
  auto ok = sql::exec(db,
                      "UPDATE users SET password_hash = ?, password_changed_at = ?, updated_at = ?,"
                      " password_initial = ? WHERE id = ?",
                      hash, now, now, from == PasswordFrom::Issuer ? 1 : 0, user_id);
  if (!ok) return fail(ok.error());
  return {};
}

// Touches the flag alone. The password itself did not change, so password_changed_at and
// updated_at stay as they are.
Result<void> mark_initial_password(Connection& db, std::int64_t user_id) {
  auto ok = sql::exec(db, "UPDATE users SET password_initial = 1 WHERE id = ?", user_id);
  if (!ok) return fail(ok.error());
  return {};
}

// For a new hash of an unchanged password: unlike store_password it leaves the change time and the
// initial flag alone.
Result<void> replace_hash(Connection& db, std::int64_t user_id, const std::string& hash) {
  auto ok = sql::exec(db, "UPDATE users SET password_hash = ? WHERE id = ?", hash, user_id);
  if (!ok) return fail(ok.error());
  return {};
}

Result<void> update_profile(Connection& db, std::int64_t user_id, const ProfileChange& change,
                            std::int64_t now) {
  // An absent field is bound as NULL, and COALESCE then keeps the column's value. An empty string
  // is not NULL and does overwrite. updated_at moves even when all three fields are absent.
  auto ok = sql::exec(db,
                      "UPDATE users SET name = COALESCE(?, name), email = COALESCE(?, email),"
                      " company = COALESCE(?, company), updated_at = ? WHERE id = ?",
                      change.name, change.email, change.company, now, user_id);
  if (!ok) return fail(ok.error());
  return {};
}

Result<std::optional<std::int64_t>> user_id_by_phone(Connection& db, const std::string& phone) {
  return sql::value<std::int64_t>(db, "SELECT id FROM users WHERE phone = ?", phone);
}

Result<void> replace_reset_code(Connection& db, std::int64_t user_id, const std::string& code_hash,
                                std::int64_t now, std::int64_t expires) {
  // Retiring the old codes and adding the new one are committed together, so the user is not left
  // without a code when the insert fails. Retired codes get used_at too, so that column means "no
  // longer usable", not "a reset was done with it".
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto retired = sql::exec(
      db, "UPDATE reset_codes SET used_at = ? WHERE user_id = ? AND used_at IS NULL", now, user_id);
  if (!retired) return fail(retired.error());
  auto added = sql::exec(db,
                         "INSERT INTO reset_codes (user_id, code_hash, created_at, expires_at)"
                         " VALUES (?, ?, ?, ?)",
                         user_id, code_hash, now, expires);
  if (!added) return fail(added.error());
  return tx->commit();
}

namespace {

// A missing row means nothing has gone wrong yet and reads as 0. `day` holds a day for the phone
// scope and a window number for the address scope.
Result<std::int64_t> failures(Connection& db, const char* scope, const std::string& subject,
                              std::int64_t day) {
  auto count = sql::value<std::int64_t>(
      db, "SELECT count FROM reset_failures WHERE scope = ? AND subject = ? AND day = ?", scope,
      subject, day);
  if (!count) return fail(count.error());
  return count->value_or(0);
}

Result<void> count_failure(Connection& db, const char* scope, const std::string& subject,
                           std::int64_t day) {
  // The first failure inserts a row with count 1 and later ones add to it. The conflict target is
  // the table's primary key, so the two must change together.
  auto ok = sql::exec(db,
                      "INSERT INTO reset_failures (scope, subject, day, count) VALUES (?, ?, ?, 1)"
                      " ON CONFLICT (scope, subject, day) DO UPDATE SET count = count + 1",
                      scope, subject, day);
  if (!ok) return fail(ok.error());
  return {};
}

}  // namespace

// Works in a fixed order: both limits, then the code, then either the failure counts or the reset
// itself. The limit checks return before anything is written, so a refused try is not counted
// again.
Result<ResetOutcome> try_reset(Connection& db, const ResetTry& attempt) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto by_phone = failures(db, "phone", attempt.phone, attempt.day);
  if (!by_phone) return fail(by_phone.error());
  // With a limit of 10, ten stored failures make 10 >= 10 and the next try is refused, even with
  // the right code, until `day` changes.
  if (*by_phone >= attempt.max_failures_per_day) return ResetOutcome::TooManyFailures;
  // An address's rows hold its window in `day`.
  auto by_address = failures(db, "address", attempt.address, attempt.address_window);
  if (!by_address) return fail(by_address.error());
  if (*by_address >= attempt.max_failures_per_address) return ResetOutcome::AddressBusy;
  struct Code {
    std::int64_t id, user_id;
    std::string hash;
  };
  // Picks the newest code that is unused and unexpired; one whose expires_at equals `now` is
  // already out. A phone without an account gives no row, just like an account without a code.
  auto code = sql::one(
      db,
      "SELECT c.id AS id, c.user_id AS user_id, c.code_hash AS code_hash"
      " FROM reset_codes c JOIN users u ON u.id = c.user_id"
      " WHERE u.phone = ? AND c.used_at IS NULL AND c.expires_at > ?"
      " ORDER BY c.id DESC LIMIT 1",
      [](sql::Row& row) {
        return Code{row.int64("id"), row.int64("user_id"), row.text("code_hash")};
      },
      attempt.phone, attempt.now);
  if (!code) return fail(code.error());

  // No code and a wrong code share this branch, so the caller gets the same WrongCode for both.
  // The emptiness test must come first, as the comparison reads through *code.
  if (!*code || !constant_time_equal((*code)->hash, attempt.code_hash)) {
    // Counted by the phone as typed, not by user id, so tries on a phone without an account count
    // as well.
    if (auto ok = count_failure(db, "phone", attempt.phone, attempt.day); !ok) {
      return fail(ok.error());
    }
    if (auto ok = count_failure(db, "address", attempt.address, attempt.address_window); !ok) {
      return fail(ok.error());
    }
    // Windows before the last one serve no check.
    auto old = sql::exec(db, "DELETE FROM reset_failures WHERE scope = 'address' AND day < ?",
                         attempt.address_window - 1);
    if (!old) return fail(old.error());
    // SQL reads `attempts` as it was before the update, hence the + 1 in both places. With a
    // maximum of 5, the fourth wrong guess stores 4 and leaves the code usable; the fifth sees 4 +
    // 1 >= 5 and sets used_at.
    if (*code) {
      // A few wrong guesses use the code up.
      auto ok = sql::exec(db,
                          "UPDATE reset_codes SET attempts = attempts + 1,"
                          " used_at = CASE WHEN attempts + 1 >= ? THEN ? ELSE used_at END"
                          " WHERE id = ?",
                          attempt.max_tries_per_code, attempt.now, (*code)->id);
      if (!ok) return fail(ok.error());
    }
    // A wrong code still has to commit: returning without it would lose the counts that the limits
    // above rely on.
    if (auto ok = tx->commit(); !ok) return fail(ok.error());
    return ResetOutcome::WrongCode;
  }

  // Marks the code used in the same transaction as the password change, so a later try no longer
  // selects it.
  auto taken =
      sql::exec(db, "UPDATE reset_codes SET used_at = ? WHERE id = ?", attempt.now, (*code)->id);
  if (!taken) return fail(taken.error());
  if (auto ok = store_password(db, (*code)->user_id, attempt.new_password_hash, attempt.now,
                               PasswordFrom::Holder);
      !ok) {
    return fail(ok.error());
  }
  // No session is kept: whoever was signed in with the old password has to sign in again.
  if (auto ok = revoke_sessions(db, (*code)->user_id, std::nullopt, attempt.now); !ok) {
    return fail(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return ResetOutcome::Done;
}

Result<LoginLogPage> login_logs(Connection& db, std::int64_t user_id, const LoginLogQuery& query,
                                std::int64_t limit, std::int64_t offset) {
  LoginLogPage out;
  // The user id is always part of the condition; action and status narrow it only when the query
  // gives them.
  sql::Where where("FROM login_logs WHERE user_id = ?", user_id);
  where.and_if(query.action, "action = ?").and_if(query.status, "status = ?");
  // A copy, so the extra condition below narrows only the count and the page still lists every
  // matching record. A record with an empty location counts as suspicious only if it failed.
  sql::Where suspicious = where;
  // The same rule the page states: failed, or a location that is not this machine.
  suspicious.and_("(status = 'failed' OR (location <> '' AND instr(location, ?) = 0))",
                  std::string("本地"));
  // Counts over all matches, not the page: with 50 matches and a limit of 20, all 50 are looked
  // at.
  auto count = sql::select_number(db, "COUNT(*)", suspicious);
  if (!count) return fail(count.error());
  out.suspicious = *count;
  // Equal times keep their order of writing in both directions, each the index's own order.
  auto page = sql::select_page_by_ids(
      db, "id", where,
      query.oldest_first ? "ORDER BY created_at ASC, id ASC" : "ORDER BY created_at DESC, id DESC",
      "SELECT id, action, status, device, browser, os, ip, location, fail_reason, created_at"
      " FROM login_logs WHERE id IN (SELECT value FROM json_each(?))",
      limit, offset, [](sql::Row& row) {
        return json{{"id", row.int64("id")},
                    {"action", row.text("action")},
                    {"status", row.text("status")},
                    {"device", row.text("device")},
                    {"browser", row.text("browser")},
                    {"os", row.text("os")},
                    {"ip", row.text("ip")},
                    {"location", row.text("location")},
                    {"failReason", row.text_or_null("fail_reason")},
                    {"createdAt", iso_time(row.int64("created_at"))}};
      });
  if (!page) return fail(page.error());
  out.page = std::move(*page);
  return out;
}

}  // namespace lumora::platform::auth
