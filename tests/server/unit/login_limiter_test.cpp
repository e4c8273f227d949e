// The sign-in limiter on times the test chooses: the lock, its end, a success clearing the
// failures and failures spread over more than one period.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/security.hpp"

namespace lumora::platform {
namespace {

constexpr int kMaxFailures = 5;
constexpr std::int64_t kLock = 900;
constexpr std::int64_t kStart = 1'700'000'000;
const std::string kPhone = "13800000003";

void fail(LoginLimiter& limiter, int times, std::int64_t at, const std::string& phone = kPhone) {
  for (int i = 0; i < times; ++i) limiter.record_failure(phone, at);
}

TEST(LoginLimiterTest, LocksAtTheLastAllowedFailureUntilThePeriodHasPassed) {
  LoginLimiter limiter(kMaxFailures, kLock);
  fail(limiter, kMaxFailures - 1, kStart);
  EXPECT_EQ(limiter.locked_for(kPhone, kStart), 0);

  fail(limiter, 1, kStart + 10);
  EXPECT_EQ(limiter.locked_for(kPhone, kStart + 10), kLock);
  EXPECT_EQ(limiter.locked_for(kPhone, kStart + 10 + kLock - 1), 1);
  EXPECT_EQ(limiter.locked_for(kPhone, kStart + 10 + kLock), 0) << "the lock ends with its period";
  EXPECT_EQ(limiter.locked_for("13800000004", kStart + 10), 0) << "other phones are not locked";

  // After the lock the phone starts again from no failures.
  fail(limiter, kMaxFailures - 1, kStart + 10 + kLock);
  EXPECT_EQ(limiter.locked_for(kPhone, kStart + 10 + kLock), 0);
}

TEST(LoginLimiterTest, ASuccessClearsTheFailuresSoFar) {
  LoginLimiter limiter(kMaxFailures, kLock);
  fail(limiter, kMaxFailures - 1, kStart);
  limiter.record_success(kPhone);
  fail(limiter, kMaxFailures - 1, kStart + 1);
  EXPECT_EQ(limiter.locked_for(kPhone, kStart + 1), 0);
  fail(limiter, 1, kStart + 2);
  EXPECT_GT(limiter.locked_for(kPhone, kStart + 2), 0);
}

TEST(LoginLimiterTest, FailuresCountOnlyWithinOnePeriod) {
  struct Case {
    std::int64_t last_failure_after;  // seconds after the first failures
    bool locked;
  };
  for (const Case& c : {Case{kLock - 1, true}, Case{kLock, false}, Case{kLock + 60, false}}) {
    LoginLimiter limiter(kMaxFailures, kLock);
    fail(limiter, kMaxFailures - 1, kStart);
    const std::int64_t at = kStart + c.last_failure_after;
    fail(limiter, 1, at);
    EXPECT_EQ(limiter.locked_for(kPhone, at) > 0, c.locked)
        << "last failure after " << c.last_failure_after;
    if (!c.locked) {
      // The period began anew with that failure: the rest of a fresh allowance locks.
      fail(limiter, kMaxFailures - 2, at);
      EXPECT_EQ(limiter.locked_for(kPhone, at), 0);
      fail(limiter, 1, at);
      EXPECT_EQ(limiter.locked_for(kPhone, at), kLock);
    }
  }
}

TEST(LoginLimiterTest, ForgettingOldEntriesKeepsLocksAndOpenPeriods) {
  LoginLimiter limiter(kMaxFailures, kLock);
  fail(limiter, kMaxFailures, kStart);
  fail(limiter, kMaxFailures - 1, kStart, "13800000009");
  // Enough other phones to make the limiter forget finished entries.
  for (int i = 0; i < 10'050; ++i) fail(limiter, 1, kStart + 60, "1390000" + std::to_string(i));
  EXPECT_EQ(limiter.locked_for(kPhone, kStart + 60), kLock - 60)
      << "a flood of other phones lifts no lock";
  fail(limiter, 1, kStart + 61, "13800000009");
  EXPECT_EQ(limiter.locked_for("13800000009", kStart + 61), kLock)
      << "failures in an open period are kept";
}

// Tries are taken before their password is judged: while some are in flight, no more than the
// allowance may start, whatever order they finish in.
TEST(LoginLimiterTest, TriesInFlightCountAgainstTheAllowance) {
  LoginLimiter limiter(kMaxFailures, kLock);
  const std::string key = LoginLimiter::key(kPhone, "10.0.0.1");
  for (int i = 0; i < kMaxFailures; ++i) ASSERT_EQ(limiter.try_begin(key, kStart), 0) << i;
  EXPECT_EQ(limiter.try_begin(key, kStart), kLock) << "a sixth try waits for the five in flight";
  // One given back (a server failure) frees a place; failures then lock as before.
  limiter.release(key);
  EXPECT_EQ(limiter.try_begin(key, kStart), 0);
  fail(limiter, kMaxFailures, kStart + 1, key);
  EXPECT_EQ(limiter.locked_for(key, kStart + 1), kLock);
  EXPECT_EQ(limiter.try_begin(key, kStart + 1), kLock);
  // A success among the tries in flight clears the key.
  const std::string other = LoginLimiter::key(kPhone, "10.0.0.2");
  for (int i = 0; i < kMaxFailures; ++i) ASSERT_EQ(limiter.try_begin(other, kStart), 0);
  limiter.record_success(other);
  EXPECT_EQ(limiter.try_begin(other, kStart), 0);
}

TEST(LoginLimiterTest, APhoneIsLockedOnlyFromTheAddressThatFailed) {
  LoginLimiter limiter(kMaxFailures, kLock);
  const std::string stranger = LoginLimiter::key(kPhone, "203.0.113.9");
  const std::string holder = LoginLimiter::key(kPhone, "198.51.100.4");
  fail(limiter, kMaxFailures, kStart, stranger);
  struct Case {
    std::string key;
    bool locked;
  };
  for (const Case& c : {Case{stranger, true}, Case{holder, false},
                        Case{LoginLimiter::key("13800000004", "203.0.113.9"), false}}) {
    EXPECT_EQ(limiter.try_begin(c.key, kStart) > 0, c.locked) << c.key;
  }
  // A reset of the password lifts the phone's locks from every address.
  limiter.clear_phone(kPhone);
  EXPECT_EQ(limiter.try_begin(stranger, kStart), 0);
  // A phone that only begins like another one keeps its own entries.
  const std::string longer = LoginLimiter::key(kPhone + "9", "203.0.113.9");
  fail(limiter, kMaxFailures, kStart, longer);
  limiter.clear_phone(kPhone);
  EXPECT_GT(limiter.locked_for(longer, kStart), 0);
}

}  // namespace
}  // namespace lumora::platform
