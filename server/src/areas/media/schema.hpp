// Media: room held for uploads still streaming in.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// An upload takes its room here when it is admitted and gives it back once the file is stored
// (as an uploads row) or refused, so parallel uploads of one user cannot all pass one quota
// check. Rows left by a process that died mid-upload are cleared at the next start.
inline constexpr std::string_view kMedia = R"sql(
CREATE TABLE upload_reservations (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  bytes INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX upload_reservations_by_user ON upload_reservations(user_id);
)sql";

}  // namespace lumora::platform::schema
