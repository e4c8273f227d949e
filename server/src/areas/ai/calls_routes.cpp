// The platform chat, image and visual-review calls, forwarded to the customer's providers.
#include <httplib.h>
#include <sodium.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "areas/ai/routes.hpp"
#include "areas/ai_common/provider_http.hpp"
#include "areas/ai_common/provider_keys.hpp"
#include "areas/ai_common/store.hpp"
#include "areas/media/uploads.hpp"
#include "areas/providers/route.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::ai {
namespace {

using ai::Provider;
using ai::ProviderKey;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Time budgets stay under the web client's own limits (chat 30 s, image and review 300 s)
// so that its request does not give up before our answer.
constexpr seconds kChatBudget{27};
// Each budget covers all the tries of one request together, not each try: if the first image
// provider fails after 200 s, the next one gets at most 85 s.
constexpr seconds kMediaBudget{285};

constexpr const char* kNoKey = "尚未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加";

// `provider` decides which keys fit the offer and which native path is used, `model` goes into the
// request and the usage record, and `display` is only for showing to people.
struct ModelOffer {
  Provider provider;
  std::string model;
  std::string display;
};

// Each provider's model for each kind of call, in the order of `Provider`.
struct ProviderModels {
  const char* model;
  const char* display;
};
// `model_for` picks one of these three through a member pointer, so a further kind of call needs a
// field here and a value in every row of `kModels`.
struct ModelsOf {
  ProviderModels chat, image, vision;
};
// `model_for` indexes the rows with the enum's numeric value and checks no bounds, so a new
// provider needs its row at the matching position. The last row names the same model for chat and
// vision on purpose of the lookup: each kind must have an entry.
constexpr ModelsOf kModels[] = {
    {{"deepseek-v4-pro-202606", "DeepSeek V4 Pro"},
     {"hy-image-v3.0", "混元 Image 3.0"},
     {"hy-vision-2.0-instruct", "混元 Vision 2.0"}},
    {{"qwen3.7-plus", "Qwen 3.7 Plus"},
     {"qwen-image-max", "千问图像 Max"},
     {"qwen-vl-max", "千问视觉 Max"}},
    {{"doubao-seed-2-1-pro-260628", "Doubao Seed 2.1 Pro"},
     {"doubao-seedream-5-0-pro-260628", "Doubao Seedream 5.0 Pro"},
     {"doubao-seed-2-1-pro-260628", "Doubao Seed 2.1 Pro"}},
};

ModelOffer model_for(Provider provider, ProviderModels ModelsOf::*kind) {
  const ProviderModels& m = kModels[static_cast<std::size_t>(provider)].*kind;
  return {provider, m.model, m.display};
}

// These three have the shape `plan` and `registry_attempts` take as a parameter, so a route
// chooses its kind of model by passing one of them.
ModelOffer default_chat_model(Provider provider) { return model_for(provider, &ModelsOf::chat); }
ModelOffer image_model(Provider provider) { return model_for(provider, &ModelsOf::image); }
ModelOffer vision_model(Provider provider) { return model_for(provider, &ModelsOf::vision); }

// The chat page's model choices and where each is served.
std::optional<std::vector<ModelOffer>> chat_offers(const std::string& model_key) {
  // An empty list and no list mean different things: empty is a valid choice without a preference,
  // which leaves the order to the customer's keys, while `nullopt` is an unknown key that `chat`
  // refuses.
  if (model_key == "auto") return std::vector<ModelOffer>{};
  if (model_key == "deepseek_r1") {
    // The order is the order of trying. A customer with only a Volcano key gets the second offer,
    // and one with neither key still gets an answer from another provider's default model through
    // `plan`.
    return std::vector<ModelOffer>{{Provider::Tencent, "deepseek-v4-pro-202606", "DeepSeek V4 Pro"},
                                   {Provider::Volcano, "deepseek-v4-260628", "DeepSeek V4 (方舟)"}};
  }
  if (model_key == "kimi_k2") {
    return std::vector<ModelOffer>{{Provider::Tencent, "kimi-k3", "Kimi K3"},
                                   {Provider::Volcano, "kimi-k2-7", "Kimi K2.7 (方舟)"}};
  }
  if (model_key == "qwen_plus") {
    return std::vector<ModelOffer>{{Provider::Alibaba, "qwen3.7-plus", "Qwen 3.7 Plus"}};
  }
  if (model_key == "qwen_turbo") {
    return std::vector<ModelOffer>{{Provider::Alibaba, "qwen-turbo", "通义千问 Turbo"}};
  }
  if (model_key == "hunyuan_instruct") {
    return std::vector<ModelOffer>{{Provider::Tencent, "hunyuan-turbos-latest", "腾讯混元"}};
  }
  return std::nullopt;
}

// One provider tried with one key: a customer's own key (at the configured origin), or a
// provider of the administrators' registry (`registry` set).
struct Attempt {
  ModelOffer offer;
  std::string api_key;
  // Stays 0 for a registry provider, which tells `forward` that there is no customer key whose use
  // should be noted.
  std::int64_t key_id = 0;
  std::optional<providers::Registered> registry;

  // The OpenAI-compatible base address of a registry provider; empty: `offer.provider`'s own.
  const std::string& base_url() const {
    // The function returns a reference, so the empty case needs a string that outlives the call; a
    // temporary would dangle.
    static const std::string kNone;
    return registry ? registry->base_url : kNone;
  }
  // For a registry provider the registered type is reported, because `offer.provider` may be a
  // mere filler there.
  std::string provider_code() const {
    return registry ? registry->type : std::string(ai::provider_id(offer.provider));
  }
  std::string label() const {
    return registry ? registry->name : std::string(ai::provider_label(offer.provider));
  }
};

// Leaving `registry` unset makes `base_url` empty, and that is what sends the request to the
// provider's configured origin in `post_to`.
Attempt own_key_attempt(const ProviderKey& key, ModelOffer offer) {
  return Attempt{std::move(offer), key.api_key, key.id, std::nullopt};
}

// The registry's providers in their order, each with its model. With `prefer_native_model`
// (picture review needs a vision model) a native provider takes its own model for the call.
std::vector<Attempt> registry_attempts(const std::vector<providers::Registered>& registry,
                                       const std::function<ModelOffer(Provider)>& native_model,
                                       bool prefer_native_model) {
  std::vector<Attempt> attempts;
  for (const auto& r : registry) {
    // An entry without a native provider still needs some enum value, so Tencent stands in. The
    // entry's own base address, type and name decide where the call goes and what is reported. The
    // registry has no separate display name for a model, so its id serves for both.
    ModelOffer offer{r.native.value_or(Provider::Tencent), r.model, r.model};
    if (r.native && prefer_native_model) offer = native_model(*r.native);
    // The entry is copied into the attempt, since the route it comes from is local to
    // `attempts_for` and is gone when the attempts are used.
    attempts.push_back(Attempt{std::move(offer), r.api_key, 0, r});
  }
  return attempts;
}

// Each key once: the wanted offers with their keys first, then every other key with
// its provider's model from `fallback_model`.
std::vector<Attempt> plan(const std::vector<ProviderKey>& keys,
                          const std::vector<ModelOffer>& wanted,
                          const std::function<ModelOffer(Provider)>& fallback_model) {
  std::vector<Attempt> attempts;
  // Example: keys 1 (Alibaba) and 2 (Volcano) with the offers of `deepseek_r1` give key 2 with
  // `deepseek-v4-260628` first, then key 1 with Alibaba's fallback model. The Tencent offer finds
  // no key and adds nothing.
  std::set<std::int64_t> used;
  for (const auto& offer : wanted) {
    for (const auto& key : keys) {
      // The provider must be compared first: `insert` marks the key as used, and doing so for a
      // key that does not match would drop it from the plan. When two offers name the same
      // provider, the first one takes all its keys.
      if (key.provider == offer.provider && used.insert(key.id).second) {
        attempts.push_back(own_key_attempt(key, offer));
      }
    }
  }
  for (const auto& key : keys) {
    if (used.insert(key.id).second) {
      attempts.push_back(own_key_attempt(key, fallback_model(key.provider)));
    }
  }
  return attempts;
}

// Called for failed tries as well, with a null `reply` when the call itself gave none. A failure
// to write the record is only logged, so the customer still gets the answer.
void note_usage(Ctx& ctx, const Attempt& attempt, std::string_view feature, const json& reply,
                bool success, std::int64_t latency_ms) {
  TokenCounts tokens = ai::token_counts(reply);
  UsageRecord record{ctx.me().id,   attempt.offer.provider, attempt.offer.model, feature,
                     tokens.prompt, tokens.completion,      tokens.total,        success};
  record.latency_ms = latency_ms;
  record.cost = ai::usage_cost(ctx.app.settings, attempt.offer.model, tokens.prompt,
                               tokens.completion, success);
  // `offer.provider` alone cannot tell registry entries apart, so the record also carries the
  // entry's id, type and name.
  if (attempt.registry) {
    record.registry_id = attempt.registry->id;
    record.registry_type = attempt.registry->type;
    record.registry_name = attempt.registry->name;
  }
  if (auto ok = ai::record_usage(ctx.db(), record, ctx.now()); !ok) {
    spdlog::warn("token usage not recorded: {}", ok.error());
  }
}

struct Served {
  json value;
  // Points into the vector given to `forward`, so that vector must outlive this result; the routes
  // keep it in a local until they have built the answer.
  const Attempt* attempt = nullptr;
  bool fallback = false;
};

// Tries the attempts in order until one gives a usable answer. `call` returns the
// provider's JSON answer (an error for transport or HTTP failures); `extract` turns it
// into what the route answers, or an error when it holds nothing usable. Every try is
// recorded in the token usage.
Result<Served> forward(Ctx& ctx, const std::vector<Attempt>& attempts, std::string_view feature,
                       seconds budget,
                       const std::function<Result<json>(const Attempt&, seconds)>& call,
                       const std::function<Result<json>(const json&)>& extract) {
  // The steady clock keeps the deadline right when the system time is changed during a call.
  auto deadline = Clock::now() + budget;
  std::string last_error;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    // The cast drops fractions: 2.9 s left counts as 2 and allows one more try, 1.9 s counts as 1
    // and ends the loop. What is left becomes the limit of the next call.
    auto left = std::chrono::duration_cast<seconds>(deadline - Clock::now());
    if (left < seconds(2)) break;
    const Attempt& attempt = attempts[i];
    auto started = Clock::now();
    auto reply = call(attempt, left);
    // Measured before `extract` runs, so the time spent decoding and storing inline pictures does
    // not count as the provider's latency.
    auto latency =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    // A failed call and an answer without usable content end up as the same kind of error here, so
    // both are recorded as failures and both lead to the next attempt.
    Result<json> value = reply ? extract(*reply) : Result<json>(fail(reply.error()));
    note_usage(ctx, attempt, feature, reply ? *reply : json(), value.has_value(), latency);
    if (attempt.key_id) ai::note_key_use(ctx.db(), attempt.key_id, value.has_value(), ctx.now());
    // The fallback flag means that an earlier try failed, not that the provider changed: a second
    // key of the same provider sets it, while a first try at a provider other than the wanted one
    // does not.
    if (value) return Served{std::move(*value), &attempt, i > 0};
    last_error = value.error();
    spdlog::warn("{} via {} failed: {}", feature, attempt.provider_code(), last_error);
  }
  // Reached without an error text when time ran out before a try was made. If an earlier try
  // failed and the time then ran out, that try's error is reported instead.
  if (last_error.empty()) last_error = "请求超时";
  return fail("AI 服务调用失败：" + last_error);
}

// A JSON request to the attempt's provider; HTTP failures become errors. `native_path` is
// the path at a configured origin, `compatible_path` the one under a registry base address.
Result<json> post_to(Ctx& ctx, const Attempt& attempt, std::string_view native_path,
                     std::string_view compatible_path, const json& body, seconds limit) {
  // The base address alone decides the way: empty goes to the provider's configured origin with
  // its native path, anything else to the registry address with the OpenAI-compatible path.
  auto reply = attempt.base_url().empty()
                   ? ai::provider_request(ctx.app.settings, attempt.offer.provider, native_path,
                                          attempt.api_key, body, limit)
                   : ai::request_at(ctx.app.settings, attempt.base_url(), compatible_path,
                                    attempt.label(), attempt.api_key, body, limit);
  if (!reply) return fail(reply.error());
  if (!reply->ok()) return fail(ai::reply_failure(attempt.label(), *reply));
  // The extractors look fields up by name, so an array or a bare value is turned into an error
  // here and the next attempt gets its turn.
  if (!reply->json.is_object()) return fail(attempt.label() + " 返回的不是 JSON");
  return reply->json;
}

// The attempts of a call: the customer's own keys as `plan` orders them, else the registry's
// providers; empty when neither has one.
ApiResult<std::vector<Attempt>> attempts_for(Ctx& ctx, providers::Call call,
                                             const std::vector<ModelOffer>& wanted,
                                             const std::function<ModelOffer(Provider)>& model,
                                             bool prefer_native_model) {
  auto route = providers::platform_route(ctx.app.settings, ctx.db(), ctx.me().id, call);
  if (!route) return server_error(route.error());
  // Own keys shut the registry out completely: when all of them fail, the request fails and no
  // registry provider is tried.
  if (!route->own_keys.empty()) return plan(route->own_keys, wanted, model);
  // `wanted` plays no part here, so a chat model chosen on the page has no effect when the
  // registry serves the call; each entry uses its registered model.
  return registry_attempts(route->registry, model, prefer_native_model);
}

// Reads only the first choice. Its content may be a plain string or a list of parts, whose texts
// are joined without a separator: "你" and "好" become "你好".
Result<json> chat_text(const json& reply) {
  const json* content = nullptr;
  if (reply.contains("choices") && reply["choices"].is_array() && !reply["choices"].empty()) {
    const json& first = reply["choices"][0];
    if (first.is_object() && first.contains("message") && first["message"].is_object() &&
        first["message"].contains("content")) {
      content = &first["message"]["content"];
    }
  }
  std::string text;
  if (content && content->is_string()) {
    text = content->get<std::string>();
  } else if (content && content->is_array()) {
    for (const auto& part : *content) {
      if (part.is_object() && part.contains("text") && part["text"].is_string()) {
        text += part["text"].get<std::string>();
      }
    }
  }
  // Blank text counts as a failure so that `forward` moves on to the next attempt. Text with any
  // content is returned untrimmed.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return fail("模型未返回内容");
  return json(text);
}

// Counted in characters by `char_count` and applied to each message by itself, not to the
// conversation: two messages of 90000 characters pass.
constexpr std::size_t kMessageMaxChars = 100000;

// Everything in the request is checked before the keys are looked up and a provider is called, so
// a refused request uses no tokens.
Reply chat(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  std::string model_key = fields.optional_text("modelKey", "modelKey", line(100)).value_or("auto");
  auto prefer = fields.optional_text("preferProvider", "preferProvider", line(50));
  if (fields.failed()) return fields.refusal();
  if (!body->contains("messages") || !(*body)["messages"].is_array() ||
      (*body)["messages"].empty()) {
    return refuse(400, "messages 不能为空");
  }
  // The list is rebuilt with only `role` and `content`, so other fields a client adds to a message
  // do not reach the provider.
  json messages = json::array();
  for (const auto& message : (*body)["messages"]) {
    if (!message.is_object() || !message.contains("role") || !message["role"].is_string() ||
        !message.contains("content") ||
        !(message["content"].is_string() || message["content"].is_array())) {
      return refuse(400, "messages 中的每条消息需要 role 和 content");
    }
    std::string role = message["role"].get<std::string>();
    if (role != "system" && role != "user" && role != "assistant") {
      // A role over 20 characters is replaced by an ellipsis, so the refusal does not echo long
      // input.
      return refuse(400, "不支持的消息角色: " + (char_count(role) > 20 ? std::string("…") : role));
    }
    // A message is read whole by the provider: a bound the pages never reach.
    std::size_t chars = 0;
    if (message["content"].is_string()) {
      chars = char_count(message["content"].get_ref<const std::string&>());
    } else {
      // Only text parts count towards the bound; a picture part adds nothing.
      for (const auto& part : message["content"]) {
        if (part.is_object() && part.contains("text") && part["text"].is_string()) {
          chars += char_count(part["text"].get_ref<const std::string&>());
        }
      }
    }
    if (chars > kMessageMaxChars) {
      return refuse(400,
                    "消息内容（content）不能超过" + std::to_string(kMessageMaxChars) + "个字符");
    }
    messages.push_back({{"role", role}, {"content", message["content"]}});
  }
  auto offers = chat_offers(model_key);
  if (!offers) return refuse(400, "不支持的模型: " + model_key);
  // The preferred provider matters only with `auto`, because a named model already brings its
  // offers. An unknown provider name is ignored rather than refused. The preference only moves
  // that provider's keys to the front; the others still follow.
  if (offers->empty() && prefer) {
    if (auto provider = ai::parse_provider(*prefer))
      offers->push_back(default_chat_model(*provider));
  }
  LUMORA_TRY(attempts,
             attempts_for(ctx, providers::Call::Chat, *offers, default_chat_model, false));
  if (attempts->empty()) return refuse(400, kNoKey);
  auto served = forward(
      ctx, *attempts, "chat", kChatBudget,
      [&](const Attempt& attempt, seconds limit) {
        // Built anew for each attempt, because the model changes with the provider while the
        // messages stay the same.
        json request = {{"model", attempt.offer.model}, {"messages", messages}, {"stream", false}};
        return post_to(ctx, attempt, ai::chat_path(attempt.offer.provider), "/chat/completions",
                       request, limit);
      },
      chat_text);
  if (!served) return refuse(502, served.error());
  const Attempt& used = *served->attempt;
  // Reports the model and provider that answered, which may differ from those asked for.
  return answer({{"message", served->value},
                 {"modelName", used.offer.display},
                 {"model", used.offer.model},
                 {"provider", used.provider_code()},
                 {"providerName", used.label()},
                 {"isFallback", served->fallback}});
}

// Image answers: OpenAI style `data[].url` / `b64_json`, or DashScope's
// `output.choices[].message.content[].image`. Inline pictures become uploads of the caller.
Result<json> image_urls(Ctx& ctx, const json& reply) {
  json urls = json::array();
  auto add_b64 = [&](const std::string& encoded) -> Result<void> {
    // Four base64 characters hold at most three bytes, so a buffer as long as the encoded text is
    // always large enough; it is cut to the decoded length afterwards.
    std::string bytes(encoded.size(), '\0');
    std::size_t length = 0;
    // Line breaks inside the data are skipped. With no end pointer given, libsodium reports an
    // error unless the whole text was consumed, so trailing rubbish is refused.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                          encoded.data(), encoded.size(), "\r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
      return fail("图片数据无效");
    }
    bytes.resize(length);
    // The type is judged from the decoded bytes, not from anything the provider says, and also
    // supplies the file extension.
    auto kind = uploads::sniff_media(bytes);
    if (!kind || std::string_view(kind->mime_type).substr(0, 6) != "image/") {
      return fail("图片数据无效");
    }
    auto stored = uploads::store_bytes(ctx.app.settings, ctx.db(), ctx.me().id, bytes, *kind,
                                       "generated." + std::string(kind->extension), ctx.now());
    if (!stored) return fail(stored.error());
    urls.push_back(stored->url);
    return {};
  };
  if (reply.contains("data") && reply["data"].is_array()) {
    for (const auto& item : reply["data"]) {
      if (!item.is_object()) continue;
      if (item.contains("url") && item["url"].is_string()) {
        urls.push_back(item["url"]);
      } else if (item.contains("b64_json") && item["b64_json"].is_string()) {
        // One unusable inline picture fails the whole answer, and `forward` then tries the next
        // attempt.
        if (auto ok = add_b64(item["b64_json"].get<std::string>()); !ok) return fail(ok.error());
      }
    }
  }
  if (reply.contains("output") && reply["output"].is_object() &&
      reply["output"].contains("choices") && reply["output"]["choices"].is_array()) {
    for (const auto& choice : reply["output"]["choices"]) {
      if (!choice.is_object() || !choice.contains("message") || !choice["message"].is_object())
        continue;
      // `value` returns a copy or the empty default; binding it to a const reference keeps it
      // alive for the loop below.
      const json& content = choice["message"].value("content", json::array());
      if (!content.is_array()) continue;
      for (const auto& part : content) {
        if (part.is_object() && part.contains("image") && part["image"].is_string()) {
          urls.push_back(part["image"]);
        }
      }
    }
  }
  // Without this error an answer holding no picture would count as a success and end the tries.
  if (urls.empty()) return fail("服务商未返回图片");
  return urls;
}

// Accepts digits on both sides of one `x` or `*`, at most 11 characters in all: "10240x10240" just
// fits, while "x1024", "1024x" and "10x20x30" are refused, the last because its second separator
// is not a digit.
bool valid_size(const std::string& size) {
  auto x = size.find_first_of("x*");
  if (x == std::string::npos || x == 0 || x + 1 >= size.size() || size.size() > 11) return false;
  for (std::size_t i = 0; i < size.size(); ++i) {
    if (i != x && (size[i] < '0' || size[i] > '9')) return false;
  }
  return true;
}

Reply image(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  std::string prompt = trimmed(fields.text("prompt", "prompt", lines(4000)));
  std::string size = fields.optional_text("size", "size", line(20)).value_or("1024x1024");
  std::int64_t n = fields.optional_integer("n", "n").value_or(1);
  if (fields.failed()) return fields.refusal();
  // Checked after trimming, so a description of nothing but blanks is refused too.
  if (prompt.empty()) return refuse(400, "图片描述不能为空");
  if (!valid_size(size)) return refuse(400, "图片尺寸无效: " + size);
  if (n < 1 || n > 4) return refuse(400, "图片数量需在 1 到 4 之间");
  LUMORA_TRY(attempts, attempts_for(ctx, providers::Call::Image, {}, image_model, false));
  if (attempts->empty()) return refuse(400, kNoKey);
  // Two spellings of the same size: DashScope's own interface takes "1024*1024", the OpenAI-style
  // one "1024x1024". The caller may send either.
  std::string star = size;
  std::string cross = size;
  std::replace(star.begin(), star.end(), 'x', '*');
  std::replace(cross.begin(), cross.end(), '*', 'x');
  auto served = forward(
      ctx, *attempts, "image", kMediaBudget,
      [&](const Attempt& attempt, seconds limit) {
        json request;
        // The DashScope form is only for Alibaba at its configured origin. An Alibaba entry with a
        // registry base address is called on the compatible path and needs the OpenAI-style body.
        if (attempt.base_url().empty() && attempt.offer.provider == Provider::Alibaba) {
          request = {
              {"model", attempt.offer.model},
              {"input",
               {{"messages", json::array({{{"role", "user"},
                                           {"content", json::array({{{"text", prompt}}})}}})}}},
              {"parameters", {{"size", star}, {"n", n}, {"watermark", false}}}};
        } else {
          // Links are asked for, yet `image_urls` also accepts inline data from a provider that
          // sends it anyway.
          request = {{"model", attempt.offer.model}, {"prompt", prompt},  {"size", cross}, {"n", n},
                     {"response_format", "url"},     {"watermark", false}};
        }
        return post_to(ctx, attempt, ai::image_path(attempt.offer.provider), "/images/generations",
                       request, limit);
      },
      [&](const json& reply) { return image_urls(ctx, reply); });
  if (!served) return refuse(502, served.error());
  const Attempt& used = *served->attempt;
  json urls = served->value;
  return answer({{"urls", urls},
                 {"imageUrl", urls.empty() ? json("") : urls[0]},
                 {"provider", used.provider_code()},
                 {"model", used.offer.model},
                 {"isFallback", served->fallback}});
}

// The numbering asked for here matches the caller's pictures only because `vision_review` appends
// them in the order received.
constexpr const char* kReviewPrompt =
    "你是内容安全审核员。请逐张检查以下图片是否含有违法违规、色情低俗、暴力血腥、政治敏感、"
    "虚假宣传或侵权内容，并检查画面是否有明显的AI畸形（手指、五官、文字错乱）。"
    "按“图片N：结论 + 简要说明”逐张列出，最后单独一行写“汇总判定：通过”、"
    "“汇总判定：需整改”或“汇总判定：存在违规”。";

// Pictures the provider can fetch or read inline. The caller's own uploads are sent
// inline, since a provider cannot reach this server.
Result<json> review_image_part(Ctx& ctx, const std::string& address) {
  if (address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0) {
    // An address containing "/uploads/" may belong to this server, so it goes to the lookup below
    // instead of straight to the provider. Relative addresses end up there as well.
    if (address.find("/uploads/") == std::string::npos) {
      return json{{"type", "image_url"}, {"image_url", {{"url", address}}}};
    }
  } else if (address.rfind("data:image/", 0) == 0) {
    return json{{"type", "image_url"}, {"image_url", {{"url", address}}}};
  }
  auto upload = uploads::owned_upload(ctx.app.settings, ctx.db(), ctx.me().id, address);
  if (!upload) return fail(upload.error());
  if (!*upload) {
    // Some other server's /uploads/ path: hand it over as it came.
    if (address.rfind("http", 0) == 0) {
      return json{{"type", "image_url"}, {"image_url", {{"url", address}}}};
    }
    return fail("图片地址无效或无权访问: " + address.substr(0, 200));
  }
  // Exactly 10485760 bytes still pass. Base64 adds a third, so such a picture takes about 14
  // million characters in the request.
  if ((*upload)->mime_type.rfind("image/", 0) != 0 || (*upload)->size > 10 * 1024 * 1024) {
    return fail("仅支持 10MB 以内的图片: " + address.substr(0, 200));
  }
  std::ifstream in((*upload)->path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string raw = bytes.str();
  std::string encoded(sodium_base64_encoded_len(raw.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The length libsodium gives includes the closing NUL, which must not end up in the data
  // address: 3 bytes ask for 5 characters, of which 4 are kept.
  encoded.resize(std::strlen(encoded.c_str()));
  return json{{"type", "image_url"},
              {"image_url", {{"url", "data:" + (*upload)->mime_type + ";base64," + encoded}}}};
}

Reply vision_review(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  if (!body->contains("images") || !(*body)["images"].is_array() || (*body)["images"].empty()) {
    return refuse(400, "images 不能为空");
  }
  const json& images = (*body)["images"];
  if (images.size() > 6) return refuse(400, "一次最多复核 6 张图片");
  json content = json::array({{{"type", "text"}, {"text", kReviewPrompt}}});
  for (const auto& image : images) {
    if (!image.is_string() || image.get<std::string>().empty()) {
      return refuse(400, "images 中的每一项需要是图片地址");
    }
    // One picture that cannot be used refuses the whole request before any provider is called, so
    // a report covers either all the pictures or none.
    LUMORA_TRY(part, bad_request(review_image_part(ctx, image.get<std::string>())));
    content.push_back(std::move(*part));
  }
  // Picture review travels over the chat interface, hence the chat route with vision models. The
  // last argument makes native registry providers swap their registered model for their vision
  // model; other entries keep theirs.
  LUMORA_TRY(attempts, attempts_for(ctx, providers::Call::Chat, {}, vision_model, true));
  if (attempts->empty()) return refuse(400, kNoKey);
  json messages = json::array({{{"role", "user"}, {"content", content}}});
  auto served = forward(
      ctx, *attempts, "vision_review", kMediaBudget,
      [&](const Attempt& attempt, seconds limit) {
        // The low temperature keeps the wording and verdict steadier from one run to the next.
        json request = {{"model", attempt.offer.model},
                        {"messages", messages},
                        {"temperature", 0.1},
                        {"stream", false}};
        return post_to(ctx, attempt, ai::chat_path(attempt.offer.provider), "/chat/completions",
                       request, limit);
      },
      chat_text);
  if (!served) return refuse(502, served.error());
  const Attempt& used = *served->attempt;
  // The report is the model's free text and its verdict line is not parsed here. `reviewed` is the
  // number of pictures sent, not a count taken from the report.
  return answer({{"report", served->value},
                 {"reviewed", images.size()},
                 {"provider", used.provider_code()},
                 {"model", used.offer.model},
                 {"isFallback", served->fallback}});
}

}  // namespace

// The handlers rely on `ctx.me()` for keys, usage records and uploads, so each route must require
// a signed-in account.
void register_call_routes(Router& router, App&) {
  router.post("/api/ai-chat/chat", Access::signed_in(), chat);
  router.post("/api/ai-chat/image", Access::signed_in(), image);
  router.post("/api/ai-chat/vision-review", Access::signed_in(), vision_review);
}

}  // namespace lumora::platform::ai
