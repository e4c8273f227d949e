// Wrong password-reset codes counted per account (phone) and day, and per client address and
// short window (the window number is kept in `day`).
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kResetFailures = R"sql(
CREATE TABLE reset_failures (
  scope TEXT NOT NULL CHECK (scope IN ('phone', 'address')),
  subject TEXT NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (scope, subject, day)
);
)sql";

// Who recommended an account: named when it is opened, the opener by default.
inline constexpr std::string_view kReferrer = R"sql(
ALTER TABLE users ADD COLUMN referrer_id INTEGER REFERENCES users(id) ON DELETE SET NULL;
UPDATE users SET referrer_id = agent_id WHERE referrer_id IS NULL;
CREATE INDEX users_by_referrer ON users(referrer_id);
)sql";

// Whether an account's password is still the one it was given (opened, reset by someone else)
// rather than one its holder chose; such accounts are reminded to change it.
inline constexpr std::string_view kInitialPasswordFlag = R"sql(
ALTER TABLE users ADD COLUMN password_initial INTEGER NOT NULL DEFAULT 0;
)sql";

// Wrong reset codes of an address are counted per short window from now on; the day-long
// counts would keep everyone behind a shared address out until tomorrow.
inline constexpr std::string_view kAddressWindows = R"sql(
DELETE FROM reset_failures WHERE scope = 'address';
)sql";

// The sign-in limiter's entries (a phone with the address it is tried from) and when each
// phone was last sent a reset code: kept here, not in a process, so every server process on
// the database counts the same tries.
inline constexpr std::string_view kSharedLimits = R"sql(
CREATE TABLE login_limits (
  subject TEXT PRIMARY KEY,
  phone TEXT NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0,
  in_flight INTEGER NOT NULL DEFAULT 0,
  window_start INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL
);
CREATE INDEX login_limits_by_phone ON login_limits(phone);
CREATE INDEX login_limits_by_expiry ON login_limits(expires_at);
CREATE TABLE reset_code_sends (
  phone TEXT PRIMARY KEY,
  sent_at INTEGER NOT NULL
);
CREATE INDEX reset_code_sends_by_time ON reset_code_sends(sent_at);
)sql";

}  // namespace lumora::platform::schema
