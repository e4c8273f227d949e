// Where the three provider services are and how their keys are named in the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/app_state.hpp"
#include "lib/result.hpp"
#include "platform/credential_store.hpp"

namespace lumora::ai_proxy {

inline constexpr std::string_view kMissingKeyError =
    "未配置 AI API Key：请在桌面版设置中填写服务商密钥，或设置环境变量 AI_API_KEY";

// Scheme and host of the three provider services. The build settings give them;
// LUMORA_TENCENT_ORIGIN, LUMORA_ALIBABA_ORIGIN and LUMORA_VOLCANO_ORIGIN replace them
// for one run (read once at start), so a local stand-in can take a provider's place.
struct ProviderOrigins {
  std::string tencent;
  std::string alibaba;
  std::string volcano;
};

ProviderOrigins build_provider_origins();
// Unset, empty or non-UTF-8 variables keep the build setting, and so does an address that
// is neither https nor loopback (with an error record); trailing slashes are dropped.
ProviderOrigins read_provider_origins(const EnvReader& env);

std::string effective_provider(const std::optional<std::string>& payload_provider,
                               const AppState& state);
std::string effective_model(const std::optional<std::string>& payload_model, const AppState& state);

// The credential-store account of a provider: "provider:" + name.
std::string credential_account(std::string_view provider);

// Payload key (unless blank), then the stored secret, then AI_API_KEY; nullopt when none.
std::optional<std::string> resolve_api_key(const AppState& state, std::string_view provider,
                                           const std::optional<std::string>& payload_key,
                                           CredentialStore& store);

Result<void> store_api_key(std::string_view provider, std::string_view key, CredentialStore& store);

// Exact, case-sensitive lookup; any other name gets the "tencent" base URL.
std::string provider_base_url(std::string_view provider, const ProviderOrigins& origins);
std::string chat_url(std::string_view provider, const ProviderOrigins& origins);

// The settings of one invocation, in the calling order every AI command follows.
struct EffectiveSettings {
  std::string provider;
  std::string model;
  std::string api_key;
  std::string chat_url;
};

// Fails with kMissingKeyError (and touches nothing else) when no key is found; a key from
// the payload or AI_API_KEY is written back for the provider before any request, its
// outcome ignored (a key read from the entry is already stored there).
Result<EffectiveSettings> settle(const AppState& state,
                                 const std::optional<std::string>& payload_provider,
                                 const std::optional<std::string>& payload_model,
                                 const std::optional<std::string>& payload_key,
                                 CredentialStore& store, const ProviderOrigins& origins);

}  // namespace lumora::ai_proxy
