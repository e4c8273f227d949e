// One chat exchange with a provider over HTTP: request bytes, headers, the answer read back.
#include "ai_proxy/exchange.hpp"

#include <array>
#include <cstdio>

#include "ai_proxy/text.hpp"
#include "lib/utf8.hpp"

namespace lumora::ai_proxy {
namespace {

using Json = nlohmann::json;

// Carries one chat call from arguments to outcome: the key is tested, the JSON body built, one
// POST sent, and the answer reduced to a trimmed reply or an error text. Outcomes are judged in a
// fixed order (transport, status, broken-off body, JSON, empty reply), and the first failure met
// decides the text. The functions share no state, and the views passed between them point into
// objects held by the calling function. Shaping a reply for the caller of the command is a
// separate step, which the request function does not take. The phrase lookup gives null for a code
// it does not list, so its caller has to test the result.
const char* reason_phrase(long status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 102:
      return "Processing";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return nullptr;
  }
}

// Header values may not carry control characters: a line break in a key would
// otherwise end the header early and inject the rest as headers of its own.
bool is_valid_header_value(std::string_view value) {
  // The bytes are read as unsigned: where char is signed, 0xE4 would become -28, count as below
  // 0x20 and get any non-ASCII text refused.
  for (unsigned char c : value) {
    // Tab is the one control character let through; 0x7F lies above the range test and needs its
    // own.
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

// choices[0].message.content when it is a string; nothing otherwise.
std::string_view reply_content(const Json& answer) {
  // Each level's type is tested before the next step down, since front() on an empty array is
  // undefined. An answer such as {"choices":[]} ends with an empty view, just like one without the
  // member.
  if (!answer.is_object()) return {};
  auto choices = answer.find("choices");
  if (choices == answer.end() || !choices->is_array() || choices->empty()) return {};
  const Json& first = choices->front();
  if (!first.is_object()) return {};
  auto message = first.find("message");
  if (message == first.end() || !message->is_object()) return {};
  auto content = message->find("content");
  if (content == message->end() || !content->is_string()) return {};
  // The view points into the parsed answer, so it is valid only while that object lives unchanged.
  // A copy taken here would be gone on return.
  return content->get_ref<const std::string&>();
}

}  // namespace

AiResponse make_ai_response(std::string reply, std::string model, std::string provider) {
  AiResponse response;
  // The copy has to come before the move on the next line; the other way round, script would take
  // a moved-from string. The content and error members stay unset and are written as null.
  response.script = reply;
  response.text = std::move(reply);
  response.model = std::move(model);
  response.provider = std::move(provider);
  return response;
}

nlohmann::ordered_json to_json(const AiResponse& response) {
  // An unset member becomes null while an empty string stays "", so all six names are present in
  // the output.
  auto member = [](const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["script"] = member(response.script);
  out["content"] = member(response.content);
  out["text"] = member(response.text);
  out["model"] = member(response.model);
  out["provider"] = member(response.provider);
  out["error"] = member(response.error);
  return out;
}

// With model "m", one user message "hi", 100 and 0.5 this gives
// {"max_tokens":100,"messages":[{"content":"hi","role":"user"}],"model":"m","temperature":0.5}.
// The texts must be valid UTF-8, because dump() throws on other bytes.
std::string chat_request_body(std::string_view model, const std::vector<ChatMessage>& messages,
                              std::int64_t max_tokens, double temperature) {
  // nlohmann::json keeps members in a std::map, so they come out in byte order.
  Json body = Json::object();
  body["max_tokens"] = max_tokens;
  // Made an array explicitly: with no messages a default Json would go out as null instead of [].
  Json list = Json::array();
  for (const auto& message : messages) {
    list.push_back(Json{{"content", message.content}, {"role", message.role}});
  }
  body["messages"] = std::move(list);
  body["model"] = std::string(model);
  body["temperature"] = temperature;
  return body.dump();
}

std::string status_line(long status) {
  std::array<char, 32> code{};
  // Pads to three digits, so 7 becomes "007". The buffer holds even the longest 64-bit value, 20
  // characters and the terminator.
  std::snprintf(code.data(), code.size(), "%03ld", status);
  const char* phrase = reason_phrase(status);
  // Building a std::string from a null pointer is undefined, hence the choice before the
  // concatenation.
  return std::string(code.data()) + " " + (phrase ? phrase : "<unknown status code>");
}

Result<std::string> request_chat_completion(const HttpClient& client, std::string_view chat_url,
                                            std::string_view api_key, std::string_view model,
                                            const std::vector<ChatMessage>& messages,
                                            std::int64_t max_tokens, double temperature) {
  // Tested before anything is built, so a refused key causes no network traffic.
  if (!is_valid_header_value(api_key)) {
    // The key itself never appears in the text.
    return fail("AI 服务请求失败: 请求头 Authorization 的值无效：不能包含换行或其他控制字符");
  }
  HttpRequest request;
  request.method = "POST";
  request.url = std::string(chat_url);
  request.headers = {
      {"Content-Type", "application/json"},
      {"Authorization", "Bearer " + std::string(api_key)},
  };
  request.body = chat_request_body(model, messages, max_tokens, temperature);

  auto receipt = client.receive(request);
  if (!receipt) return fail("AI 服务请求失败: " + receipt.error());
  const HttpResponse& response = receipt->response;

  // The status comes before body_error, so a 500 whose body broke off is still reported as a 500.
  // A 3xx that arrives here counts as an error too.
  if (response.status < 200 || response.status > 299) {
    // A body that broke off is quoted as empty rather than half.
    std::string body = receipt->body_error ? std::string() : to_utf8_lossy(response.body);
    return fail("AI 服务返回错误 " + status_line(response.status) + ": " + body);
  }
  // With a success status, a partial body is reported by its own error and never reaches the
  // parser.
  if (receipt->body_error) return fail(*receipt->body_error);

  Json answer;
  try {
    // An empty body, as with a 204, also throws here and ends as a failed Result.
    answer = Json::parse(response.body);
  } catch (const Json::exception& error) {
    return fail(error.what());
  }
  std::string_view reply = trim_unicode_whitespace(reply_content(answer));
  // A missing member, one of the wrong type and a reply of nothing but white space all end here.
  if (reply.empty()) return fail(std::string(kEmptyReplyError));
  // Copies the text out before answer, which the view points into, is destroyed.
  return std::string(reply);
}

}  // namespace lumora::ai_proxy
