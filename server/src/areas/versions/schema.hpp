// The mobile apps' released versions.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// The CHECKs and defaults back up the tests in the routes. No constraint makes a platform's
// `version_code` unique, so two rows may share one, and `latest_version` then takes the higher id.
inline constexpr std::string_view kAppVersions = R"sql(
CREATE TABLE app_versions (
  id INTEGER PRIMARY KEY,
  platform TEXT NOT NULL CHECK (platform IN ('android', 'ios')),
  version_name TEXT NOT NULL,
  version_code INTEGER NOT NULL,
  download_url TEXT NOT NULL DEFAULT '',
  update_content TEXT NOT NULL DEFAULT '',
  force_update INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'inactive')),
  size TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
)sql";

}  // namespace lumora::platform::schema
