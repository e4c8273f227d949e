#include "areas/ai/provider_http.hpp"

#include <httplib.h>

namespace lumora::platform::ai {

namespace {

struct ProviderPaths {
  std::string_view chat, models, image;
};

// In the order of `Provider`.
constexpr ProviderPaths kPaths[] = {
    {"/v1/chat/completions", "/v1/models", "/v1/images/generations"},
    {"/compatible-mode/v1/chat/completions", "/compatible-mode/v1/models",
     "/api/v1/services/aigc/multimodal-generation/generation"},
    {"/api/v3/chat/completions", "/api/v3/models", "/api/v3/images/generations"},
};

const ProviderPaths& paths_of(Provider provider) {
  return kPaths[static_cast<std::size_t>(provider)];
}

}  // namespace

std::string_view chat_path(Provider provider) { return paths_of(provider).chat; }
std::string_view models_path(Provider provider) { return paths_of(provider).models; }
std::string_view image_path(Provider provider) { return paths_of(provider).image; }

Result<ProviderReply> provider_request(const Settings& settings, Provider provider,
                                       std::string_view path, const std::string& api_key,
                                       const std::optional<nlohmann::json>& body,
                                       std::chrono::seconds time_limit) {
  const std::string& origin = provider_origin(settings, provider);
  httplib::Client client(origin);
  if (!client.is_valid()) return fail("服务商地址无效: " + origin);
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(
      std::min<std::chrono::seconds>(time_limit, std::chrono::seconds(10)));
  client.set_read_timeout(time_limit);
  client.set_write_timeout(time_limit);
  client.set_follow_location(false);
  httplib::Headers headers = {{"Authorization", "Bearer " + api_key},
                              {"Accept", "application/json"}};
  std::string target(path);
  httplib::Result result = body ? client.Post(target, headers, body->dump(), "application/json")
                                : client.Get(target, headers);
  if (!result) {
    return fail(std::string(provider_label(provider)) +
                " 无法连接: " + httplib::to_string(result.error()));
  }
  ProviderReply reply;
  reply.status = result->status;
  reply.body = result->body;
  reply.json = nlohmann::json::parse(reply.body, nullptr, false);
  return reply;
}

std::string reply_failure(Provider provider, const ProviderReply& reply) {
  std::string text = reply.body;
  // Prefer the provider's own message over the raw body.
  if (reply.json.is_object()) {
    const auto& j = reply.json;
    if (j.contains("error") && j["error"].is_object() && j["error"].contains("message") &&
        j["error"]["message"].is_string()) {
      text = j["error"]["message"].get<std::string>();
    } else if (j.contains("message") && j["message"].is_string()) {
      text = j["message"].get<std::string>();
    }
  }
  // Cut on a UTF-8 boundary.
  std::size_t cut = 0;
  std::size_t chars = 0;
  while (cut < text.size() && chars < 300) {
    unsigned char c = static_cast<unsigned char>(text[cut]);
    cut += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  text = text.substr(0, std::min(cut, text.size()));
  return std::string(provider_label(provider)) + " (HTTP " + std::to_string(reply.status) +
         "): " + text;
}

}  // namespace lumora::platform::ai
