// The administrators' registry of AI service providers, and what usage statistics need.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// `api_key_sealed` holds libsodium secretbox output like the customers' keys; empty: no key.
// Usage rows keep the provider's name as it was, so deleting a provider keeps its history.
inline constexpr std::string_view kProviders = R"sql(
CREATE TABLE api_providers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  category TEXT NOT NULL,
  base_url TEXT NOT NULL DEFAULT '',
  model TEXT NOT NULL DEFAULT '',
  api_key_sealed TEXT NOT NULL DEFAULT '',
  enabled INTEGER NOT NULL DEFAULT 1,
  client_visible INTEGER NOT NULL DEFAULT 1,
  is_default INTEGER NOT NULL DEFAULT 0,
  priority INTEGER NOT NULL DEFAULT 100,
  remark TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX api_providers_by_category ON api_providers(category, enabled, priority);

ALTER TABLE token_usage ADD COLUMN latency_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE token_usage ADD COLUMN cost_micros INTEGER NOT NULL DEFAULT 0;
ALTER TABLE token_usage ADD COLUMN api_provider_id INTEGER;
CREATE INDEX token_usage_by_time ON token_usage(created_at);
)sql";

}  // namespace lumora::platform::schema
