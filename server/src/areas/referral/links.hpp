// Short links of forwarding codes: what a scan reveals about its visitor, and which addresses a
// link may lead to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform::referral {

// The cookie that keeps a browser's visitor id, sent back only to short links.
inline constexpr std::string_view kVisitorCookie = "lumora_visitor";

// An absolute http(s) address with a host and nothing a header or a page could misread
// (spaces, control characters, backslashes). A short link redirects to nothing else.
bool is_web_address(std::string_view address);

// The first http(s) address inside pasted share text ("3.07 复制打开快手看看
// https://v.kuaishou.com/x 好看的视频"): from its scheme up to the first space, control or
// non-ASCII character, without trailing punctuation. The whole text when it holds no such address,
// so that it is refused as is.
std::string share_link_in(std::string_view text);

// Whether a web address's host is one of `hosts` or a subdomain of one: a short link leads only to
// the platforms' own sites.
bool platform_target(std::string_view address, const std::vector<std::string>& hosts);

// `mobile`, `tablet` or `desktop`, from a User-Agent header.
std::string device_kind(std::string_view user_agent);

// The visitor id in a Cookie header, when it holds one this server could have made.
std::optional<std::string> visitor_from_cookie(std::string_view cookie_header);

// A visitor id for a scan without the cookie: the client address under a keyed hash (the key
// lives only as long as the process), so the address itself is never stored.
std::string address_visitor(std::string_view client_address);

// The page a deleted or unknown code's link answers.
std::string expired_page();
// The page of a code whose video address is not on a platform's own site.
std::string unavailable_page();

}  // namespace lumora::platform::referral
