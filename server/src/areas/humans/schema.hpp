// Digital humans, voice clones, video clones: each row belongs to one user.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Deleting a user removes all their rows here, while deleting a human keeps its videos and only
// clears human_id; SQLite does both only on connections with foreign keys switched on. The CHECK
// lists repeat those of the routes, but style and voice are unchecked here. A voice clone must
// have its audio_url, whereas both video sources may be NULL because a digital_human clone has
// none. Times are whole seconds. The by_user indexes match the listing by owner and creation time,
// and the by_status ones find clones by state across users.
inline constexpr std::string_view kHumans = R"sql(
CREATE TABLE digital_humans (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  gender TEXT NOT NULL CHECK (gender IN ('female', 'male')),
  style TEXT NOT NULL,
  voice TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  avatar TEXT,
  status TEXT NOT NULL DEFAULT 'active',
  usage_count INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX digital_humans_by_user ON digital_humans(user_id, created_at);

CREATE TABLE voice_clones (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL CHECK (gender IN ('female', 'male')),
  language TEXT NOT NULL CHECK (language IN ('zh-CN', 'en-US')),
  audio_url TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'processing' CHECK (status IN ('processing', 'ready', 'failed')),
  progress INTEGER NOT NULL DEFAULT 0,
  sample_url TEXT,
  provider TEXT,
  fail_reason TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX voice_clones_by_user ON voice_clones(user_id, created_at);
CREATE INDEX voice_clones_by_status ON voice_clones(status);

CREATE TABLE video_clones (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  human_id INTEGER REFERENCES digital_humans(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('digital_human', 'talking_photo', 'lip_sync')),
  description TEXT NOT NULL DEFAULT '',
  source_image_url TEXT,
  source_video_url TEXT,
  status TEXT NOT NULL DEFAULT 'processing' CHECK (status IN ('processing', 'ready', 'failed')),
  progress INTEGER NOT NULL DEFAULT 0,
  video_url TEXT,
  provider TEXT,
  fail_reason TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX video_clones_by_user ON video_clones(user_id, created_at);
CREATE INDEX video_clones_by_status ON video_clones(status);
)sql";

}  // namespace lumora::platform::schema
