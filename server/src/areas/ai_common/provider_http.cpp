// Chat and picture requests to the providers' OpenAI-compatible APIs, with their answers read.
#include "areas/ai_common/provider_http.hpp"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <cctype>

#include "core/json_text.hpp"
#include "core/public_address.hpp"

namespace lumora::platform::ai {

namespace {

// Sends single requests to the AI providers and decides which base addresses may receive a key.
// provider_request goes to the origin from the settings, while request_at takes a free base
// address, splits it, and accepts it only as a configured origin or after check_public_https. Both
// end in send, which makes the call, masks the key in the answer, parses the JSON and logs failing
// statuses. base_url_refusal applies the same address rules without sending anything, and
// reply_failure words a failed status for the user. No state is kept between calls; each one
// builds its own client.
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

const ProviderPaths& paths_of(Provider provider) {
  // The enum value is the index, so a new Provider needs its row at the same position in kPaths,
  // or this reads past the end of the table.
  return kPaths[static_cast<std::size_t>(provider)];
}

}  // namespace

std::string_view chat_path(Provider provider) { return paths_of(provider).chat; }
std::string_view models_path(Provider provider) { return paths_of(provider).models; }
std::string_view image_path(Provider provider) { return paths_of(provider).image; }

namespace {

// The origin opens the connection and the prefix goes in front of the request path. A base address
// ending in "/v1/" gives the prefix "/v1", and with "/chat/completions" the target
// "/v1/chat/completions".
struct SplitUrl {
  std::string origin;  // scheme://host[:port]
  std::string prefix;  // the path, without a trailing slash
};

std::optional<SplitUrl> split_url(std::string_view url) {
  std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
  if (scheme == 0 || url.size() > 500) return std::nullopt;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // After a '?' or '#' the appended path would no longer be part of the path. An '@' would put
    // user info in front of the real host, and some parsers read a backslash as a slash.
    if (u <= 0x20 || u >= 0x7f || c == '?' || c == '#' || c == '\\' || c == '@') {
      return std::nullopt;
    }
  }
  std::size_t slash = url.find('/', scheme);
  std::string_view authority =
      url.substr(scheme, slash == std::string_view::npos ? std::string_view::npos : slash - scheme);
  // A leading colon would be a port without a host.
  if (authority.empty() || authority.front() == ':') return std::nullopt;
  SplitUrl out;
  out.origin = std::string(url.substr(0, scheme + authority.size()));
  out.prefix = slash == std::string_view::npos ? std::string() : std::string(url.substr(slash));
  while (!out.prefix.empty() && out.prefix.back() == '/') out.prefix.pop_back();
  return out;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The configured origins are the operator's own choice (a stand-in on loopback in tests).
bool configured_origin(const Settings& settings, const std::string& origin) {
  // Scheme and host do not depend on case, so both sides are lowered. The whole origin must then
  // be equal: another scheme or port, even a default port written out, does not match.
  std::string wanted = lower(origin);
  for (const std::string* known :
       {&settings.tencent_origin, &settings.alibaba_origin, &settings.volcano_origin}) {
    std::string mine = lower(*known);
    while (!mine.empty() && mine.back() == '/') mine.pop_back();
    // An origin left empty in the settings must not match anything.
    if (!mine.empty() && mine == wanted) return true;
  }
  return false;
}

std::string shortened(const std::string& text, std::size_t chars) {
  std::size_t cut = 0;
  std::size_t n = 0;
  while (cut < text.size() && n < chars) {
    unsigned char c = static_cast<unsigned char>(text[cut]);
    // The lead byte gives the length of a UTF-8 character, so the cut does not fall inside one.
    // Two characters of "a服务" end at byte 1 + 3 = 4.
    cut += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++n;
  }
  // A last character that is itself incomplete can push cut past the end, hence the min.
  return text.substr(0, std::min(cut, text.size()));
}

Result<ProviderReply> send(const std::string& origin, const std::string& target,
                           std::string_view label, const std::string& api_key,
                           const std::optional<nlohmann::json>& body,
                           std::chrono::seconds time_limit,
                           const std::optional<CheckedTarget>& pinned = std::nullopt) {
  httplib::Client client(origin);
  if (!client.is_valid()) return fail("服务商地址无效: " + origin);
  // Connect to the address that was checked, not to whatever the name resolves to next.
  if (pinned) client.set_hostname_addr_map({{pinned->host, pinned->address}});
  client.enable_server_certificate_verification(true);
  // Connecting gets 10 seconds at most, even under a longer limit: 15 seconds means 10 to connect
  // and 15 for a read or write to make progress. The limits apply separately, so a call can last
  // longer than time_limit.
  client.set_connection_timeout(
      std::min<std::chrono::seconds>(time_limit, std::chrono::seconds(10)));
  client.set_read_timeout(time_limit);
  client.set_write_timeout(time_limit);
  // Following a redirect could carry the key to an address nobody checked. A 3xx comes back as a
  // reply whose ok() is false.
  client.set_follow_location(false);
  httplib::Headers headers = {{"Authorization", "Bearer " + api_key},
                              {"Accept", "application/json"}};
  httplib::Result result = body ? client.Post(target, headers, body->dump(), "application/json")
                                : client.Get(target, headers);
  // Empty only when no HTTP answer arrived. A 500 is a result and goes on as a reply.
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
  // A provider (or whatever a base address reaches) is outside input too.
  reply.json = parse_json(reply.body);
  if (!reply.ok()) {
    // Logged after the masking above, and cut to 300 characters because the body can be of any
    // length.
    spdlog::warn("AI provider {} at {} answered HTTP {}: {}", label, origin, reply.status,
                 shortened(reply.body, 300));
  }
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

Result<ProviderReply> request_at(const Settings& settings, const std::string& base_url,
                                 std::string_view path, std::string_view label,
                                 const std::string& api_key,
                                 const std::optional<nlohmann::json>& body,
                                 std::chrono::seconds time_limit) {
  auto url = split_url(base_url);
  if (!url) return fail(std::string(label) + " 的 API Base URL 无效");
  std::optional<CheckedTarget> pinned;
  // A configured origin skips the public address check and leaves pinned empty, so it may be plain
  // http or on loopback. Anything else is checked again on each call, since a name can resolve
  // differently than when the address was accepted.
  if (!configured_origin(settings, url->origin)) {
    auto target = check_public_https(base_url);
    if (!target) {
      spdlog::warn("AI provider {}: base address {} is not a public https host; not called", label,
                   url->origin);
      return fail(std::string(label) + " 的 API Base URL 不是可用的公网 https 地址，已拒绝调用");
    }
    pinned = std::move(*target);
  }
  return send(url->origin, url->prefix + std::string(path), label, api_key, body, time_limit,
              pinned);
}

bool valid_base_url(std::string_view url) { return split_url(url).has_value(); }

std::optional<std::string> base_url_refusal(const Settings& settings, std::string_view text) {
  auto url = split_url(text);
  if (!url) return "API Base URL 格式不正确，需以 http:// 或 https:// 开头";
  if (configured_origin(settings, url->origin)) return std::nullopt;
  auto target = check_public_https(std::string(text));
  if (target) return std::nullopt;
  switch (target.error()) {
    case TargetRefusal::NotHttps:
      return "API Base URL 需为 https 地址（已配置的服务商地址除外）";
    case TargetRefusal::Malformed:
      return "API Base URL 格式不正确，需以 http:// 或 https:// 开头";
    // Not a reason to refuse here, as the name may resolve later; request_at refuses it while it
    // does not.
    case TargetRefusal::Unresolved:
      return std::nullopt;
    // Leaves the switch for the message below, which a reason without a case of its own would get
    // as well.
    case TargetRefusal::Internal:
      break;
  }
  return "API Base URL 不能指向本机或内部网络地址";
}

std::string reply_failure(Provider provider, const ProviderReply& reply) {
  return reply_failure(provider_label(provider), reply);
}

std::string reply_failure(std::string_view label, const ProviderReply& reply) {
  // Stays empty for statuses without a branch, such as 404, so the text then ends after the HTTP
  // number.
  std::string hint;
  if (reply.status == 401 || reply.status == 403) {
    hint = "：API Key 无效或无权访问";
  } else if (reply.status == 429) {
    hint = "：请求过于频繁或额度不足";
  } else if (reply.status >= 500) {
    hint = "：服务暂时不可用";
  }
  return std::string(label) + " 调用失败（HTTP " + std::to_string(reply.status) + "）" + hint;
}

}  // namespace lumora::platform::ai
