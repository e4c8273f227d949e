// Platform accounts bound by QR code, their authorisation sessions, and the local demonstration
// platform's own state (its pending authorisations and its public comment feed).
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Deleting a user removes their accounts and sessions, while deleting an account keeps its
// sessions and clears their account_id. No constraint stops one user from holding the same
// account_uid twice, so bind_account looks for an existing row first. The session states are the
// ones settle and cancel write, and a new one must be added to the CHECK or the update fails. The
// sandbox uses its own words, confirmed and declined where a session says success and failed, and
// has no expired state, only an expires_at. Times are whole seconds.
inline constexpr std::string_view kSocial = R"sql(
CREATE TABLE social_accounts (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  connector TEXT NOT NULL,
  account_name TEXT NOT NULL,
  account_uid TEXT NOT NULL,
  avatar TEXT,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'expired', 'disabled')),
  last_sync_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX social_accounts_by_user ON social_accounts(user_id, platform);

CREATE TABLE social_sessions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  connector TEXT NOT NULL,
  reference TEXT NOT NULL UNIQUE,
  account_id INTEGER REFERENCES social_accounts(id) ON DELETE SET NULL,
  auth_url TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'waiting'
    CHECK (status IN ('waiting', 'success', 'expired', 'failed', 'cancelled')),
  message TEXT NOT NULL DEFAULT '',
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX social_sessions_by_user ON social_sessions(user_id, created_at);

CREATE TABLE sandbox_authorisations (
  reference TEXT PRIMARY KEY,
  platform TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'waiting'
    CHECK (status IN ('waiting', 'confirmed', 'declined', 'cancelled')),
  account_name TEXT,
  account_uid TEXT,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);

CREATE TABLE sandbox_feed (
  id INTEGER PRIMARY KEY,
  platform TEXT NOT NULL,
  account_name TEXT NOT NULL,
  target_url TEXT NOT NULL,
  content TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX sandbox_feed_by_time ON sandbox_feed(created_at);
)sql";

}  // namespace lumora::platform::schema
