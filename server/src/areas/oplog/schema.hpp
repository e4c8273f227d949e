// The operation log: who did what to what, from where.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// The actor's name and phone are copied so the log still reads after an account is deleted.
inline constexpr std::string_view kOplog = R"sql(
CREATE TABLE operation_logs (
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  user_name TEXT NOT NULL DEFAULT '',
  user_phone TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL DEFAULT '',
  action TEXT NOT NULL,
  target TEXT NOT NULL DEFAULT '',
  detail TEXT NOT NULL DEFAULT '',
  ip TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE INDEX operation_logs_by_time ON operation_logs(created_at);
)sql";

}  // namespace lumora::platform::schema
