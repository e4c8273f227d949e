// Telling loopback addresses and allowed outside origins apart.
#include "lib/url_policy.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace lumora {
namespace {

// Decides from the text of an address alone, with no name lookup, whether it points at this
// machine. The address is lowercased, the scheme and then the authority are cut out, and the host
// must be localhost, [::1] or four decimal parts beginning with 127. The https check falls back on
// that test, so plain http passes for loopback hosts only.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool is_loopback_ipv4(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    std::size_t dot = host.find('.', start);
    std::string_view part =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || part.size() > 3 ||
        !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(part)) > 255) {
      return false;
    }
    if (parts == 0 && part != "127") return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

}  // namespace

bool is_loopback_http(std::string_view url) {
  std::string text = lower(url);
  std::string_view rest(text);
  if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else {
    return false;
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  if (host.starts_with('[')) {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view after = host.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    return host.substr(0, close + 1) == "[::1]";
  }
  host = host.substr(0, host.find(':'));
  return host == "localhost" || is_loopback_ipv4(host);
}

bool is_https_or_loopback(std::string_view url) {
  return lower(url.substr(0, 8)) == "https://" || is_loopback_http(url);
}

}  // namespace lumora
