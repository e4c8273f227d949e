// Requests to the AI providers' OpenAI-compatible APIs.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "areas/ai_common/provider_keys.hpp"
#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform::ai {

// Paths under the provider's origin.
std::string_view chat_path(Provider provider);
std::string_view models_path(Provider provider);
std::string_view image_path(Provider provider);

struct ProviderReply {
  int status = 0;
  std::string body;
  // The body as JSON, or discarded when it is not JSON.
  nlohmann::json json;
  bool ok() const { return status >= 200 && status < 300; }
};

// One request with `Authorization: Bearer <api_key>`; `body` null means GET.
// A transport failure (refused, timed out) is an error value; any HTTP answer is a reply.
Result<ProviderReply> provider_request(const Settings& settings, Provider provider,
                                       std::string_view path, const std::string& api_key,
                                       const std::optional<nlohmann::json>& body,
                                       std::chrono::seconds time_limit);

// The same against an OpenAI-compatible base address ("https://api.example.com/v1"): `path`
// ("/chat/completions") is appended to it. `label` names the provider in failures. The address
// must pass `base_url_refusal` at the time of the call, unresolved hosts refused too.
Result<ProviderReply> request_at(const Settings& settings, const std::string& base_url,
                                 std::string_view path, std::string_view label,
                                 const std::string& api_key,
                                 const std::optional<nlohmann::json>& body,
                                 std::chrono::seconds time_limit);

// Whether `url` is an http(s) address a provider can be reached at: scheme, host, optional
// port and path, nothing else.
bool valid_base_url(std::string_view url);

// Why an administrator's base address may not be used, naming the field; nothing when it may.
// The key is sent there, so it must be on one of the configured provider origins, or an https
// host whose every address is public. A host that does not resolve now is let through here and
// refused at the call.
std::optional<std::string> base_url_refusal(const Settings& settings, std::string_view url);

// "<label> 调用失败（HTTP 500）" with a fixed hint for the status, for a failed reply. What the
// provider wrote goes to the server's log only: it may come from anything the address reached.
std::string reply_failure(Provider provider, const ProviderReply& reply);
std::string reply_failure(std::string_view label, const ProviderReply& reply);

}  // namespace lumora::platform::ai
