// Mobile app versions: every query of the area.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::versions {

// Members of a version; absent ones keep their stored value on update (the insert's defaults
// on create).
struct VersionInput {
  std::optional<std::string> platform, name, url, content, status, size;
  std::optional<std::int64_t> code;
  std::optional<bool> force;
};

struct VersionFilter {
  std::optional<std::string> platform;
  std::optional<std::string> status;
  std::string order = "ORDER BY created_at DESC, id DESC";  // from `version_order` only
};

// The ORDER BY clause for a `sort` and `order` query (createdAt, versionCode, status), or
// the refusal's text.
std::expected<std::string, std::string> version_order(const std::optional<std::string>& sort,
                                                      const std::optional<std::string>& order);

Result<sql::PageOf<json>> list_versions(Connection& db, const VersionFilter& filter,
                                        const Page& page);
Result<std::optional<json>> load_version(Connection& db, std::int64_t id);
// The newest active version of a platform.
Result<std::optional<json>> latest_version(Connection& db, const std::string& platform);
// `platform`, `name` and `code` are required here.
Result<std::int64_t> insert_version(Connection& db, const VersionInput& in, std::int64_t now);
// False when there is no such version.
Result<bool> update_version(Connection& db, std::int64_t id, const VersionInput& in,
                            std::int64_t now);
Result<bool> delete_version(Connection& db, std::int64_t id);

}  // namespace lumora::platform::versions
