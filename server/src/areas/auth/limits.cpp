// Limiter rows: read, judged by the limiter's rules and written back in one transaction.
#include "areas/auth/limits.hpp"

#include "core/query.hpp"

namespace lumora::platform::auth {

// Keeps sign-in tries and the last reset-code send of each phone in database rows. Begin, release
// and fail share one path: the subject's live row is loaded into an entry, passed through the
// limiter's rules and written back before the commit. Success and a password reset simply delete
// rows. A caller begins a try first and then ends it with a release, a failure or a success. The
// number returned is a wait in seconds that only the begin step can set.
Result<std::int64_t> SharedLoginLimiter::apply(Connection& db, const std::string& phone,
                                               const std::string& address, std::int64_t now,
                                               Step step) {
  const std::string subject = LoginLimiter::key(phone, address);
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // A row past its period counts as none: tries a dead process left in flight go with it.
  auto row = sql::one(
      db,
      "SELECT failures, in_flight, window_start, locked_until FROM login_limits"
      " WHERE subject = ? AND expires_at > ?",
      [](sql::Row& r) {
        return LoginLimiter::Entry{static_cast<int>(r.int64("failures")),
                                   static_cast<int>(r.int64("in_flight")), r.int64("window_start"),
                                   r.int64("locked_until")};
      },
      subject, now);
  if (!row) return fail(row.error());
  // Without a live row the rules start from a blank entry. An expired row of the same subject may
  // still exist, and the upsert below overwrites it.
  LoginLimiter::Entry entry = row->value_or(LoginLimiter::Entry{});
  std::int64_t wait = 0;
  switch (step) {
    case Step::Begin:
      wait = rules_.begin(entry, now);
      if (wait > 0 && !*row) return wait;  // nothing to keep
      break;
    case Step::Release:
      // With no live row there is no place to give back, and going on would write a row that
      // counts nothing.
      if (!*row) return 0;
      LoginLimiter::release(entry);
      break;
    case Step::Fail:
      rules_.fail(entry, now);
      break;
  }
  // The phone is stored beside the subject so that clear_phone can find the rows of all its
  // addresses. The update leaves it out because the subject is already built from it.
  auto kept = sql::exec(
      db,
      "INSERT INTO login_limits (subject, phone, failures, in_flight, window_start, locked_until,"
      " expires_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (subject) DO UPDATE SET"
      " failures = excluded.failures, in_flight = excluded.in_flight,"
      " window_start = excluded.window_start, locked_until = excluded.locked_until,"
      " expires_at = excluded.expires_at",
      subject, phone, entry.failures, entry.in_flight, entry.window_start, entry.locked_until,
      rules_.expires_at(entry));
  if (!kept) return fail(kept.error());
  if (step == Step::Fail) {
    // Entries past their period serve no check.
    auto old = sql::exec(db, "DELETE FROM login_limits WHERE expires_at <= ?", now);
    if (!old) return fail(old.error());
  }
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return wait;
}

Result<std::int64_t> SharedLoginLimiter::try_begin(Connection& db, const std::string& phone,
                                                   const std::string& address, std::int64_t now) {
  return apply(db, phone, address, now, Step::Begin);
}

Result<void> SharedLoginLimiter::release(Connection& db, const std::string& phone,
                                         const std::string& address, std::int64_t now) {
  auto ok = apply(db, phone, address, now, Step::Release);
  if (!ok) return fail(ok.error());
  return {};
}

Result<void> SharedLoginLimiter::record_failure(Connection& db, const std::string& phone,
                                                const std::string& address, std::int64_t now) {
  auto ok = apply(db, phone, address, now, Step::Fail);
  if (!ok) return fail(ok.error());
  return {};
}

// Drops the whole entry, earlier failures and the place in flight alike, so no release is due
// afterwards.
Result<void> SharedLoginLimiter::record_success(Connection& db, const std::string& phone,
                                                const std::string& address) {
  auto ok = sql::exec(db, "DELETE FROM login_limits WHERE subject = ?",
                      LoginLimiter::key(phone, address));
  if (!ok) return fail(ok.error());
  return {};
}

Result<void> SharedLoginLimiter::clear_phone(Connection& db, const std::string& phone) {
  auto ok = sql::exec(db, "DELETE FROM login_limits WHERE phone = ?", phone);
  if (!ok) return fail(ok.error());
  return {};
}

Result<bool> pass_reset_send_gate(Connection& db, const std::string& phone, std::int64_t now,
                                  std::int64_t interval) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto last =
      sql::value<std::int64_t>(db, "SELECT sent_at FROM reset_code_sends WHERE phone = ?", phone);
  if (!last) return fail(last.error());
  // With an interval of 60, a send at 1000 blocks the phone through 1059 and lets it pass at 1060.
  // A refusal leaves sent_at as it was, so asking again does not lengthen the wait.
  if (*last && now < **last + interval) return false;
  auto kept = sql::exec(db,
                        "INSERT INTO reset_code_sends (phone, sent_at) VALUES (?, ?)"
                        " ON CONFLICT (phone) DO UPDATE SET sent_at = excluded.sent_at",
                        phone, now);
  if (!kept) return fail(kept.error());
  // Rows this old would pass the test above anyway, so they can go. The phone's own row is spared,
  // which matters with an interval of 0, where the row just written would match too.
  auto old = sql::exec(db, "DELETE FROM reset_code_sends WHERE sent_at <= ? AND phone <> ?",
                       now - interval, phone);
  if (!old) return fail(old.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return true;
}

}  // namespace lumora::platform::auth
