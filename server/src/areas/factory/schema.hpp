// AI content factory: the generation history of each customer.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Applied as migration 6 by the area's routes. `config` holds JSON text, hence the default 'null'
// rather than an empty string. The index serves the per-user listing, which sorts by created_at
// within one user_id.
inline constexpr std::string_view kFactory = R"sql(
CREATE TABLE ai_history (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  feature TEXT NOT NULL,
  category TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  config TEXT NOT NULL DEFAULT 'null',
  status TEXT NOT NULL CHECK (status IN ('success', 'failed')),
  provider TEXT NOT NULL DEFAULT '',
  model TEXT NOT NULL DEFAULT '',
  source TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE INDEX ai_history_by_user ON ai_history(user_id, created_at);
)sql";

}  // namespace lumora::platform::schema
