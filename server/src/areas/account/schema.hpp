// Account area of a customer: subscriptions and staff.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Deleting a user takes their subscriptions and staff along, provided the connection has SQLite's
// foreign keys switched on. Money is kept in whole cents. The index on user and start time fits
// the store's lookups, which pick one user's plans and sort them by start. A status outside the
// CHECK lists is rejected on insert and update.
inline constexpr std::string_view kAccount = R"sql(
CREATE TABLE subscriptions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  plan_name TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('active', 'expired', 'cancelled')),
  amount_cents INTEGER NOT NULL DEFAULT 0,
  start_at INTEGER NOT NULL,
  expire_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX subscriptions_by_user ON subscriptions(user_id, start_at);

CREATE TABLE employees (
  id INTEGER PRIMARY KEY,
  owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  phone TEXT NOT NULL DEFAULT '',
  department TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'inactive')),
  created_at INTEGER NOT NULL
);
CREATE INDEX employees_by_owner ON employees(owner_id);
)sql";

}  // namespace lumora::platform::schema
