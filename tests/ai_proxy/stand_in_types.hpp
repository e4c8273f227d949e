#pragma once

// What the chat-completions stand-in records and answers, shared by its two servers.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace lumora::testing {

// Header names compare without regard to case, as in HTTP.
struct HeaderNameLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  }
};
using Headers = std::multimap<std::string, std::string, HeaderNameLess>;

struct RecordedRequest {
  std::string method;
  std::string path;
  Headers headers;
  std::string body;

  size_t header_count(const std::string& name) const { return headers.count(name); }
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  // When set, the head announces this many bytes but the connection closes after `body`.
  size_t announced_length = 0;
  Headers headers;  // extra response headers
};

// A reply carrying one choice whose message content is `content`.
inline std::string completion_with(const std::string& content) {
  std::string escaped;
  for (char c : content) {
    switch (c) {
      case '"':
        escaped += "\\\"";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      default:
        escaped += c;
    }
  }
  return R"({"id":"x","object":"chat.completion","choices":[{"index":0,"message":{"role":"assistant","content":")" +
         escaped + R"("},"finish_reason":"stop"}]})";
}

}  // namespace lumora::testing
