// AI services: provider keys, uploads, and the token usage every AI call records.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kAi = R"sql(
CREATE TABLE token_usage (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  provider_name TEXT NOT NULL,
  model TEXT NOT NULL,
  feature TEXT NOT NULL,
  prompt_tokens INTEGER NOT NULL DEFAULT 0,
  completion_tokens INTEGER NOT NULL DEFAULT 0,
  total_tokens INTEGER NOT NULL DEFAULT 0,
  success INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL
);
CREATE INDEX token_usage_by_user ON token_usage(user_id, created_at);
)sql";

}  // namespace lumora::platform::schema
