// Announcements as the administrator writes them: drafts, publication (now or at a set time),
// withdrawal, archive and deletion.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::announcements {

inline constexpr std::array<std::string_view, 3> kTypes{"info", "warning", "important"};
inline constexpr std::array<std::string_view, 3> kTargets{"all", "agent", "user"};
inline constexpr std::array<std::string_view, 3> kStates{"draft", "published", "archived"};

// Records: `id`, `title`, `content`, `type`, `target`, `status`, `publishedAt` (null until
// published or scheduled), `createdAt`, `updatedAt`.
// Newest first unless `order` (from `announcement_order` only) says otherwise.
Result<sql::PageOf<json>> list_all(Connection& db, const std::optional<std::string>& status,
                                   const Page& page,
                                   std::string_view order = "ORDER BY created_at DESC, id DESC");
// The ORDER BY clause for a `sort` and `order` query (createdAt, publishedAt, status, type),
// or the refusal's text.
std::expected<std::string, std::string> announcement_order(const std::optional<std::string>& sort,
                                                           const std::optional<std::string>& order);
Result<std::optional<json>> load(Connection& db, std::int64_t id);

// Every member is optional on a change; a new announcement needs title and content.
struct Draft {
  std::optional<std::string> title, content, type, target, status;
  bool sets_published_at = false;            // the body named `publishedAt`
  std::optional<std::int64_t> published_at;  // none with sets_published_at: cleared
};
Result<std::int64_t> create(Connection& db, const Draft& draft, std::int64_t now);
// False: no such announcement.
Result<bool> update(Connection& db, std::int64_t id, const Draft& change, std::int64_t now);
Result<bool> remove(Connection& db, std::int64_t id);

}  // namespace lumora::platform::announcements
