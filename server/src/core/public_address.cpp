// Refusing addresses that resolve inside: loopback, private and link-local ranges.
#include "core/public_address.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <memory>

namespace lumora::platform {
namespace {

// Decides whether an https URL may be fetched, by resolving its host and judging the numeric
// addresses. check_public_https() cuts the host out of the URL, looks it up and passes the answers
// to is_internal_address(), which parses the text and applies the IPv4 or IPv6 range test. One
// internal answer refuses the whole name; otherwise the first usable address is returned with the
// host. public_https_target() is the same check with refusals turned into messages.
bool internal_v4(const unsigned char* b) {
  // The masks cover ranges within the second byte: `& 0xC0` equal to 64 matches 64 to 127, `&
  // 0xF0` equal to 16 matches 16 to 31, and `& 0xFE` equal to 18 matches 18 and 19.
  return b[0] == 0 || b[0] == 10 || b[0] == 127 ||                  // this host, private, loopback
         (b[0] == 100 && (b[1] & 0xC0) == 64) ||                    // shared (carrier NAT)
         (b[0] == 169 && b[1] == 254) ||                            // link-local
         (b[0] == 172 && (b[1] & 0xF0) == 16) ||                    // private
         (b[0] == 192 && b[1] == 168) ||                            // private
         (b[0] == 192 && b[1] == 0 && (b[2] == 0 || b[2] == 2)) ||  // protocol, documentation
         (b[0] == 198 && (b[1] & 0xFE) == 18) ||                    // benchmarking
         b[0] >= 224;                                               // multicast, reserved
}

bool internal_v6(const unsigned char* b) {
  static constexpr std::array<unsigned char, 16> kZero{};
  bool zero_prefix = std::memcmp(b, kZero.data(), 15) == 0;
  if (zero_prefix && (b[15] == 0 || b[15] == 1)) return true;  // unspecified, loopback
  // IPv4-mapped and IPv4-compatible forms carry an IPv4 address.
  static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(b, kMapped, 12) == 0 || std::memcmp(b, kZero.data(), 12) == 0) {
    return internal_v4(b + 12);
  }
  if (b[0] == 0x64 && b[1] == 0xFF && b[2] == 0x9B) return internal_v4(b + 12);  // NAT64
  // Masking with 0xFE lets both fc and fd match; the 0xC0 mask on the second byte covers fe80 to
  // febf.
  return (b[0] & 0xFE) == 0xFC ||                                                // unique local
         (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) ||                              // link-local
         b[0] == 0xFF ||                                                         // multicast
         (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0D && b[3] == 0xB8);         // documentation
}

}  // namespace

bool is_internal_address(std::string_view numeric) {
  std::string text(numeric);
  unsigned char bytes[16];
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return internal_v4(bytes);
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return internal_v6(bytes);
  // Text that is no numeric address counts as internal, so doubt leads to refusal. Host names must
  // be resolved before they come here.
  return true;
}

std::expected<CheckedTarget, TargetRefusal> check_public_https(const std::string& url) {
  using Refused = std::unexpected<TargetRefusal>;
  constexpr std::string_view kScheme = "https://";
  if (url.rfind(kScheme, 0) != 0) return Refused(TargetRefusal::NotHttps);
  std::string authority = url.substr(kScheme.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string::npos) {
    return Refused(TargetRefusal::Malformed);
  }
  std::string host = authority;
  // An IPv6 literal has colons of its own, so its brackets are handled before any port is cut:
  // `[::1]:443` gives `::1`.
  if (host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string::npos) return Refused(TargetRefusal::Malformed);
    host = host.substr(1, close - 1);
  } else if (auto colon = host.rfind(':'); colon != std::string::npos) {
    host.resize(colon);
  }
  // Reached by authorities such as `:443` or `[]`, which are not empty but name no host.
  if (host.empty()) return Refused(TargetRefusal::Malformed);
  addrinfo hints{};
  // Both families are asked for, so an internal address in either one is seen.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return Refused(TargetRefusal::Unresolved);
  }
  // Frees the list on each of the returns below.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
  std::string chosen;
  // Goes on after a usable address is found, because a later answer may still be internal and must
  // refuse the name.
  for (addrinfo* item = found; item != nullptr; item = item->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        item->ai_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(item->ai_addr)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(item->ai_addr)->sin6_addr);
    if (inet_ntop(item->ai_family, raw, text, sizeof text) == nullptr) continue;
    // One internal answer is enough to refuse: the name points inside.
    if (is_internal_address(text)) return Refused(TargetRefusal::Internal);
    if (chosen.empty()) chosen = text;
  }
  if (chosen.empty()) return Refused(TargetRefusal::Unresolved);
  // Returns the address that was judged, since a second lookup of the name could answer
  // differently. The host comes without port or brackets.
  return CheckedTarget{host, chosen};
}

Result<CheckedTarget> public_https_target(const std::string& url) {
  auto target = check_public_https(url);
  if (target) return *target;
  switch (target.error()) {
    case TargetRefusal::NotHttps:
      return fail("结果地址不是 https 地址，已拒绝下载");
    case TargetRefusal::Malformed:
      return fail("结果地址无效，已拒绝下载");
    case TargetRefusal::Unresolved:
      return fail("无法解析结果地址的主机名");
    case TargetRefusal::Internal:
      // Leaves the switch for the shared return below, so a value outside the listed cases is
      // refused as well.
      break;
  }
  return fail("结果地址指向内部网络，已拒绝下载");
}

}  // namespace lumora::platform
