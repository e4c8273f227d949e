// The provider categories and type codes with their default chat models.
#include "areas/providers/catalog.hpp"

#include <array>

namespace lumora::platform::providers {
namespace {

// Aggregators serve many models behind one OpenAI-compatible address.
constexpr std::array<Category, 7> kCategories{{
    {"llm", "大语言模型"},
    {"image", "图像生成"},
    {"video", "视频生成"},
    {"speech", "语音合成"},
    {"digital_human", "数字人"},
    {"aggregator", "聚合平台"},
    {"other", "其他"},
}};

// The codes are stored in provider records and matched exactly, so renaming one orphans the
// records that hold it. Each third member has to be a key of `kCategories`: `read_input` copies it
// into a record without checking it again, and `platform_route` chooses candidates by it.
constexpr ProviderType kTypes[] = {
    {"tokenhub", "腾讯云 TokenHub", "aggregator"},
    {"dashscope", "阿里云百炼（DashScope）", "aggregator"},
    {"siliconflow", "SiliconFlow", "aggregator"},
    {"oneapi", "OneAPI", "aggregator"},
    {"newapi", "NewAPI", "aggregator"},
    {"openrouter", "OpenRouter", "aggregator"},
    {"openai", "OpenAI（GPT-4/GPT-4o）", "llm"},
    {"anthropic", "Anthropic（Claude）", "llm"},
    {"deepseek", "深度求索（DeepSeek）", "llm"},
    {"zhipu", "智谱 AI（GLM-4）", "llm"},
    {"moonshot", "月之暗面（Kimi）", "llm"},
    {"qwen", "阿里通义千问", "llm"},
    {"doubao", "字节豆包", "llm"},
    {"wenxin", "百度文心一言", "llm"},
    {"hunyuan", "腾讯混元", "llm"},
    {"spark", "科大讯飞星火", "llm"},
    {"baichuan", "百川智能", "llm"},
    {"minimax", "MiniMax（abab）", "llm"},
    {"stepfun", "阶跃星辰", "llm"},
    {"yi", "零一万物（Yi）", "llm"},
    {"sensetime", "商汤日日新", "llm"},
    {"openai-dalle", "OpenAI DALL-E", "image"},
    {"cogview", "智谱 CogView", "image"},
    {"tongyi-wanxiang", "通义万相", "image"},
    {"doubao-image", "豆包图像", "image"},
    {"jimeng", "字节即梦 AI", "image"},
    {"midjourney", "Midjourney", "image"},
    {"stable-diffusion", "Stable Diffusion", "image"},
    {"flux", "Black Forest Labs Flux", "image"},
    {"kling", "可灵 AI（Kling）", "video"},
    {"sora", "OpenAI Sora", "video"},
    {"cogvideox", "智谱 CogVideoX", "video"},
    {"doubao-video", "豆包视频", "video"},
    {"tongyi-wanxiang-video", "通义万相视频", "video"},
    {"jimeng-video", "即梦视频", "video"},
    {"runway", "Runway Gen-3", "video"},
    {"pika", "Pika Labs", "video"},
    {"luma", "Luma Dream Machine", "video"},
    {"vidu", "生数科技 Vidu", "video"},
    {"elevenlabs", "ElevenLabs", "speech"},
    {"azure-speech", "Azure 语音", "speech"},
    {"aliyun-tts", "阿里云语音", "speech"},
    {"volcengine-tts", "火山引擎语音", "speech"},
    {"tencent-tts", "腾讯云语音", "speech"},
    {"doubao-tts", "豆包语音", "speech"},
    {"minimax-tts", "MiniMax TTS", "speech"},
    {"tencent-zhiying", "腾讯智影数字人", "digital_human"},
    {"aliyun-digital-human", "阿里云数字人", "digital_human"},
    {"baidu-digital-human", "百度数字人", "digital_human"},
    {"heygen", "HeyGen", "digital_human"},
    {"synthesia", "Synthesia", "digital_human"},
    {"doubao-digital-human", "豆包数字人", "digital_human"},
    {"custom", "自定义", "other"},
};

// Pairs a type code with the model used when a provider record leaves its model empty. Both are
// views of string literals, so results of `lookup` stay valid for the whole run.
struct ModelDefault {
  std::string_view type;
  std::string_view model;
};

// Chat models of the common OpenAI-compatible services (native types take the server's own).
constexpr ModelDefault kChatModels[] = {
    {"openai", "gpt-4o-mini"},
    {"deepseek", "deepseek-chat"},
    {"zhipu", "glm-4-flash"},
    {"moonshot", "moonshot-v1-8k"},
    {"anthropic", "claude-3-5-haiku-latest"},
    {"siliconflow", "deepseek-ai/DeepSeek-V3"},
    {"openrouter", "openai/gpt-4o-mini"},
    {"oneapi", "gpt-4o-mini"},
    {"newapi", "gpt-4o-mini"},
    {"minimax", "abab6.5s-chat"},
    {"stepfun", "step-1-8k"},
    {"yi", "yi-lightning"},
    {"baichuan", "Baichuan4"},
    {"tokenhub", "deepseek-v4-pro-202606"},
    {"dashscope", "qwen3.7-plus"},
    {"qwen", "qwen3.7-plus"},
    {"doubao", "doubao-seed-2-1-pro-260628"},
    {"hunyuan", "hunyuan-turbos-latest"},
};

// Kept apart from the chat models because the call decides which table is asked. An image type
// without a row here, such as "flux", can serve platform image calls only when its record names a
// model.
constexpr ModelDefault kImageModels[] = {
    {"openai-dalle", "dall-e-3"},
    {"cogview", "cogview-4"},
    {"tongyi-wanxiang", "qwen-image-max"},
    {"doubao-image", "doubao-seedream-5-0-pro-260628"},
};

// Returns the first exact match, or an empty view when the type has no row. Callers test for
// empty, so a row with an empty model would act like a missing one. The scan is linear, which is
// enough for tables of this size.
std::string_view lookup(std::span<const ModelDefault> table, std::string_view type) {
  for (const auto& entry : table) {
    if (entry.type == type) return entry.model;
  }
  return {};
}

}  // namespace

// Both spans look into constant tables with static lifetime, so callers may keep them, and their
// order is the order in which the administrators' lists are sent.
std::span<const Category> categories() { return kCategories; }
std::span<const ProviderType> types() { return kTypes; }

// Returns a pointer into the constant table, which the caller must not free, or null for an
// unknown code. The comparison is exact and case-sensitive: "qwen" is found, "Qwen" is not.
// `read_input` relies on null to refuse a type.
const ProviderType* find_type(std::string_view code) {
  for (const auto& type : kTypes) {
    if (type.code == code) return &type;
  }
  return nullptr;
}

// Works like `find_type`, on the category keys: the key "llm" is found, its display name is not.
const Category* find_category(std::string_view key) {
  for (const auto& category : kCategories) {
    if (category.key == key) return &category;
  }
  return nullptr;
}

// Several codes can share one API: "dashscope", "qwen" and "tongyi-wanxiang" all give Alibaba. For
// a code such as "openai" the result is empty, and `platform_route` then skips the provider unless
// its record has a base address. A code added here should also get a default model, or records
// without a model are skipped all the same.
std::optional<ai::Provider> native_provider(std::string_view type) {
  if (type == "tokenhub" || type == "hunyuan") return ai::Provider::Tencent;
  if (type == "dashscope" || type == "qwen" || type == "tongyi-wanxiang") {
    return ai::Provider::Alibaba;
  }
  if (type == "doubao" || type == "doubao-image") return ai::Provider::Volcano;
  return std::nullopt;
}

// Looks only at chat models, so an image type such as "cogview" gives an empty result here
// although it has an image default. Each type that `native_provider` accepts has a row in at least
// one of the two tables.
std::string_view default_chat_model(std::string_view type) { return lookup(kChatModels, type); }
std::string_view default_image_model(std::string_view type) { return lookup(kImageModels, type); }

}  // namespace lumora::platform::providers
