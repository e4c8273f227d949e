// The two AI commands' bodies: reading their payloads and turning an exchange into a result.
#include "ai_proxy/commands.hpp"

#include <algorithm>
#include <limits>
#include <memory>

#include "ai_proxy/text.hpp"
#include "lib/cached_credential_store.hpp"

namespace lumora::ai_proxy {
namespace {

using Json = nlohmann::json;

// Used when the request gives no max_tokens. A larger request is cut to the cap below instead of
// being refused: 10000 becomes 8000.
constexpr std::int64_t kChatMaxTokens = 2000;
constexpr std::int64_t kChatMaxTokensCap = 8000;
constexpr double kTemperature = 0.7;
// This one number does two jobs: it is the length in characters that the prompt asks for and the
// token limit sent with the call.
constexpr std::int64_t kScriptLength = 500;
constexpr std::int64_t kScriptLengthCap = 4000;

std::string missing(std::string_view name) { return "缺少字段 " + std::string(name); }

// Reads a member that may be absent or null.
const Json* optional_member(const Json& object, std::string_view name) {
  // The pointer refers into `object`, so it may be used only while that JSON value lives
  // unchanged. Null and absent look the same to the callers.
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// Null is not treated as absent here, unlike in the optional readers: it is refused with the
// wrong-type text. An empty string passes.
Result<std::string> required_string(const Json& object, std::string_view name) {
  auto it = object.find(name);
  if (it == object.end()) return fail(missing(name));
  if (!it->is_string()) return fail("字段 " + std::string(name) + " 应为字符串");
  return it->get<std::string>();
}

Result<std::optional<std::string>> optional_string(const Json& object, std::string_view name) {
  const Json* value = optional_member(object, name);
  if (!value) return std::optional<std::string>{};
  if (!value->is_string()) return fail("字段 " + std::string(name) + " 应为字符串");
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<std::int64_t>> optional_int64(const Json& object, std::string_view name) {
  const Json* value = optional_member(object, name);
  if (!value) return std::optional<std::int64_t>{};
  // This test has to come first. The JSON library counts unsigned values as integers too, so
  // 9223372036854775808, one above the signed maximum, would otherwise reach the signed read below
  // and turn negative.
  if (value->is_number_unsigned()) {
    auto n = value->get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return fail("字段 " + std::string(name) + " 超出 64 位有符号整数范围");
    }
    return std::optional<std::int64_t>(static_cast<std::int64_t>(n));
  }
  // What arrives here is signed, such as -5. A number held as floating point fails the test, so
  // 2000.0 is refused although its value is whole.
  if (value->is_number_integer()) return std::optional<std::int64_t>(value->get<std::int64_t>());
  return fail("字段 " + std::string(name) + " 应为整数");
}

// Any JSON number is taken, so an integer 1 is read as 1.0.
Result<std::optional<double>> optional_number(const Json& object, std::string_view name) {
  const Json* value = optional_member(object, name);
  if (!value) return std::optional<double>{};
  if (!value->is_number()) return fail("字段 " + std::string(name) + " 应为数字");
  return std::optional<double>(value->get<double>());
}

// Accepts a message in two forms, {"role": ..., "content": ...} or ["user", "text"]. The index
// counts from zero and goes into the error text, so a bad second message is reported as
// messages[1]. The role's value is not checked here.
Result<ChatMessage> decode_message(const Json& item, size_t index) {
  std::string where = "messages[" + std::to_string(index) + "]";
  if (item.is_object()) {
    auto role = required_string(item, "role");
    if (!role) return fail(where + ": " + role.error());
    auto content = required_string(item, "content");
    if (!content) return fail(where + ": " + content.error());
    return ChatMessage{std::move(*role), std::move(*content)};
  }
  // The size is tested before the elements are touched; a pair with a third element or a
  // non-string falls through to the error that describes both forms.
  if (item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_string()) {
    return ChatMessage{item[0].get<std::string>(), item[1].get<std::string>()};
  }
  return fail(where + " 应为含 role 和 content 的对象，或 [角色, 内容] 两元素数组");
}

// Runs the optional reads in order and stops at the first failure.
template <class T>
bool take(Result<T>&& read, T& into, std::string& error) {
  // On failure `into` keeps its earlier value and only `error` is written. Both arguments deduce
  // T, so the target must have exactly the reader's result type, including the std::optional.
  if (!read) {
    error = std::move(read.error());
    return false;
  }
  into = std::move(*read);
  return true;
}

}  // namespace

// Messages are decoded before the optional members, so their errors are reported first. An empty
// array passes here; ai_chat refuses it.
Result<ChatPayload> decode_chat_payload(const Json& payload) {
  if (!payload.is_object()) return fail("应为对象");
  ChatPayload out;
  auto messages = payload.find("messages");
  if (messages == payload.end()) return fail(missing("messages"));
  if (!messages->is_array()) return fail("字段 messages 应为数组");
  for (size_t i = 0; i < messages->size(); ++i) {
    auto message = decode_message((*messages)[i], i);
    if (!message) return fail(message.error());
    out.messages.push_back(std::move(*message));
  }
  std::string error;
  // The || chain short-circuits: the first failing read ends it, and `error` holds that read's
  // text. Reordering the reads changes which error a payload with several mistakes gets.
  if (!take(optional_string(payload, "api_key"), out.api_key, error) ||
      !take(optional_string(payload, "provider"), out.provider, error) ||
      !take(optional_string(payload, "model"), out.model, error) ||
      !take(optional_number(payload, "temperature"), out.temperature, error) ||
      !take(optional_int64(payload, "max_tokens"), out.max_tokens, error)) {
    return fail(error);
  }
  return out;
}

// The member names are camelCase here (`maxTokens`, `apiKey`), while the chat payload uses
// `max_tokens` and `api_key`. The five required strings are read before the optional members.
Result<GenerateScriptPayload> decode_generate_script_payload(const Json& payload) {
  if (!payload.is_object()) return fail("应为对象");
  GenerateScriptPayload out;
  std::string error;
  if (!take(required_string(payload, "scene"), out.scene, error) ||
      !take(required_string(payload, "sceneName"), out.scene_name, error) ||
      !take(required_string(payload, "scenePrompt"), out.scene_prompt, error) ||
      !take(required_string(payload, "style"), out.style, error) ||
      !take(required_string(payload, "context"), out.context, error) ||
      !take(optional_int64(payload, "maxTokens"), out.max_tokens, error) ||
      !take(optional_string(payload, "apiKey"), out.api_key, error) ||
      !take(optional_string(payload, "provider"), out.provider, error) ||
      !take(optional_string(payload, "model"), out.model, error)) {
    return fail(error);
  }
  return out;
}

// Matches the style exactly, including case. An unknown or empty style gets the general friendly
// tone and is no error.
std::string_view tone_text(std::string_view style) {
  if (style == "professional") return "专业严谨、条理清晰、术语准确";
  if (style == "warm") return "温暖贴心、真诚自然、有亲和力";
  if (style == "concise") return "简洁直接、言简意赅、直奔主题";
  return "自然友好、真诚有温度";
}

// Absent gives 500, 800 stays 800 and 5000 becomes 4000. Only the upper end is bounded, so zero
// and negative values come back unchanged.
std::int64_t script_length_limit(const std::optional<std::int64_t>& max_tokens) {
  return max_tokens ? std::min(*max_tokens, kScriptLengthCap) : kScriptLength;
}

std::string script_prompt(const GenerateScriptPayload& payload, std::int64_t length_limit) {
  std::string background;
  // The leading line break puts the background on its own line after the requirement; with a blank
  // context that line is left out entirely.
  if (!is_blank(payload.context)) background = "\n附加背景：" + payload.context;
  std::string prompt;
  prompt += "请根据以下要求生成沟通话术：\n";
  prompt += "\n";
  prompt += "场景：" + payload.scene_name + "\n";
  prompt += "要求：" + payload.scene_prompt + background + "\n";
  prompt += "\n";
  prompt += "风格要求：" + std::string(tone_text(payload.style)) + "\n";
  prompt += "生成一段自然、人性化、有温度的沟通话术。\n";
  prompt += "不要使用\"作为AI\"或\"我是一个AI\"这类表述，要像真人一样表达。\n";
  prompt += "话术长度控制在" + std::to_string(length_limit) + "字以内。";
  return prompt;
}

// Appended after the model has answered, so the notice does not count towards the length asked for
// in the prompt.
std::string with_generated_notice(std::string_view reply) {
  return std::string(reply) + "\n\n— — — — —\n本内容由【LumoraAI生成】，请注意甄别。";
}

Result<AiResponse> ai_chat(const AppState& state, CredentialStore& store,
                           const ProviderOrigins& origins, const ChatPayload& payload) {
  // Checked first: an empty conversation is reported even when no key is configured.
  if (payload.messages.empty()) return fail("对话消息不能为空");
  auto settings = settle(state, payload.provider, payload.model, payload.api_key, store, origins);
  if (!settings) return fail(std::move(settings.error()));
  // Signed comparison: zero and negative limits go through unchanged.
  std::int64_t max_tokens =
      payload.max_tokens ? std::min(*payload.max_tokens, kChatMaxTokensCap) : kChatMaxTokens;
  // The default stands in only for an absent or null temperature; an explicit 0 is kept.
  double temperature = payload.temperature.value_or(kTemperature);
  auto reply = request_chat_completion(*state.http_client, settings->chat_url, settings->api_key,
                                       settings->model, payload.messages, max_tokens, temperature);
  if (!reply) return fail(std::move(reply.error()));
  // The answer names the settled model and provider, since the payload may have left both out.
  return make_ai_response(std::move(*reply), settings->model, settings->provider);
}

Result<AiResponse> ai_generate_script(const AppState& state, CredentialStore& store,
                                      const ProviderOrigins& origins,
                                      const GenerateScriptPayload& payload) {
  auto settings = settle(state, payload.provider, payload.model, payload.api_key, store, origins);
  if (!settings) return fail(std::move(settings.error()));
  std::int64_t limit = script_length_limit(payload.max_tokens);
  // The whole task goes out as a single user message. The same limit is written into the prompt
  // and passed as the token limit below.
  std::vector<ChatMessage> messages{{"user", script_prompt(payload, limit)}};
  auto reply = request_chat_completion(*state.http_client, settings->chat_url, settings->api_key,
                                       settings->model, messages, limit, kTemperature);
  if (!reply) return fail(std::move(reply.error()));
  return make_ai_response(with_generated_notice(*reply), settings->model, settings->provider);
}

namespace {

// Both public overloads end here. Each handler holds its own copy of the shared pointer and the
// origins, so nothing in it refers to this function's locals once it has returned.
void add_commands(CommandRegistry& registry, std::shared_ptr<CredentialStore> store,
                  ProviderOrigins origins) {
  auto answer = [](Result<AiResponse> response) -> Result<OrderedJson> {
    if (!response) return fail(std::move(response.error()));
    return to_json(*response);
  };
  // The payload is decoded before the state is taken, so a malformed request gets its decoding
  // error first.
  registry.add("ai_chat", [store, origins, answer](const CommandCall& call) -> Result<OrderedJson> {
    auto payload = take_payload<ChatPayload>(call, decode_chat_payload);
    if (!payload) return fail(std::move(payload.error()));
    auto state = take_state(call);
    if (!state) return fail(std::move(state.error()));
    return answer(ai_chat(**state, *store, origins, *payload));
  });
  registry.add("ai_generate_script",
               [store, origins, answer](const CommandCall& call) -> Result<OrderedJson> {
                 auto payload =
                     take_payload<GenerateScriptPayload>(call, decode_generate_script_payload);
                 if (!payload) return fail(std::move(payload.error()));
                 auto state = take_state(call);
                 if (!state) return fail(std::move(state.error()));
                 return answer(ai_generate_script(**state, *store, origins, *payload));
               });
}

}  // namespace

void register_ai_commands(CommandRegistry& registry) {
  // The commands keep the keys they have read for the run: each keyring round trip costs
  // about a millisecond, more than the rest of a loopback call.
  add_commands(registry, std::make_shared<CachedCredentialStore>(system_credential_store()),
               read_provider_origins(read_process_env));
}

// For callers that bring their own store and origins: neither the process environment nor the
// system store is read, and no cache is put in front. The shared pointer built below shares
// ownership with an empty one, so it points at `store` but never deletes it.
void register_ai_commands(CommandRegistry& registry, CredentialStore& store,
                          ProviderOrigins origins) {
  // Not owned: the caller keeps the store alive as long as the registry.
  add_commands(registry, std::shared_ptr<CredentialStore>(std::shared_ptr<void>(), &store),
               std::move(origins));
}

}  // namespace lumora::ai_proxy
