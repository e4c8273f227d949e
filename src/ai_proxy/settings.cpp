// Provider origins from the build settings or the environment, and which are allowed keys.
#include "ai_proxy/settings.hpp"

#include <spdlog/spdlog.h>

#include "ai_proxy/text.hpp"
#include "lib/build_settings.hpp"
#include "lib/url_policy.hpp"
#include "lib/utf8.hpp"

namespace lumora::ai_proxy {
namespace {

// The URL builders append paths that begin with a slash, so "host//" must become "host" to avoid a
// doubled one.
std::string without_trailing_slashes(std::string origin) {
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

// An address refused by the policy is logged and replaced by the built-in one, so a bad variable
// does not stop the program.
std::string origin_setting(const EnvReader& env, const char* name, const char* built_in) {
  auto value = env(name);
  if (value && !value->empty() && is_valid_utf8(*value)) {
    // Keys travel to this origin: plain http is only for a stand-in on this machine.
    if (is_https_or_loopback(*value)) return without_trailing_slashes(*value);
    spdlog::error("{} 已忽略: 服务商地址必须使用 https（本机回环地址除外），继续使用 {}", name,
                  built_in);
  }
  return without_trailing_slashes(built_in);
}

// The startup value stands in only for an absent payload value. A payload value that is present
// but empty skips it and goes straight to the fallback: payload "", startup "m1" and fallback "m2"
// give "m2".
std::string with_fallback(const std::optional<std::string>& payload_value,
                          const std::string& startup_value, const char* fallback) {
  std::string value = payload_value ? *payload_value : startup_value;
  if (value.empty()) value = fallback;
  return value;
}

}  // namespace

ProviderOrigins build_provider_origins() {
  // A reader that finds no variable sends each origin down the built-in path, so both functions
  // share the same slash handling.
  return read_provider_origins([](const char*) { return std::optional<std::string>{}; });
}

ProviderOrigins read_provider_origins(const EnvReader& env) {
  return {
      .tencent = origin_setting(env, "LUMORA_TENCENT_ORIGIN", settings::kTencentOrigin),
      .alibaba = origin_setting(env, "LUMORA_ALIBABA_ORIGIN", settings::kAlibabaOrigin),
      .volcano = origin_setting(env, "LUMORA_VOLCANO_ORIGIN", settings::kVolcanoOrigin),
  };
}

std::string effective_provider(const std::optional<std::string>& payload_provider,
                               const AppState& state) {
  return with_fallback(payload_provider, state.provider, "aliyun");
}

std::string effective_model(const std::optional<std::string>& payload_model,
                            const AppState& state) {
  return with_fallback(payload_model, state.model, "qwen-plus");
}

std::string credential_account(std::string_view provider) {
  return "provider:" + std::string(provider);
}

namespace {

// from_store tells settle whether the key came out of the credential store and so needs no writing
// back.
struct ResolvedKey {
  std::string key;
  bool from_store = false;
};

// Tries the sources in order and stops at the first hit, so the store is not read when the payload
// brings a usable key.
std::optional<ResolvedKey> resolve(const AppState& state, std::string_view provider,
                                   const std::optional<std::string>& payload_key,
                                   CredentialStore& store) {
  // The blank test trims; the key itself goes out exactly as given.
  if (payload_key && !is_blank(*payload_key)) return ResolvedKey{*payload_key};
  // An unreachable or failing store is no reason to stop: the next source answers.
  if (auto stored = store.read(settings::kIdentifier, credential_account(provider));
      stored && *stored) {
    return ResolvedKey{std::move(**stored), true};
  }
  if (state.api_key) return ResolvedKey{*state.api_key};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> resolve_api_key(const AppState& state, std::string_view provider,
                                           const std::optional<std::string>& payload_key,
                                           CredentialStore& store) {
  auto resolved = resolve(state, provider, payload_key, store);
  if (!resolved) return std::nullopt;
  return std::move(resolved->key);
}

Result<void> store_api_key(std::string_view provider, std::string_view key,
                           CredentialStore& store) {
  // Uses the same identifier and account as the read in resolve. If the two differed, a saved key
  // would not be found again.
  return store.write(settings::kIdentifier, credential_account(provider), key);
}

std::string provider_base_url(std::string_view provider, const ProviderOrigins& origins) {
  if (provider == "tencent") return origins.tencent + "/v1";
  if (provider == "alibaba") return origins.alibaba + "/compatible-mode/v1";
  if (provider == "volcano") return origins.volcano + "/api/v3";
  return origins.tencent + "/v1";
}

std::string chat_url(std::string_view provider, const ProviderOrigins& origins) {
  return provider_base_url(provider, origins) + "/chat/completions";
}

Result<EffectiveSettings> settle(const AppState& state,
                                 const std::optional<std::string>& payload_provider,
                                 const std::optional<std::string>& payload_model,
                                 const std::optional<std::string>& payload_key,
                                 CredentialStore& store, const ProviderOrigins& origins) {
  EffectiveSettings effective;
  // Must come before resolve, which looks up the key under this provider's account.
  effective.provider = effective_provider(payload_provider, state);
  effective.model = effective_model(payload_model, state);
  auto key = resolve(state, effective.provider, payload_key, store);
  // Leaves before any write, so a call without a key does not touch the stored entries.
  if (!key) return fail(std::string(kMissingKeyError));
  effective.api_key = std::move(key->key);
  // Remembers the key for this provider; a store that cannot take it changes nothing.
  // A key just read from the entry is already what the entry holds: writing it again
  // would only cost a keyring save on every call.
  if (!key->from_store) (void)store_api_key(effective.provider, effective.api_key, store);
  effective.chat_url = chat_url(effective.provider, origins);
  return effective;
}

}  // namespace lumora::ai_proxy
