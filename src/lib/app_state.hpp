// The host's record for the whole run and how it is read from the environment.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/http_client.hpp"

namespace lumora {

// The host's record for the whole run; read-only once the setup hook has built it.
struct AppState {
  std::string provider;
  std::string model;
  std::optional<std::string> api_key;
  std::shared_ptr<HttpClient> http_client;
};

struct AiSettings {
  std::string provider;
  std::string model;
  std::optional<std::string> api_key;
};

// Reads a variable; nullopt when it is unset. Injected so tests need not touch the process
// environment.
using EnvReader = std::function<std::optional<std::string>(const char* name)>;

std::optional<std::string> read_process_env(const char* name);

// AI_PROVIDER / AI_MODEL / AI_API_KEY: unset or not UTF-8 means absent; an empty key is absent too.
AiSettings read_ai_settings(const EnvReader& env);

inline constexpr std::chrono::seconds kAiRequestTimeout{120};

// Fails with "创建 HTTP 客户端失败: …" when the shared client cannot be built.
Result<std::shared_ptr<const AppState>> build_app_state(const EnvReader& env);

}  // namespace lumora
