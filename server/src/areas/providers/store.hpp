// Every query of the provider registry and of the usage statistics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "areas/ai_common/provider_keys.hpp"
#include "core/http_api.hpp"

namespace lumora::platform::providers {

// Members of a create or update; absent ones keep their stored (or default) value.
struct ProviderInput {
  std::optional<std::string> name, type, category, base_url, model, api_key, remark;
  std::optional<bool> enabled, client_visible, is_default;
  std::optional<std::int64_t> priority;
};

// Records as the pages read them: never the key, only whether one is set.
Result<json> list_providers(Connection& db);
Result<std::optional<json>> load_provider(Connection& db, std::int64_t id);

// `in` is complete (name, type, category). A new default clears the category's other default.
Result<std::int64_t> insert_provider(Connection& db, const ai::KeyBox& box, const ProviderInput& in,
                                     std::int64_t now);
// The same inside a transaction the caller holds (demo data).
Result<std::int64_t> insert_provider_row(Connection& db, const ai::KeyBox& box,
                                         const ProviderInput& in, std::int64_t now);
// False: no such provider. An absent or empty key keeps the stored one.
Result<bool> update_provider(Connection& db, const ai::KeyBox& box, std::int64_t id,
                             const ProviderInput& in, std::int64_t now);
// The new state, or nothing when there is no such provider.
Result<std::optional<bool>> toggle_provider(Connection& db, std::int64_t id, std::int64_t now);
Result<bool> delete_provider(Connection& db, std::int64_t id);

struct ProviderCounts {
  std::int64_t total = 0;
  std::int64_t enabled = 0;
};
Result<ProviderCounts> provider_counts(Connection& db);

// Enabled providers with a key in one of `categories`, in the order calls try them:
// smaller priority first, the default first among equals, then the older.
struct Candidate {
  std::int64_t id = 0;
  std::string name;
  std::string type;
  std::string base_url;
  std::string model;
  std::string api_key_sealed;
};
Result<std::vector<Candidate>> enabled_candidates(Connection& db,
                                                  const std::vector<std::string>& categories);

// The usage statistics page: per model, the last 7 local days, cost per provider, totals.
Result<json> usage_statistics(Connection& db, std::int64_t now);

}  // namespace lumora::platform::providers
