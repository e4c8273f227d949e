// Announcements: what administrators publish to every account, agents or customers.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Creates the announcements table and an index on status and publish time. The CHECK lists hold
// type, target and status to fixed words, but published_at may be null whatever the status, so
// readers have to test both.
inline constexpr std::string_view kAnnouncements = R"sql(
CREATE TABLE announcements (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('info', 'warning', 'important')),
  target TEXT NOT NULL CHECK (target IN ('all', 'agent', 'user')),
  status TEXT NOT NULL CHECK (status IN ('draft', 'published', 'archived')),
  published_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX announcements_by_status ON announcements(status, published_at);
)sql";

}  // namespace lumora::platform::schema
