// Which addresses outside services may be reached at.
#pragma once

#include <string_view>

namespace lumora {

// True for an http(s) address whose host is this machine's loopback (127.0.0.0/8,
// "localhost", [::1]); an address with user information never counts.
bool is_loopback_http(std::string_view url);

// The addresses outside services may be reached at: https, or anything on loopback.
bool is_https_or_loopback(std::string_view url);

}  // namespace lumora
