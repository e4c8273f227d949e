// Asking the customer's providers for a sentence or a score, trying each key in turn.
#include "areas/leads/ai_text.hpp"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "areas/ai_common/provider_http.hpp"
#include "areas/ai_common/provider_keys.hpp"
#include "areas/ai_common/store.hpp"
#include "areas/providers/route.hpp"
#include "core/security.hpp"

namespace lumora::platform::leads {
namespace {

// Quick chat models are enough for a sentence or a number.
const char* short_text_model(ai::Provider provider) {
  // There is no default case, so a compiler can warn when a new provider is left out; the return
  // after the switch covers values outside the enumeration.
  switch (provider) {
    case ai::Provider::Tencent:
      return "hunyuan-turbos-latest";
    case ai::Provider::Alibaba:
      return "qwen-turbo";
    case ai::Provider::Volcano:
      return "doubao-seed-2-1-pro-260628";
  }
  return "qwen-turbo";
}

// Gives `choices[0].message.content` when it is a string with visible text. An error object
// without `choices`, or an empty `choices` array, gives nothing, which makes ask_ai move on to the
// next provider.
std::optional<std::string> reply_text(const nlohmann::json& reply) {
  if (!reply.is_object() || !reply.contains("choices") || !reply["choices"].is_array() ||
      reply["choices"].empty()) {
    return std::nullopt;
  }
  const auto& first = reply["choices"][0];
  if (!first.is_object() || !first.contains("message") || !first["message"].is_object()) {
    return std::nullopt;
  }
  const auto& content = first["message"]["content"];
  if (!content.is_string()) return std::nullopt;
  std::string text = content.get<std::string>();
  // Blank text counts as no answer. Other text is returned untrimmed, so a caller that parses it
  // must expect surrounding spaces and newlines.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  return text;
}

// One attempt, whichever kind of provider it uses. An own key has an empty `base_url`, a `key_id`
// and no `registry`; a registry entry has `key_id` 0 and a `registry` pointer into the route, so a
// Try must not outlive that route.
struct Try {
  std::string label;
  std::string code;
  ai::Provider provider = ai::Provider::Alibaba;
  std::string base_url;  // a registry provider's OpenAI-compatible address
  std::string api_key;
  std::string model;
  std::int64_t key_id = 0;  // a customer's own key
  const providers::Registered* registry = nullptr;
};

void note_usage(const Settings& settings, Connection& db, std::int64_t user_id, const Try& t,
                std::string_view feature, const nlohmann::json& reply, bool success,
                std::int64_t latency_ms, std::int64_t now) {
  ai::TokenCounts tokens = ai::token_counts(reply);
  ai::UsageRecord record{user_id,       t.provider,        t.model,      feature,
                         tokens.prompt, tokens.completion, tokens.total, success};
  record.latency_ms = latency_ms;
  record.cost = ai::usage_cost(settings, t.model, tokens.prompt, tokens.completion, success);
  if (t.registry) {
    record.registry_id = t.registry->id;
    record.registry_type = t.registry->type;
    record.registry_name = t.registry->name;
  }
  if (auto ok = ai::record_usage(db, record, now); !ok) {
    spdlog::warn("token usage not recorded: {}", ok.error());
  }
}

std::vector<Try> tries_of(const providers::PlatformRoute& route) {
  std::vector<Try> tries;
  for (const auto& key : route.own_keys) {
    tries.push_back({std::string(ai::provider_label(key.provider)),
                     std::string(ai::provider_id(key.provider)), key.provider, "", key.api_key,
                     short_text_model(key.provider), key.id, nullptr});
  }
  for (const auto& r : route.registry) {
    // `&r` is the address of the element in the route's own vector, which is why the loop binds by
    // reference; a copy would leave the pointer dangling. An entry without a native provider
    // carries Alibaba as its provider value.
    tries.push_back({r.name, r.type, r.native.value_or(ai::Provider::Alibaba), r.base_url,
                     r.api_key, r.model, 0, &r});
  }
  return tries;
}

}  // namespace

std::optional<std::string> ask_ai(const Settings& settings, Connection& db, std::int64_t user_id,
                                  std::int64_t now, const std::string& system,
                                  const std::string& prompt, std::chrono::seconds budget,
                                  std::string_view feature) {
  auto route = providers::platform_route(settings, db, user_id, providers::Call::Chat);
  if (!route) {
    spdlog::warn("AI providers unreadable: {}", route.error());
    return std::nullopt;
  }
  auto deadline = std::chrono::steady_clock::now() + budget;
  for (const auto& t : tries_of(*route)) {
    auto started = std::chrono::steady_clock::now();
    auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - started);
    if (left < std::chrono::seconds(2)) break;
    nlohmann::json request = {
        {"model", t.model},
        {"messages", nlohmann::json::array({{{"role", "system"}, {"content", system}},
                                            {{"role", "user"}, {"content", prompt}}})},
        {"stream", false}};
    auto reply = t.base_url.empty()
                     ? ai::provider_request(settings, t.provider, ai::chat_path(t.provider),
                                            t.api_key, request, left)
                     : ai::request_at(settings, t.base_url, "/chat/completions", t.label, t.api_key,
                                      request, left);
    auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - started)
                       .count();
    bool ok = reply && reply->ok();
    std::optional<std::string> text = ok ? reply_text(reply->json) : std::nullopt;
    note_usage(settings, db, user_id, t, feature, ok ? reply->json : nlohmann::json(),
               text.has_value(), latency, now);
    if (t.key_id) ai::note_key_use(db, t.key_id, text.has_value(), now);
    if (text) return text;
    spdlog::warn("AI text via {} failed: {}", t.code,
                 reply ? ai::reply_failure(t.label, *reply) : reply.error());
  }
  return std::nullopt;
}

}  // namespace lumora::platform::leads
