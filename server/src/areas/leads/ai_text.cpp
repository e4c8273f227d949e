#include "areas/leads/ai_text.hpp"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "areas/ai/provider_http.hpp"
#include "areas/ai/provider_keys.hpp"

namespace lumora::platform::leads {
namespace {

// Quick chat models are enough for a sentence or a number.
const char* short_text_model(ai::Provider provider) {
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
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> ask_ai(const Settings& settings, Connection& db, std::int64_t user_id,
                                  const std::string& system, const std::string& prompt,
                                  std::chrono::seconds budget) {
  auto keys = ai::provider_keys_of(settings, db, user_id);
  if (!keys) {
    spdlog::warn("AI keys unreadable: {}", keys.error());
    return std::nullopt;
  }
  auto deadline = std::chrono::steady_clock::now() + budget;
  for (const auto& key : *keys) {
    auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline -
                                                                 std::chrono::steady_clock::now());
    if (left < std::chrono::seconds(2)) break;
    nlohmann::json request = {
        {"model", short_text_model(key.provider)},
        {"messages",
         nlohmann::json::array({{{"role", "system"}, {"content", system}},
                                {{"role", "user"}, {"content", prompt}}})},
        {"stream", false}};
    auto reply = ai::provider_request(settings, key.provider, ai::chat_path(key.provider),
                                      key.api_key, request, left);
    bool ok = reply && reply->ok();
    std::optional<std::string> text = ok ? reply_text(reply->json) : std::nullopt;
    ai::note_key_use(db, key.id, text.has_value());
    if (text) return text;
    spdlog::warn("AI text via {} failed: {}", ai::provider_id(key.provider),
                 reply ? ai::reply_failure(key.provider, *reply) : reply.error());
  }
  return std::nullopt;
}

}  // namespace lumora::platform::leads
