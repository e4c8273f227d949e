// Password hashing, bearer tokens, reset codes and the sign-in limiter.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>

#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform {

// Argon2id through libsodium. Hashing is memory-hungry, so at most a few run at once.
class PasswordHasher {
 public:
  explicit PasswordHasher(HashCost cost);
  Result<std::string> hash(std::string_view password);
  bool verify(std::string_view stored_hash, std::string_view password);
  // The stored hash was made with weaker limits than this hasher's (or another algorithm).
  bool needs_rehash(std::string_view stored_hash) const;
  // Spends the same effort as a real check, so an unknown phone answers as slowly as a known one.
  void verify_dummy(std::string_view password);

 private:
  unsigned long long ops_;
  std::size_t mem_;
  std::counting_semaphore<64> slots_;
  std::string dummy_hash_;
};

// 256-bit random bearer token, hex.
std::string new_token();
// Tokens and codes are stored only as this digest.
std::string digest(std::string_view secret);
// Six decimal digits, uniformly drawn.
std::string new_reset_code();
// A random password of letters and digits that are hard to mix up when read aloud.
std::string new_password(std::size_t length);
// Random hex name for stored uploads.
std::string random_hex(std::size_t bytes);
bool constant_time_equal(std::string_view a, std::string_view b);

// Slows password guessing per key (a phone and the client address it is tried from, so a
// stranger elsewhere cannot lock the holder out): after `max_failures` failures within the
// lock period the key is refused until the period has passed. The rules work on one key's
// entry, so the database-backed limiter every server process shares keeps them too.
class LoginLimiter {
 public:
  struct Entry {
    int failures = 0;
    int in_flight = 0;
    std::int64_t window_start = 0;
    std::int64_t locked_until = 0;
  };

  LoginLimiter(int max_failures, std::int64_t lock_seconds)
      : max_failures_(max_failures), lock_seconds_(lock_seconds) {}
  static std::string key(std::string_view phone, std::string_view address);
  // Takes a try before the password is checked, so racing tries cannot all pass a check made
  // before any of them was counted: tries in flight count with the failures. Answers 0 when
  // the try may go ahead (settle it with record_failure, record_success or release), else the
  // seconds to wait.
  std::int64_t try_begin(const std::string& key, std::int64_t now);
  // A try that ended before its password was judged (a server failure).
  void release(const std::string& key);
  // Seconds the key is still locked, 0 when it may try.
  std::int64_t locked_for(const std::string& key, std::int64_t now);
  void record_failure(const std::string& key, std::int64_t now);
  void record_success(const std::string& key);
  // Every key of the phone (its password was reset).
  void clear_phone(std::string_view phone);

  // The same rules on one entry.
  std::int64_t begin(Entry& entry, std::int64_t now) const;
  static void release(Entry& entry);
  void fail(Entry& entry, std::int64_t now) const;
  // From when the entry serves no check any more and may be forgotten (tries in flight aside).
  std::int64_t expires_at(const Entry& entry) const;

 private:
  void prune(std::int64_t now);
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  int max_failures_;
  std::int64_t lock_seconds_;
};

}  // namespace lumora::platform
