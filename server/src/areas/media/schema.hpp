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

// Composition jobs as every server process sees them: the owner process runs ffmpeg and
// writes progress and a heartbeat here; any process answers a job's state from its row and
// asks for a stop through `cancel_requested`. Lengths are kept in milliseconds, the speed in
// thousandths.
inline constexpr std::string_view kVideoJobs = R"sql(
CREATE TABLE video_jobs (
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('running', 'done', 'failed', 'cancelled')),
  instance TEXT NOT NULL,
  owner TEXT NOT NULL,
  total_ms INTEGER,
  processed_ms INTEGER NOT NULL DEFAULT 0,
  speed_milli INTEGER,
  cancel_requested INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT '',
  log TEXT NOT NULL DEFAULT '',
  result TEXT,
  created_at INTEGER NOT NULL,
  heartbeat_at INTEGER NOT NULL,
  finished_at INTEGER
);
CREATE INDEX video_jobs_by_status ON video_jobs(status, heartbeat_at);
CREATE INDEX video_jobs_by_finish ON video_jobs(finished_at);
)sql";

}  // namespace lumora::platform::schema
