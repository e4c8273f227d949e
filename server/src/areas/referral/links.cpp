// Reading scans: the visitor, the device, and whether a target address is a platform's.
#include "areas/referral/links.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

#include "core/settings.hpp"

namespace lumora::platform::referral {
namespace {

// Checks addresses, reads visitor details from request headers and builds the notice pages for
// short links. When a code is created, its pasted text passes through share_link_in,
// is_web_address and platform_target in turn; opening the link asks platform_target again. A
// visitor is known by the cookie's id, or failing that gets a key from address_visitor. The one
// piece of lasting state is that function's hash key.
bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles) {
  return std::any_of(needles.begin(), needles.end(),
                     [&](std::string_view n) { return text.find(n) != std::string_view::npos; });
}

}  // namespace

bool is_web_address(std::string_view address) {
  if (address.empty() || address.size() > 2048) return false;
  for (char c : address) {
    auto u = static_cast<unsigned char>(c);
    // The range up to 0x20 includes carriage return and line feed, which would break the
    // redirect's header line.
    if (u <= 0x20 || u == 0x7f || c == '\\') return false;
  }
  std::string lower(address.substr(0, 8));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return false;
  return origin_host(address).has_value();
}

std::string share_link_in(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto http = lower.find("http://");
  auto https = lower.find("https://");
  // npos is the largest value, so the minimum is the earlier match, or npos only when both
  // searches failed.
  auto start = std::min(http, https);
  if (start == std::string::npos) return std::string(text);
  // The share texts run the address into Chinese words and punctuation without a space.
  std::size_t end = start;
  while (end < text.size()) {
    auto u = static_cast<unsigned char>(text[end]);
    // Each byte of a Chinese character in UTF-8 is above 0x7f, so testing single bytes stops right
    // at its start.
    if (u <= 0x20 || u >= 0x7f ||
        std::string_view(R"(\"<>`{}|^)").find(text[end]) != std::string_view::npos)
      break;
    ++end;
  }
  while (end > start &&
         std::string_view(".,;:!?'\")]}").find(text[end - 1]) != std::string_view::npos)
    --end;
  std::string link(text.substr(start, end - start));
  // "HTTPS://…" as some keyboards write it: the scheme is the same in lower case.
  auto scheme = link.find(':');
  // Lowering changed no lengths, so `start + i` is the same character in both texts. The rest
  // keeps its case, as paths may depend on it.
  for (std::size_t i = 0; i < scheme; ++i) link[i] = lower[start + i];
  return link;
}

bool platform_target(std::string_view address, const std::vector<std::string>& hosts) {
  if (!is_web_address(address)) return false;
  auto host = origin_host(address);
  if (!host) return false;
  // The dot before the suffix matters: for "kuaishou.com", "v.kuaishou.com" passes but
  // "mykuaishou.com" doesn't.
  return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& allowed) {
    return *host == allowed || (host->size() > allowed.size() && host->ends_with(allowed) &&
                                (*host)[host->size() - allowed.size() - 1] == '.');
  });
}

std::string address_visitor(std::string_view client_address) {
  // Made once, on the first call, even if several threads arrive together. After a restart the
  // same address gives a different text.
  static const auto key = [] {
    std::array<unsigned char, crypto_generichash_KEYBYTES> k{};
    randombytes_buf(k.data(), k.size());
    return k;
  }();
  unsigned char digest[16];
  crypto_generichash(digest, sizeof digest,
                     reinterpret_cast<const unsigned char*>(client_address.data()),
                     client_address.size(), key.data(), key.size());
  // Two digits per byte plus the closing zero: 33 characters for 16 bytes.
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string device_kind(std::string_view ua) {
  if (contains_any(ua, {"iPad", "Tablet", "tablet"})) return "tablet";
  // Android tablets usually leave out "Mobile". This must come before the phone test, which
  // accepts any Android.
  if (ua.find("Android") != std::string_view::npos && ua.find("Mobile") == std::string_view::npos) {
    return "tablet";
  }
  if (contains_any(ua, {"Mobile", "iPhone", "Android", "HarmonyOS"})) return "mobile";
  return "desktop";
}

std::optional<std::string> visitor_from_cookie(std::string_view header) {
  while (!header.empty()) {
    auto end = header.find(';');
    std::string_view pair = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    auto eq = pair.find('=');
    // Other cookies are skipped, and a visitor cookie with a malformed value doesn't end the
    // search either.
    if (eq == std::string_view::npos || pair.substr(0, eq) != kVisitorCookie) continue;
    std::string_view value = pair.substr(eq + 1);
    bool hex = value.size() == 32 && std::all_of(value.begin(), value.end(), [](char c) {
                 return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
               });
    if (hex) return std::string(value);
  }
  return std::nullopt;
}

namespace {

// Both texts go into the HTML unescaped, so callers must pass fixed wording, never request data.
std::string notice_page(std::string_view heading, std::string_view text) {
  return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         std::string(heading) +
         "</title></head>"
         "<body style=\"font-family:-apple-system,'PingFang SC','Microsoft YaHei',sans-serif;"
         "text-align:center;padding:64px 16px;color:#1F1B2E\">"
         "<h1 style=\"font-size:20px\">" +
         std::string(heading) +
         "</h1>"
         "<p style=\"color:#5D5873\">" +
         std::string(text) + "</p></body></html>";
}

}  // namespace

std::string expired_page() {
  return notice_page("该转发二维码已失效", "请联系分享者获取新的二维码");
}

std::string unavailable_page() {
  return notice_page("该转发二维码暂不可用", "视频地址不在支持的平台范围内，请联系分享者");
}

}  // namespace lumora::platform::referral
