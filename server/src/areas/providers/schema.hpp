// The administrators' registry of AI service providers, and what usage statistics need.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// `api_key_sealed` holds libsodium secretbox output like the customers' keys; empty: no key.
// Usage rows keep the provider's name as it was, so deleting a provider keeps its history.
inline constexpr std::string_view kProviders = R"sql(
CREATE TABLE ai_providers (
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
CREATE INDEX ai_providers_by_category ON ai_providers(category, enabled, priority);

ALTER TABLE token_usage ADD COLUMN latency_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE token_usage ADD COLUMN cost_micros INTEGER NOT NULL DEFAULT 0;
ALTER TABLE token_usage ADD COLUMN ai_provider_id INTEGER;
CREATE INDEX token_usage_by_time ON token_usage(created_at);
)sql";

// Usage sums per local day (its midnight in seconds), provider and model, kept with every call
// recorded (`ai::sum_usage`) so the platform-wide statistics never read every call; `latency_ms`
// is the sum, divided by `calls` when read. The rebuild from the calls themselves runs with the
// step and again after rows are written around the writers (the scale data generator).
inline constexpr std::string_view kUsageDaily = R"sql(
CREATE TABLE usage_daily (
  day INTEGER NOT NULL,
  provider_name TEXT NOT NULL,
  model TEXT NOT NULL,
  calls INTEGER NOT NULL,
  successes INTEGER NOT NULL,
  tokens INTEGER NOT NULL,
  cost_micros INTEGER NOT NULL,
  latency_ms INTEGER NOT NULL,
  last_at INTEGER NOT NULL,
  PRIMARY KEY (day, provider_name, model)
) WITHOUT ROWID;

DELETE FROM usage_daily;
INSERT INTO usage_daily (day, provider_name, model, calls, successes, tokens, cost_micros,
                         latency_ms, last_at)
SELECT CAST(strftime('%s', date(created_at, 'unixepoch', 'localtime'), 'utc') AS INTEGER),
       provider_name, model, COUNT(*), SUM(success), SUM(total_tokens), SUM(cost_micros),
       SUM(latency_ms), MAX(created_at)
FROM token_usage GROUP BY 1, 2, 3;
)sql";
inline constexpr std::string_view kRebuildUsageDaily =
    kUsageDaily.substr(kUsageDaily.find("DELETE FROM usage_daily;"));

}  // namespace lumora::platform::schema
