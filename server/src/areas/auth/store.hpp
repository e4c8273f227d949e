// Accounts, sessions and reset codes: every query of the sign-in area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::auth {

struct Credentials {
  std::int64_t id = 0;
  std::string role;
  std::string status;
  std::string password_hash;
};
Result<std::optional<Credentials>> find_credentials(Connection& db, const std::string& phone);
Result<std::optional<std::string>> password_hash(Connection& db, std::int64_t user_id);

Result<void> create_session(Connection& db, std::int64_t user_id, const std::string& token_hash,
                            std::int64_t now, std::int64_t expires);
Result<void> revoke_session(Connection& db, std::int64_t session_id, std::int64_t now);
// Every live session of the user except `keep`.
Result<void> revoke_sessions(Connection& db, std::int64_t user_id, std::optional<std::int64_t> keep,
                             std::int64_t now);

// Who chose a new password: the account's holder, or someone who hands it to them (an
// initial password, which the holder is reminded to change).
enum class PasswordFrom { Holder, Issuer };
// A new password (its change time moves) or a stronger hash of the same one (it does not).
Result<void> store_password(Connection& db, std::int64_t user_id, const std::string& hash,
                            std::int64_t now, PasswordFrom from);
// Marks the account's password as the initial one (found out at sign-in).
Result<void> mark_initial_password(Connection& db, std::int64_t user_id);
Result<void> replace_hash(Connection& db, std::int64_t user_id, const std::string& hash);

struct ProfileChange {
  std::optional<std::string> name, email, company;
};
Result<void> update_profile(Connection& db, std::int64_t user_id, const ProfileChange& change,
                            std::int64_t now);

Result<std::optional<std::int64_t>> user_id_by_phone(Connection& db, const std::string& phone);
// Retires the user's earlier codes and keeps the new one (its digest only).
Result<void> replace_reset_code(Connection& db, std::int64_t user_id, const std::string& code_hash,
                                std::int64_t now, std::int64_t expires);

struct ResetTry {
  std::string phone;
  std::string address;
  std::string code_hash;
  std::string new_password_hash;
  std::int64_t now = 0;
  std::int64_t day = 0;
  int max_failures_per_day = 10;
  int max_tries_per_code = 5;
  // The address is counted per window (now / window seconds), not per day.
  std::int64_t address_window = 0;
  int max_failures_per_address = 10;
};
enum class ResetOutcome { Done, WrongCode, TooManyFailures, AddressBusy };
// Checks the code, counts a wrong one against the phone (a day), the address (a short window)
// and the code, or takes
// the code, sets the password and ends every session: all in one write transaction, so racing
// guesses are each counted and one code serves one reset.
Result<ResetOutcome> try_reset(Connection& db, const ResetTry& attempt);

// What the sign-in log asks for: one action, one outcome, and the time's direction.
struct LoginLogQuery {
  std::optional<std::string> action;
  std::optional<std::string> status;
  bool oldest_first = false;
};
// One page of the user's sign-in records, newest first unless asked otherwise, and how many of
// all that match are suspicious (failed, or from a known place other than this machine).
struct LoginLogPage {
  sql::PageOf<json> page;
  std::int64_t suspicious = 0;
};
Result<LoginLogPage> login_logs(Connection& db, std::int64_t user_id, const LoginLogQuery& query,
                                std::int64_t limit, std::int64_t offset);

}  // namespace lumora::platform::auth
