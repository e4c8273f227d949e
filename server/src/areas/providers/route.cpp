// Picking the provider a platform AI call goes to: the customer's key or the registry's default.
#include "areas/providers/route.hpp"

#include <spdlog/spdlog.h>

#include "areas/providers/catalog.hpp"
#include "areas/providers/store.hpp"

namespace lumora::platform::providers {

// An empty route is a success, not an error: it means that neither own keys nor a usable registry
// provider was found, and callers test it with `empty()`. Errors are kept for failures to read
// keys, candidates or the key box.
Result<PlatformRoute> platform_route(const Settings& settings, Connection& db, std::int64_t user_id,
                                     Call call) {
  PlatformRoute route;
  auto keys = ai::provider_keys_of(settings, db, user_id);
  if (!keys) return fail(keys.error());
  if (!keys->empty()) {
    route.own_keys = std::move(*keys);
    return route;
  }
  std::vector<std::string> fits = call == Call::Chat ? std::vector<std::string>{"llm", "aggregator"}
                                                     : std::vector<std::string>{"image"};
  auto candidates = enabled_candidates(db, fits);
  if (!candidates) return fail(candidates.error());
  if (candidates->empty()) return route;
  auto box = ai::key_box(settings);
  if (!box) return fail(box.error());
  // A candidate that cannot be used is logged and skipped so that the next one can still serve the
  // call. The order of the candidates is kept.
  for (auto& c : *candidates) {
    Registered r{c.id, c.name, c.type, c.base_url, std::nullopt, {}, c.model};
    // `native` is set only without a base address, so a "qwen" record with its own address is
    // called there in the OpenAI-compatible way.
    if (r.base_url.empty()) {
      r.native = native_provider(c.type);
      if (!r.native) {
        spdlog::warn("AI provider {} has no base address and is skipped", c.id);
        continue;
      }
    }
    if (r.model.empty()) {
      r.model = std::string(call == Call::Chat ? default_chat_model(c.type)
                                               : default_image_model(c.type));
    }
    if (r.model.empty()) {
      spdlog::warn("AI provider {} names no model and its type has none; skipped", c.id);
      continue;
    }
    auto key = (*box)->unseal(c.api_key_sealed);
    if (!key) {
      spdlog::warn("AI provider {} key unreadable: {}", c.id, key.error());
      continue;
    }
    r.api_key = std::move(*key);
    route.registry.push_back(std::move(r));
  }
  return route;
}

}  // namespace lumora::platform::providers
