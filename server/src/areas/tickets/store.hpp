// Tickets and their responses: every query of the area, scoped to the caller.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::tickets {

// "TK" + creation date + the row id, unique because the id is.
std::string ticket_number(std::int64_t created_at, std::int64_t id);

struct TicketFilter {
  std::optional<std::int64_t> user_id;
  std::optional<std::int64_t> agent_id;
  std::optional<std::string> states;  // JSON array of states
  std::optional<std::string> category;
  std::optional<std::string> priority;
  std::optional<std::string> keyword;  // matched anywhere in title, number, name or phone
  std::string order = "ORDER BY t.created_at DESC, t.id DESC";  // from `ticket_order` only
};

// The ORDER BY clause for a `sort` and `order` query (createdAt, priority by its rank,
// status by its place in the workflow), or the refusal's text.
std::expected<std::string, std::string> ticket_order(const std::optional<std::string>& sort,
                                                     const std::optional<std::string>& order);

Result<sql::PageOf<json>> list_tickets(Connection& db, const AuthUser& me,
                                       const TicketFilter& filter, const Page& page);
// The ticket as the caller may see it, or nothing when it does not exist for the caller.
Result<std::optional<json>> load_ticket(Connection& db, const AuthUser& me, std::int64_t id);
// Internal notes only for agents and administrators.
Result<json> ticket_responses(Connection& db, std::int64_t id, bool with_internal);

struct NewTicket {
  std::string title, content, category, priority;
};
Result<std::int64_t> create_ticket(Connection& db, const AuthUser& me, const NewTicket& ticket,
                                   std::int64_t now);

struct NewResponse {
  std::int64_t ticket_id = 0;
  std::string author;
  std::string role;
  std::string content;
  bool internal = false;
};
Result<std::int64_t> add_response(Connection& db, const AuthUser& me, const NewResponse& response,
                                  std::int64_t now);

// `take` makes the caller the handler.
Result<void> set_status(Connection& db, std::int64_t id, const std::string& status, bool take,
                        std::int64_t handler_id, const std::string& handler_name, std::int64_t now);

// Adds the ticket to the ticket counts (`sign` 1) or takes it back out (-1). Every writer of
// `tickets` calls it in the transaction of its change: after an insert, and before and after
// changing a ticket's state.
Result<void> count_ticket(Connection& db, std::int64_t ticket_id, int sign);

// Counts per state of the tickets the caller sees.
Result<json> count_by_state(Connection& db, const AuthUser& me,
                            std::optional<std::int64_t> agent_id);

}  // namespace lumora::platform::tickets
