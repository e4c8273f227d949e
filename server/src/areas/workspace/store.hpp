// Writes into the workspace tables, shared by the routes, the demo data and other areas
// (a finished AI job saving its result, a ticket reply telling its owner).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::workspace {

struct MaterialInput {
  std::string type;
  std::string title;
  std::string content;
  std::optional<std::vector<std::string>> images;
  std::optional<std::string> usage_platforms;
  std::string file_url;
  std::string file_type;
  std::string thumbnail;
};

// Reads and checks a material body as the content factory sends it; the message names the member.
Result<MaterialInput> read_material(const json& body);

Result<std::int64_t> insert_material(Connection& db, std::int64_t user_id, const MaterialInput& in,
                                     std::int64_t created_at);

// The owner's materials, newest first: `type` exact, `keyword` anywhere in title or content,
// `downloaded` whether a download time is set.
struct MaterialFilter {
  std::optional<std::string> type;
  std::optional<std::string> keyword;
  std::optional<bool> downloaded;
};
Result<sql::PageOf<json>> list_materials(Connection& db, std::int64_t owner,
                                         const MaterialFilter& filter, std::int64_t limit,
                                         std::int64_t offset);
// The public form of one of the owner's materials, or nothing.
Result<std::optional<json>> load_material(Connection& db, std::int64_t owner, std::int64_t id);

// Absent members keep their value; `downloaded_at` applies only when `set_downloaded`.
struct MaterialChange {
  std::optional<std::string> title;
  std::optional<std::string> content;
  bool set_downloaded = false;
  std::optional<std::int64_t> downloaded_at;
};
// False when the owner has no such material (likewise for the deletes and marks below).
Result<bool> update_material(Connection& db, std::int64_t owner, std::int64_t id,
                             const MaterialChange& change, std::int64_t now);
// The deleted material's addresses (file, thumbnail, pictures), or nothing when it was not found.
Result<std::optional<std::vector<std::string>>> delete_material(Connection& db, std::int64_t owner,
                                                                std::int64_t id);

struct NotificationInput {
  std::string type;  // system, message, recruitment, content, chat, payment
  std::string title;
  std::string content;
  std::optional<json> metadata;
};

Result<std::int64_t> add_notification(Connection& db, std::int64_t user_id,
                                      const NotificationInput& in, std::int64_t created_at,
                                      bool read = false);

// What the notification centre's tabs ask for: one type, or only the unread ones.
struct NotificationQuery {
  std::optional<std::string> type;
  bool unread_only = false;
};
// One page of the owner's notifications, newest first, and the owner's whole counts that the
// tabs show whatever page or tab is open.
struct NotificationPage {
  sql::PageOf<json> page;
  std::int64_t all = 0;
  std::int64_t unread = 0;
};
Result<NotificationPage> list_notifications(Connection& db, std::int64_t owner,
                                            const NotificationQuery& query, std::int64_t limit,
                                            std::int64_t offset);
Result<bool> mark_notification_read(Connection& db, std::int64_t owner, std::int64_t id);
// The number of notifications it marked.
Result<int> mark_all_notifications_read(Connection& db, std::int64_t owner);
Result<bool> delete_notification(Connection& db, std::int64_t owner, std::int64_t id);

}  // namespace lumora::platform::workspace
