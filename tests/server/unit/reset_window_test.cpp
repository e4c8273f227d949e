// Wrong reset codes on times the test chooses: an address is held back for a short window
// only, a phone for the day, whichever addresses its guesses come from.
#include <gtest/gtest.h>

#include "areas/auth/store.hpp"
#include "core/query.hpp"
#include "core/security.hpp"
#include "unit_app.hpp"

namespace lumora::platform::auth {
namespace {

constexpr std::int64_t kWindow = 600;
constexpr std::int64_t kStart = 1'800'000'000 / kWindow * kWindow;  // a window's first second

class ResetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { unit_.open("reset"); }

  Connection& db() { return unit_.db(); }

  // Gives the phone a live code and tries `code` from `address` at `now`.
  ResetOutcome attempt(const std::string& phone, const std::string& address, std::int64_t now,
                       bool right = false) {
    auto id = user_id_by_phone(db(), phone);
    EXPECT_TRUE(id && *id) << phone;
    EXPECT_TRUE(replace_reset_code(db(), **id, digest("123456"), now, now + 300));
    ResetTry t{.phone = phone,
               .address = address,
               .code_hash = digest(right ? "123456" : "654321"),
               .new_password_hash = "unused",
               .now = now,
               .day = 20270104,
               .max_failures_per_day = 10,
               .address_window = now / kWindow,
               .max_failures_per_address = 10};
    auto out = try_reset(db(), t);
    EXPECT_TRUE(out) << out.error();
    return out ? *out : ResetOutcome::Done;
  }

  UnitApp unit_;
};

TEST_F(ResetWindowTest, AnAddressIsHeldBackForItsWindowOnly) {
  const std::string nat = "198.51.100.7";
  const std::vector<std::string> phones = {"13800000003", "13800000004", "13800000005"};
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(attempt(phones[static_cast<std::size_t>(i) % 3], nat, kStart + i),
              ResetOutcome::WrongCode);
  }
  struct Case {
    std::string name, address;
    std::int64_t at;
    bool right;
    ResetOutcome outcome;
  };
  const Case cases[] = {
      {"same address, same window, right code", nat, kStart + kWindow - 1, true,
       ResetOutcome::AddressBusy},
      {"another address meanwhile", "203.0.113.5", kStart + 20, false, ResetOutcome::WrongCode},
      // Someone else behind the same address, once the window has passed.
      {"same address, next window", nat, kStart + kWindow, true, ResetOutcome::Done},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attempt("13800000002", c.address, c.at, c.right), c.outcome) << c.name;
  }
}

TEST_F(ResetWindowTest, APhoneIsHeldBackForTheDayFromEveryAddress) {
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(attempt("13800000003", "203.0.113." + std::to_string(i), kStart + i * kWindow),
              ResetOutcome::WrongCode);
  }
  EXPECT_EQ(attempt("13800000003", "192.0.2.1", kStart + 20 * kWindow, true),
            ResetOutcome::TooManyFailures);
  EXPECT_EQ(attempt("13800000004", "192.0.2.1", kStart + 20 * kWindow, true), ResetOutcome::Done);
}

}  // namespace
}  // namespace lumora::platform::auth
