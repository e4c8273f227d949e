// Which hosts the server may fetch from on a provider's word: public https hosts only.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lumora::platform {

// A numeric address (IPv4 or IPv6 text) that is loopback, private, link-local, shared,
// multicast or unspecified.
bool is_internal_address(std::string_view numeric);

struct CheckedTarget {
  std::string host;     // as named in the address
  std::string address;  // the resolved public address to connect to
};
// Why an address is not a public https host.
enum class TargetRefusal { NotHttps, Malformed, Unresolved, Internal };
std::expected<CheckedTarget, TargetRefusal> check_public_https(const std::string& url);

// The https address's host, resolved; refused when it is not https or any of its addresses
// is internal (the texts name a result address).
Result<CheckedTarget> public_https_target(const std::string& url);

}  // namespace lumora::platform
