// Building the run's AppState from the environment and the build settings.
#include "lib/app_state.hpp"

#include <cstdlib>

#include "lib/utf8.hpp"

namespace lumora {

std::optional<std::string> read_process_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  // Copies the text, since later changes to the environment can invalidate the pointer from
  // getenv.
  return std::string(value);
}

AiSettings read_ai_settings(const EnvReader& env) {
  auto text = [&](const char* name) -> std::optional<std::string> {
    auto value = env(name);
    if (value && !is_valid_utf8(*value)) return std::nullopt;
    return value;
  };
  AiSettings settings;
  // The defaults replace only an absent value; a variable set to empty text stays empty, unlike
  // the key below.
  settings.provider = text("AI_PROVIDER").value_or("aliyun");
  settings.model = text("AI_MODEL").value_or("qwen-plus");
  if (auto key = text("AI_API_KEY"); key && !key->empty()) settings.api_key = std::move(key);
  return settings;
}

Result<std::shared_ptr<const AppState>> build_app_state(const EnvReader& env) {
  auto settings = read_ai_settings(env);
  auto client = HttpClient::create({.total_timeout = kAiRequestTimeout});
  if (!client) return fail("创建 HTTP 客户端失败: " + client.error());
  return std::make_shared<const AppState>(AppState{
      .provider = std::move(settings.provider),
      .model = std::move(settings.model),
      .api_key = std::move(settings.api_key),
      .http_client = std::move(*client),
  });
}

}  // namespace lumora
