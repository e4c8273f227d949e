// The AI commands `ai_chat` and `ai_generate_script`: their payloads and registration.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai_proxy/exchange.hpp"
#include "ai_proxy/settings.hpp"
#include "lib/app_state.hpp"
#include "lib/command_registry.hpp"
#include "platform/credential_store.hpp"

namespace lumora::ai_proxy {

// The request of ai_chat; absent and null optional members mean the same.
struct ChatPayload {
  std::vector<ChatMessage> messages;
  std::optional<std::string> api_key;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  std::optional<double> temperature;
  std::optional<std::int64_t> max_tokens;
};

// The request of ai_generate_script; its members are lower camel case on the wire.
struct GenerateScriptPayload {
  std::string scene;  // read and then not used
  std::string scene_name;
  std::string scene_prompt;
  std::string style;
  std::string context;
  std::optional<std::int64_t> max_tokens;
  std::optional<std::string> api_key;
  std::optional<std::string> provider;
  std::optional<std::string> model;
};

// The detail text of a payload that does not have the request's shape.
Result<ChatPayload> decode_chat_payload(const nlohmann::json& payload);
Result<GenerateScriptPayload> decode_generate_script_payload(const nlohmann::json& payload);

std::string_view tone_text(std::string_view style);
std::int64_t script_length_limit(const std::optional<std::int64_t>& max_tokens);
std::string script_prompt(const GenerateScriptPayload& payload, std::int64_t length_limit);
std::string with_generated_notice(std::string_view reply);

Result<AiResponse> ai_chat(const AppState& state, CredentialStore& store,
                           const ProviderOrigins& origins, const ChatPayload& payload);
Result<AiResponse> ai_generate_script(const AppState& state, CredentialStore& store,
                                      const ProviderOrigins& origins,
                                      const GenerateScriptPayload& payload);

// Adds ai_chat and ai_generate_script backed by the system credential store (each key read
// once and kept for the run) and the provider origins of this run (read from the
// environment here, once, at start).
void register_ai_commands(CommandRegistry& registry);
void register_ai_commands(CommandRegistry& registry, CredentialStore& store,
                          ProviderOrigins origins);

}  // namespace lumora::ai_proxy

namespace lumora {
using ai_proxy::register_ai_commands;
}  // namespace lumora
