// The content factory's generation history: every query of the area, per owner.
#pragma once

#include <cstdint>
#include <string>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::factory {

struct HistoryInput {
  std::string feature, category, content;
  std::string config;  // JSON text
  std::string status, provider, model, source;
};

// The owner's entries, newest first.
Result<sql::PageOf<json>> list_history(Connection& db, std::int64_t owner, const Page& page);
Result<std::int64_t> insert_history(Connection& db, std::int64_t owner, const HistoryInput& in,
                                    std::int64_t now);
// False when the owner has no such entry.
Result<bool> delete_history(Connection& db, std::int64_t owner, std::int64_t id);

}  // namespace lumora::platform::factory
