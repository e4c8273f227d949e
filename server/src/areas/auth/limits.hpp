// The sign-in limiter and the reset-code send gate, kept in the database so every server
// process on one database counts the same tries.
#pragma once

#include <cstdint>
#include <string>

#include "core/database.hpp"
#include "core/security.hpp"

namespace lumora::platform::auth {

// LoginLimiter's rules on rows of `login_limits`; each call is one write transaction, so
// tries racing in several processes are each counted.
class SharedLoginLimiter {
 public:
  SharedLoginLimiter(int max_failures, std::int64_t lock_seconds)
      : rules_(max_failures, lock_seconds) {}
  // 0 when the try may go ahead, else the seconds to wait.
  Result<std::int64_t> try_begin(Connection& db, const std::string& phone,
                                 const std::string& address, std::int64_t now);
  Result<void> release(Connection& db, const std::string& phone, const std::string& address,
                       std::int64_t now);
  Result<void> record_failure(Connection& db, const std::string& phone, const std::string& address,
                              std::int64_t now);
  Result<void> record_success(Connection& db, const std::string& phone, const std::string& address);
  // Every address's entry of the phone (its password was reset).
  Result<void> clear_phone(Connection& db, const std::string& phone);

 private:
  enum class Step { Begin, Release, Fail };
  Result<std::int64_t> apply(Connection& db, const std::string& phone, const std::string& address,
                             std::int64_t now, Step step);
  LoginLimiter rules_;
};

// True at most once per `interval` seconds for a phone (a reset code is sent).
Result<bool> pass_reset_send_gate(Connection& db, const std::string& phone, std::int64_t now,
                                  std::int64_t interval);

}  // namespace lumora::platform::auth
