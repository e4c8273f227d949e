// Published announcements, filtered by audience and by what the reader's role may see.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/http_api.hpp"

namespace lumora::platform::announcements {

// Newest first, at most `limit`: published by `now`, meant for `audience` (`all`, `agent`,
// `user`) and for the reader's role (everyone's plus those of its own kind; admins see all).
Result<json> visible_announcements(Connection& db, Role reader, std::string_view audience,
                                   std::int64_t limit, std::int64_t now);

}  // namespace lumora::platform::announcements
