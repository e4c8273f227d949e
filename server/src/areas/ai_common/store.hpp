// Provider key rows and the token-usage record: every query of the tables the ai area's schema
// makes, for every area that calls a provider.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/ai_common/provider_keys.hpp"
#include "core/http_api.hpp"

namespace lumora::platform::ai {

// A stored key as the keys page lists it; the key itself stays sealed.
struct KeyRow {
  std::int64_t id = 0;
  std::string provider;
  std::string sealed;
  std::string status;
  bool primary = false;
  bool secondary = false;
  std::int64_t usage = 0;
  std::optional<std::int64_t> limit;
  std::int64_t failures = 0;
  std::optional<std::int64_t> last_used;
  std::int64_t created = 0;
};

// The user's keys, oldest first.
Result<std::vector<KeyRow>> key_rows(Connection& db, std::int64_t user_id);
// The user's own key, else nothing: another customer's key is "not found".
Result<std::optional<KeyRow>> own_key(Connection& db, std::int64_t user_id, std::int64_t id);

struct NewKey {
  Provider provider;
  std::string provider_name;  // as the customer chose it
  std::string api_key;
  std::string secret_key;
  bool secondary = false;
};
// Seals and stores the key; the first key becomes the primary, a new backup replaces the old
// one. Nothing when the user already has this key for the provider.
Result<std::optional<std::int64_t>> insert_key(Connection& db, const KeyBox& box,
                                               std::int64_t user_id, const NewKey& key,
                                               std::int64_t now);
// Deleting the primary makes the backup (else the oldest key) primary.
Result<void> delete_key(Connection& db, std::int64_t user_id, const KeyRow& key);
// One primary and one backup per user.
Result<void> mark_key(Connection& db, std::int64_t user_id, std::int64_t id, bool primary,
                      std::int64_t now);

// The user's active keys with both parts sealed, primary first, then the backup, then newest.
struct SealedKey {
  std::int64_t id = 0;
  std::string provider_name;
  std::string api_key_sealed;
  std::string secret_key_sealed;
  bool primary = false;
  bool secondary = false;
};
Result<std::vector<SealedKey>> active_keys(Connection& db, std::int64_t user_id);
Result<void> count_key_use(Connection& db, std::int64_t key_id, bool success, std::int64_t now);

// One try of an AI call, with the provider's usage numbers.
struct UsageRecord {
  std::int64_t user_id = 0;
  Provider provider;
  std::string_view model;
  std::string_view feature;
  std::int64_t prompt_tokens = 0;
  std::int64_t completion_tokens = 0;
  std::int64_t total_tokens = 0;
  bool success = false;
  std::int64_t latency_ms = 0;
  double cost = 0;
  // A provider of the administrators' registry: its id, type code and name replace
  // `provider`'s.
  std::optional<std::int64_t> registry_id;
  std::string_view registry_type;
  std::string_view registry_name;
};
// Records the call and adds it to the daily usage sums, in one transaction.
Result<void> record_usage(Connection& db, const UsageRecord& usage, std::int64_t now);

// What a change to recorded calls adds to the daily usage sums (negative to take back). Every
// writer of `token_usage` calls `sum_usage` in the transaction of its change.
struct UsageSum {
  std::int64_t at = 0;  // the calls' time; they count on its local day
  std::string provider_name;
  std::string model;
  std::int64_t calls = 0;
  std::int64_t successes = 0;
  std::int64_t tokens = 0;
  std::int64_t cost_micros = 0;
  std::int64_t latency_ms = 0;
};
Result<void> sum_usage(Connection& db, const UsageSum& sum);

// The token counts of an OpenAI-style answer's `usage` (zeros when it has none).
struct TokenCounts {
  std::int64_t prompt = 0;
  std::int64_t completion = 0;
  std::int64_t total = 0;
};
TokenCounts token_counts(const json& reply);

// What a call cost (yuan) by the price table; failed calls and unknown models cost nothing.
double usage_cost(const Settings& settings, std::string_view model, std::int64_t prompt_tokens,
                  std::int64_t completion_tokens, bool success);

}  // namespace lumora::platform::ai
