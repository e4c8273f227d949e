// A chat request to a provider and the response both AI commands answer with.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/http_client.hpp"
#include "lib/result.hpp"

namespace lumora::ai_proxy {

inline constexpr std::string_view kEmptyReplyError = "AI 未返回有效内容，请稍后重试";

struct ChatMessage {
  std::string role;
  std::string content;
};

// The result of both AI commands; every member is a string or null.
struct AiResponse {
  std::optional<std::string> script;
  std::optional<std::string> content;
  std::optional<std::string> text;
  std::optional<std::string> model;
  std::optional<std::string> provider;
  std::optional<std::string> error;
};

AiResponse make_ai_response(std::string reply, std::string model, std::string provider);

// Members in the order script, content, text, model, provider, error.
nlohmann::ordered_json to_json(const AiResponse& response);

// Compact, members in byte order of their names; the temperature is always written as a
// floating-point number (1 goes out as 1.0).
std::string chat_request_body(std::string_view model, const std::vector<ChatMessage>& messages,
                              std::int64_t max_tokens, double temperature);

// "401 Unauthorized"; a code without a standard phrase gets "<unknown status code>".
std::string status_line(long status);

// One POST to the chat URL with the shared client, without retry. Gives the trimmed
// reply at choices[0].message.content or the error text the user sees.
Result<std::string> request_chat_completion(const HttpClient& client, std::string_view chat_url,
                                            std::string_view api_key, std::string_view model,
                                            const std::vector<ChatMessage>& messages,
                                            std::int64_t max_tokens, double temperature);

}  // namespace lumora::ai_proxy
