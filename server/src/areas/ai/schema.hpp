// AI services: provider keys, uploads, and the token usage every AI call records.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Key columns hold libsodium secretbox output (nonce + cipher text, base64); the
// clear key never reaches the database.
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

CREATE TABLE provider_keys (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  api_key_sealed TEXT NOT NULL,
  secret_key_sealed TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'active',
  is_primary INTEGER NOT NULL DEFAULT 0,
  is_secondary INTEGER NOT NULL DEFAULT 0,
  usage_count INTEGER NOT NULL DEFAULT 0,
  usage_limit INTEGER,
  fail_count INTEGER NOT NULL DEFAULT 0,
  last_used_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX provider_keys_by_user ON provider_keys(user_id);

CREATE TABLE uploads (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  url TEXT NOT NULL UNIQUE,
  stored_name TEXT NOT NULL,
  original_name TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX uploads_by_user ON uploads(user_id);
)sql";

// A customer's token figures (totals, per provider, model and feature, per day) read from
// index entries alone, without visiting the table's rows. It starts with the agent usage
// index's columns and holds all of them, so it serves those reads too and replaces it.
inline constexpr std::string_view kTokenUsageCustomerFigures = R"sql(
CREATE INDEX token_usage_customer_figures ON token_usage(user_id, created_at, total_tokens,
  success, prompt_tokens, completion_tokens, provider_name, model, feature);
)sql";

}  // namespace lumora::platform::schema
