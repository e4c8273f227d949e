// How the platform's own AI calls pick their provider. Every call site asks here, so every
// call picks the same way:
//   1. the customer's own keys, when there is at least one (their order: primary, backup,
//      newest);
//   2. else the registry: enabled providers with a key whose category fits the call
//      (chat: `llm` and `aggregator`; image: `image`), smaller priority first, the default
//      first among equal priorities, then the older;
//   3. else nothing, and the call is refused.
// Registry providers are called at their base address with the OpenAI-compatible API
// (`/chat/completions`, `/images/generations`, bearer key). A native type (TokenHub, Hunyuan,
// DashScope, Qwen, Tongyi Wanxiang, Doubao) without a base address is called at the server's
// configured origin with that provider's own paths and formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "areas/ai_common/provider_keys.hpp"
#include "core/database.hpp"
#include "core/settings.hpp"

namespace lumora::platform::providers {

enum class Call { Chat, Image };

// A registry provider ready to be called.
struct Registered {
  std::int64_t id = 0;
  std::string name;
  std::string type;
  // Empty: `native` at the configured origin.
  std::string base_url;
  std::optional<ai::Provider> native;
  std::string api_key;
  std::string model;
};

struct PlatformRoute {
  std::vector<ai::ProviderKey> own_keys;
  std::vector<Registered> registry;
  bool empty() const { return own_keys.empty() && registry.empty(); }
};

Result<PlatformRoute> platform_route(const Settings& settings, Connection& db, std::int64_t user_id,
                                     Call call);

}  // namespace lumora::platform::providers
