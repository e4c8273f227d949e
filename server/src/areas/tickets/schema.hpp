// Support tickets and the answers on them.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Creates the two tables behind the ticket store, with times kept as integers. Deleting a user
// removes the tickets that user filed and, with them, their responses; a deleted agent, assignee
// or response author is only set to NULL, while the copied names remain. ticket_no may be NULL
// because it is built from the row id, which exists only after the insert.
inline constexpr std::string_view kTickets = R"sql(
CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  ticket_no TEXT UNIQUE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  agent_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  category TEXT NOT NULL,
  priority TEXT NOT NULL,
  status TEXT NOT NULL,
  assignee_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  assignee_name TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX tickets_by_user ON tickets(user_id, created_at);
CREATE INDEX tickets_by_agent ON tickets(agent_id, created_at);

CREATE TABLE ticket_responses (
  id INTEGER PRIMARY KEY,
  ticket_id INTEGER NOT NULL REFERENCES tickets(id) ON DELETE CASCADE,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  user_name TEXT NOT NULL,
  user_role TEXT NOT NULL,
  content TEXT NOT NULL,
  is_internal INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX ticket_responses_by_ticket ON ticket_responses(ticket_id, created_at);
)sql";

}  // namespace lumora::platform::schema
