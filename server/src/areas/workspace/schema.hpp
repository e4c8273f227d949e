// Customer workspace: the content library and the notification centre.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// `images` holds a JSON list of addresses; `usage_platforms` is kept as the text the
// writer sent (older writers put a JSON list of image addresses there).
inline constexpr std::string_view kWorkspace = R"sql(
CREATE TABLE materials (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  images TEXT,
  usage_platforms TEXT,
  file_url TEXT NOT NULL DEFAULT '',
  file_type TEXT NOT NULL DEFAULT '',
  thumbnail TEXT NOT NULL DEFAULT '',
  downloaded_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX materials_by_user ON materials(user_id, created_at);

CREATE TABLE notifications (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  metadata TEXT,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX notifications_by_user ON notifications(user_id, created_at);
)sql";

// The notification centre's type and unread tabs page from index entries in time order, and
// the unread count reads entries alone.
inline constexpr std::string_view kNotificationTabIndexes = R"sql(
CREATE INDEX notifications_by_user_type ON notifications(user_id, type, created_at);
CREATE INDEX notifications_by_user_unread ON notifications(user_id, is_read, created_at);
)sql";

}  // namespace lumora::platform::schema
