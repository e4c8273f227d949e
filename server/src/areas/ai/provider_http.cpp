/*
 * Sends requests with a bearer key to AI providers and turns unsuccessful replies into short
 * messages. A request goes either to the origin configured for a known provider or to a base URL
 * given by the caller, which is checked and split first; both ways end in the same sending
 * function. An HTTP error status still comes back as a reply, and only an unusable address or a
 * failed transfer is an error result. Callers therefore check the status themselves and pass a bad
 * reply on to be worded.
 */
#include "areas/ai/provider_http.hpp"

#include <httplib.h>

namespace lumora::platform::ai {

namespace {

// The views point at string literals, so they stay valid for the whole run and the path functions
// can return them by value.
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

// The enum value is the index and is not checked, so a new provider needs its row at the same
// position in `kPaths`.
const ProviderPaths& paths_of(Provider provider) {
  return kPaths[static_cast<std::size_t>(provider)];
}

}  // namespace

std::string_view chat_path(Provider provider) { return paths_of(provider).chat; }
std::string_view models_path(Provider provider) { return paths_of(provider).models; }
std::string_view image_path(Provider provider) { return paths_of(provider).image; }

namespace {

struct SplitUrl {
  std::string origin;  // scheme://host[:port]
  std::string prefix;  // the path, without a trailing slash
};

std::optional<SplitUrl> split_url(std::string_view url) {
  std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
  if (scheme == 0 || url.size() > 500) return std::nullopt;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // A "?" or "#" would swallow the path appended later, and "@" would let text before it pass
    // for the host.
    if (u <= 0x20 || u >= 0x7f || c == '?' || c == '#' || c == '\\' || c == '@') {
      return std::nullopt;
    }
  }
  std::size_t slash = url.find('/', scheme);
  std::string_view authority = url.substr(scheme, slash == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : slash - scheme);
  if (authority.empty() || authority.front() == ':') return std::nullopt;
  SplitUrl out;
  out.origin = std::string(url.substr(0, scheme + authority.size()));
  out.prefix = slash == std::string_view::npos ? std::string() : std::string(url.substr(slash));
  while (!out.prefix.empty() && out.prefix.back() == '/') out.prefix.pop_back();
  return out;
}

// Makes one request with a client of its own, so no connection or setting carries over between
// calls.
Result<ProviderReply> send(const std::string& origin, const std::string& target,
                           std::string_view label, const std::string& api_key,
                           const std::optional<nlohmann::json>& body,
                           std::chrono::seconds time_limit) {
  httplib::Client client(origin);
  if (!client.is_valid()) return fail("服务商地址无效: " + origin);
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(
      std::min<std::chrono::seconds>(time_limit, std::chrono::seconds(10)));
  client.set_read_timeout(time_limit);
  client.set_write_timeout(time_limit);
  // A redirect comes back as a plain 3xx reply, so the key is not sent on to another address.
  client.set_follow_location(false);
  httplib::Headers headers = {{"Authorization", "Bearer " + api_key},
                              {"Accept", "application/json"}};
  // The presence of a body chooses the method: even an empty JSON object makes a POST, and
  // `std::nullopt` makes a GET.
  httplib::Result result = body ? client.Post(target, headers, body->dump(), "application/json")
                                : client.Get(target, headers);
  // Only transport trouble such as a refused connection or a timeout lands here.
  if (!result) {
    return fail(std::string(label) + " 无法连接: " + httplib::to_string(result.error()));
  }
  ProviderReply reply;
  reply.status = result->status;
  reply.body = result->body;
  // A provider that echoes the key in an error must not hand it on to whoever reads the
  // failure.
  if (!api_key.empty()) {
    for (auto at = reply.body.find(api_key); at != std::string::npos;
         at = reply.body.find(api_key, at)) {
      reply.body.replace(at, api_key.size(), "****");
    }
  }
  // Parsed after the key was replaced, so the JSON is masked as well. With exceptions off, a body
  // that is not JSON yields a discarded value, for which `is_object()` is false.
  reply.json = nlohmann::json::parse(reply.body, nullptr, false);
  return reply;
}

}  // namespace

Result<ProviderReply> provider_request(const Settings& settings, Provider provider,
                                       std::string_view path, const std::string& api_key,
                                       const std::optional<nlohmann::json>& body,
                                       std::chrono::seconds time_limit) {
  return send(provider_origin(settings, provider), std::string(path), provider_label(provider),
              api_key, body, time_limit);
}

Result<ProviderReply> request_at(const std::string& base_url, std::string_view path,
                                 std::string_view label, const std::string& api_key,
                                 const std::optional<nlohmann::json>& body,
                                 std::chrono::seconds time_limit) {
  auto url = split_url(base_url);
  if (!url) return fail(std::string(label) + " 的 API Base URL 无效");
  return send(url->origin, url->prefix + std::string(path), label, api_key, body, time_limit);
}

bool valid_base_url(std::string_view url) { return split_url(url).has_value(); }

std::string reply_failure(Provider provider, const ProviderReply& reply) {
  return reply_failure(provider_label(provider), reply);
}

// Takes `error.message` first, then a top-level `message`, then the raw body. Each type is checked
// before reading, since providers shape their errors differently.
std::string reply_failure(std::string_view label, const ProviderReply& reply) {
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
  // Counts characters, not bytes: the lead byte tells how far to step, so 0xE4 moves 3 bytes and
  // 300 Chinese characters keep 900 bytes.
  std::size_t chars = 0;
  while (cut < text.size() && chars < 300) {
    unsigned char c = static_cast<unsigned char>(text[cut]);
    cut += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  // A body that ends inside a character can push `cut` past the end, hence the `min`.
  text = text.substr(0, std::min(cut, text.size()));
  return std::string(label) + " (HTTP " + std::to_string(reply.status) +
         "): " + text;
}

}  // namespace lumora::platform::ai
