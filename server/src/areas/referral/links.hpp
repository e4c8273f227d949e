// Short links of forwarding codes: what a scan reveals about its visitor, and which addresses a
// link may lead to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora::platform::referral {

// The cookie that keeps a browser's visitor id, sent back only to short links.
inline constexpr std::string_view kVisitorCookie = "lumora_visitor";

// An absolute http(s) address with a host and nothing a header or a page could misread
// (spaces, control characters, backslashes). A short link redirects to nothing else.
bool is_web_address(std::string_view address);

// `mobile`, `tablet` or `desktop`, from a User-Agent header.
std::string device_kind(std::string_view user_agent);

// The visitor id in a Cookie header, when it holds one this server could have made.
std::optional<std::string> visitor_from_cookie(std::string_view cookie_header);

// The page a deleted or unknown code's link answers.
std::string expired_page();

}  // namespace lumora::platform::referral
