// Password hashing, tokens, codes and the sign-in limiter, on libsodium.
#include "core/security.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <thread>

namespace lumora::platform {
namespace {

// Wraps libsodium for password hashing, random secrets and digests, and limits sign-in tries per
// phone and address. Hashing and verifying share a fixed number of slots, so excess calls wait.
// The limiter admits a try with try_begin, after which the caller reports its end through release,
// record_failure or record_success. Its entries are guarded by mutex_, which the methods taking an
// Entry, and prune, expect to be held already.
std::string to_hex(const unsigned char* data, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  return out;
}

// hardware_concurrency may answer 0, which would leave no slot and block each hash forever, hence
// the lower bound. The upper bound caps the memory that parallel hashes use.
std::ptrdiff_t hashing_slots() {
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<std::ptrdiff_t>(std::clamp(cores, 1u, 8u));
}

}  // namespace

PasswordHasher::PasswordHasher(HashCost cost)
    : ops_(cost == HashCost::Fast ? crypto_pwhash_OPSLIMIT_MIN
                                  : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      mem_(cost == HashCost::Fast ? crypto_pwhash_MEMLIMIT_MIN
                                  : crypto_pwhash_MEMLIMIT_INTERACTIVE),
      slots_(hashing_slots()) {
  // hash needs the costs and slots, so this must run after they are initialised.
  auto dummy = hash(random_hex(16));
  dummy_hash_ = dummy ? *dummy : std::string();
}

Result<std::string> PasswordHasher::hash(std::string_view password) {
  std::array<char, crypto_pwhash_STRBYTES> out{};
  slots_.acquire();
  int rc = crypto_pwhash_str(out.data(), password.data(), password.size(), ops_, mem_);
  slots_.release();
  if (rc != 0) return fail("密码处理失败: 内存不足");
  return std::string(out.data());
}

bool PasswordHasher::verify(std::string_view stored_hash, std::string_view password) {
  // The copy supplies the terminating zero that a string_view does not promise. Costs are read
  // from the stored hash, not from ops_ and mem_.
  std::string stored(stored_hash);
  slots_.acquire();
  int rc = crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size());
  slots_.release();
  return rc == 0;
}

// Anything that does not parse counts as outdated. Memory is stored in KiB but mem_ is in bytes:
// m=65536 stands for 67108864. Costs higher than the current ones are left alone.
bool PasswordHasher::needs_rehash(std::string_view stored) const {
  // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$salt$hash"
  constexpr std::string_view kPrefix = "$argon2id$v=19$m=";
  if (stored.substr(0, kPrefix.size()) != kPrefix) return true;
  std::string_view rest = stored.substr(kPrefix.size());
  unsigned long long memory_kib = 0;
  unsigned long long passes = 0;
  auto [after_m, m_error] = std::from_chars(rest.data(), rest.data() + rest.size(), memory_kib);
  const char* end = rest.data() + rest.size();
  if (m_error != std::errc() || end - after_m < 3 || std::string_view(after_m, 3) != ",t=") {
    return true;
  }
  auto [after_t, t_error] = std::from_chars(after_m + 3, end, passes);
  if (t_error != std::errc() || after_t == end) return true;
  return memory_kib * 1024 < mem_ || passes < ops_;
}

// Does the work of a real check and discards the result; it does nothing if the constructor could
// not make the hash.
void PasswordHasher::verify_dummy(std::string_view password) {
  if (!dummy_hash_.empty()) (void)verify(dummy_hash_, password);
}

std::string random_hex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return to_hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string new_token() { return random_hex(32); }

// The alphabet leaves out the look-alikes I, O, l, o, 0 and 1. randombytes_uniform picks without
// the bias a plain modulo would bring.
std::string new_password(std::size_t length) {
  constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out += kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
  }
  return out;
}

std::string digest(std::string_view secret) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> out{};
  crypto_hash_sha256(out.data(), reinterpret_cast<const unsigned char*>(secret.data()),
                     secret.size());
  return to_hex(out.data(), out.size());
}

// The value has at most six digits, so the padding length cannot go below zero: 42 becomes
// "000042".
std::string new_reset_code() {
  std::uint32_t value = randombytes_uniform(1000000);
  std::string text = std::to_string(value);
  return std::string(6 - text.size(), '0') + text;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
// Between a phone and an address: neither holds it.
constexpr char kKeySeparator = '\n';
}  // namespace

// The phone must come first: clear_phone finds a phone's entries by the prefix up to and including
// the separator.
std::string LoginLimiter::key(std::string_view phone, std::string_view address) {
  std::string out(phone);
  out += kKeySeparator;
  out += address;
  return out;
}

// Answers 0 when the try is admitted, else the seconds to wait. With a limit of 5, three failures
// and two tries in flight refuse the next one.
std::int64_t LoginLimiter::begin(Entry& entry, std::int64_t now) const {
  if (entry.locked_until > now) return entry.locked_until - now;
  if (entry.window_start + lock_seconds_ <= now) {
    entry.failures = 0;
    entry.window_start = now;
  }
  // Tries still being judged would lock the key should they fail.
  if (entry.failures + entry.in_flight >= max_failures_) return lock_seconds_;
  ++entry.in_flight;
  return 0;
}

void LoginLimiter::release(Entry& entry) {
  if (entry.in_flight > 0) --entry.in_flight;
}

void LoginLimiter::fail(Entry& entry, std::int64_t now) const {
  release(entry);
  if (entry.window_start + lock_seconds_ <= now) {
    entry.failures = 0;
    entry.window_start = now;
  }
  if (++entry.failures >= max_failures_) {
    entry.locked_until = now + lock_seconds_;
    // The lock replaces the count, so tries after it start again from zero.
    entry.failures = 0;
    entry.window_start = now;
  }
}

std::int64_t LoginLimiter::expires_at(const Entry& entry) const {
  return std::max(entry.locked_until, entry.window_start + lock_seconds_);
}

std::int64_t LoginLimiter::try_begin(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // Pruning comes before the lookup, as a new entry with nothing in flight could itself be
  // removed. Live entries stay, so the size may exceed this number.
  if (entries_.size() > 10000) prune(now);
  return begin(entries_[key], now);
}

void LoginLimiter::release(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end()) release(it->second);
}

std::int64_t LoginLimiter::locked_for(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.locked_until <= now) return 0;
  return it->second.locked_until - now;
}

void LoginLimiter::record_failure(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (entries_.size() > 10000) prune(now);
  fail(entries_[key], now);
}

// Erasing also drops the in-flight count; a later release for the same key finds no entry and does
// nothing.
void LoginLimiter::record_success(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

void LoginLimiter::clear_phone(std::string_view phone) {
  std::lock_guard lock(mutex_);
  std::string prefix = key(phone, "");
  // Keys are ordered, so one phone's entries lie side by side and the loop can stop at the first
  // other prefix.
  for (auto it = entries_.lower_bound(prefix);
       it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
    it = entries_.erase(it);
  }
}

void LoginLimiter::prune(std::int64_t now) {
  std::erase_if(entries_, [&](const auto& item) {
    // An entry with a try in flight is kept even when expired, or that try would no longer be
    // counted.
    return item.second.in_flight == 0 && expires_at(item.second) <= now;
  });
}

}  // namespace lumora::platform
