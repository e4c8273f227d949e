// Writes into the workspace tables, shared by the routes, the demo data and other areas
// (a finished AI job saving its result, a ticket reply telling its owner).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database.hpp"
#include "core/http_api.hpp"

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

// The public form of one material row, selected with kMaterialColumns.
extern const char* const kMaterialColumns;
json material_json(const Statement& row);

struct NotificationInput {
  std::string type;  // system, message, recruitment, content, chat, payment
  std::string title;
  std::string content;
  std::optional<json> metadata;
};

Result<std::int64_t> add_notification(Connection& db, std::int64_t user_id,
                                      const NotificationInput& in, std::int64_t created_at,
                                      bool read = false);

}  // namespace lumora::platform::workspace
