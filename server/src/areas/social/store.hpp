// Bound platform accounts and authorisation sessions, each row belonging to one user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "areas/social/connector.hpp"
#include "core/http_api.hpp"

namespace lumora::platform::social {

struct Account {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  std::string platform;
  std::string connector;
  std::string account_name;
  std::string account_uid;
  std::optional<std::string> avatar;
  std::string status;
  std::optional<std::int64_t> last_sync_at;
  std::int64_t created_at = 0;

  AccountRef ref() const { return {id, platform, account_name, account_uid}; }
};

json account_json(const Account& account);

// The user's accounts, newest first; only one platform's when `platform` is set.
Result<std::vector<Account>> list_accounts(Connection& db, std::int64_t user_id,
                                           const std::optional<std::string>& platform);
Result<std::optional<Account>> load_account(Connection& db, std::int64_t user_id, std::int64_t id);
// `active`, `total`, `expired`, `disabled`.
Result<json> account_stats(Connection& db, std::int64_t user_id);
Result<bool> unbind_account(Connection& db, std::int64_t user_id, std::int64_t id);

struct Session {
  std::int64_t id = 0;
  std::string platform;
  std::string connector;
  std::string reference;
  std::optional<std::int64_t> account_id;
  std::string auth_url;
  std::string status;
  std::string message;
  std::int64_t expires_at = 0;
};

struct NewSession {
  std::string platform;
  std::string connector;
  std::string reference;
  std::optional<std::int64_t> account_id;  // renewing this account
  std::string auth_url;
  std::int64_t expires_at = 0;
};
Result<std::int64_t> insert_session(Connection& db, std::int64_t user_id, const NewSession& session,
                                    std::int64_t now);
Result<std::optional<Session>> load_session(Connection& db, std::int64_t user_id, std::int64_t id);
// Ends a waiting session; false when it was no longer waiting.
Result<bool> finish_session(Connection& db, std::int64_t id, const std::string& status,
                            const std::string& message, std::optional<std::int64_t> account_id);

// Binds the account a confirmed session signed in: the renewed account, else the user's
// account with the same platform identity, else a new one. Answers its id.
Result<std::int64_t> bind_account(Connection& db, std::int64_t user_id, const Session& session,
                                  const AuthorisationCheck& check, std::int64_t now);

}  // namespace lumora::platform::social
