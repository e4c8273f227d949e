// The ticket area's queries: tickets and responses as the caller's role may see them.
#include "areas/tickets/store.hpp"

#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::tickets {
namespace {

// Which tickets the caller sees: its own (customer), its customers' (agent), all (admin).
// Parameters 1-2: role name, caller id.
#define LUMORA_TICKET_SCOPE \
  " (?1 = 'admin' OR (?1 = 'agent' AND t.agent_id = ?2) OR (?1 = 'customer' AND t.user_id = ?2))"

constexpr const char* kColumns =
    "t.id, t.ticket_no, t.title, t.content, t.category, t.priority, t.status, t.user_id,"
    " t.agent_id, t.assignee_id, t.assignee_name, t.created_at, t.updated_at,"
    " u.name AS user_name, u.phone AS user_phone, u.company AS user_company,"
    " (SELECT COALESCE(NULLIF(a.name, ''), a.phone) FROM users a WHERE a.id = t.agent_id)"
    " AS agent_name,"
    " (SELECT COUNT(*) FROM ticket_responses r WHERE r.ticket_id = t.id AND r.is_internal = 0)"
    " AS response_count";
constexpr const char* kFrom = " FROM tickets t JOIN users u ON u.id = t.user_id";

json ticket_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"ticketNo", r.text("ticket_no")},
          {"title", r.text("title")},
          {"content", r.text("content")},
          {"category", r.text("category")},
          {"priority", r.text("priority")},
          {"status", r.text("status")},
          {"userId", r.int64("user_id")},
          {"agentId", r.int64_or_null("agent_id")},
          {"agentName", r.text_or_null("agent_name")},
          {"assigneeId", r.int64_or_null("assignee_id")},
          {"assigneeName", r.text_or_null("assignee_name")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))},
          {"user",
           {{"id", r.int64("user_id")},
            {"name", r.text("user_name")},
            {"phone", r.text("user_phone")},
            {"company", r.text("user_company")}}},
          {"userName", r.text("user_name")},
          {"responseCount", r.int64("response_count")}};
}

}  // namespace

std::expected<std::string, std::string> ticket_order(const std::optional<std::string>& sort,
                                                     const std::optional<std::string>& order) {
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "t.created_at"},
      {"priority",
       "CASE t.priority WHEN 'low' THEN 0 WHEN 'medium' THEN 1 WHEN 'high' THEN 2"
       " WHEN 'urgent' THEN 3 ELSE 4 END"},
      {"status",
       "CASE t.status WHEN 'pending' THEN 0 WHEN 'processing' THEN 1 WHEN 'resolved' THEN 2"
       " WHEN 'closed' THEN 3 ELSE 4 END"},
  };
  return order_by(sort, order, kSortable, "ORDER BY t.created_at DESC, t.id DESC", "t.id DESC");
}

std::string ticket_number(std::int64_t created_at, std::int64_t id) {
  std::string digits = std::to_string(id);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return "TK" + utc_time(created_at, "%Y%m%d") + digits;
}

Result<sql::PageOf<json>> list_tickets(Connection& db, const AuthUser& me,
                                       const TicketFilter& filter, const Page& page) {
  std::string from = std::string(kFrom) +
                     " WHERE" LUMORA_TICKET_SCOPE
                     " AND (?3 IS NULL OR t.user_id = ?3) AND (?4 IS NULL OR t.agent_id = ?4)"
                     " AND (?5 IS NULL OR t.status IN (SELECT value FROM json_each(?5)))"
                     " AND (?6 IS NULL OR t.category = ?6) AND (?7 IS NULL OR t.priority = ?7)"
                     " AND (?8 IS NULL OR t.title LIKE ?8 ESCAPE '\\' OR t.ticket_no LIKE ?8"
                     " ESCAPE '\\' OR u.name LIKE ?8 ESCAPE '\\' OR u.phone LIKE ?8 ESCAPE '\\')";
  std::optional<std::string> keyword;
  if (filter.keyword) keyword = sql::like_contains(*filter.keyword);
  return sql::page(db, {kColumns, from, filter.order}, page.size, page.offset(), ticket_json,
                   role_name(me.role), me.id, filter.user_id, filter.agent_id, filter.states,
                   filter.category, filter.priority, keyword);
}

Result<std::optional<json>> load_ticket(Connection& db, const AuthUser& me, std::int64_t id) {
  return sql::one(
      db, std::string("SELECT ") + kColumns + kFrom + " WHERE" LUMORA_TICKET_SCOPE " AND t.id = ?3",
      ticket_json, role_name(me.role), me.id, id);
}

Result<json> ticket_responses(Connection& db, std::int64_t id, bool with_internal) {
  return sql::json_rows(
      db,
      "SELECT id, user_id, user_name, user_role, content, is_internal, created_at"
      " FROM ticket_responses WHERE ticket_id = ? AND (? OR is_internal = 0)"
      " ORDER BY created_at, id",
      [](sql::Row& r) -> json {
        return {{"id", r.int64("id")},
                {"userId", r.int64_or_null("user_id")},
                {"userName", r.text("user_name")},
                {"userRole", r.text("user_role")},
                {"content", r.text("content")},
                {"isInternal", r.flag("is_internal")},
                {"createdAt", iso_time(r.int64("created_at"))}};
      },
      id, with_internal);
}

Result<std::int64_t> create_ticket(Connection& db, const AuthUser& me, const NewTicket& ticket,
                                   std::int64_t now) {
  std::optional<std::int64_t> agent = me.role == Role::Customer ? me.agent_id : std::nullopt;
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto id = sql::insert(db,
                        "INSERT INTO tickets (user_id, agent_id, title, content, category,"
                        " priority, status, created_at, updated_at)"
                        " VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?)",
                        me.id, agent, ticket.title, ticket.content, ticket.category,
                        ticket.priority, now, now);
  if (!id) return fail(id.error());
  auto numbered =
      sql::exec(db, "UPDATE tickets SET ticket_no = ? WHERE id = ?", ticket_number(now, *id), *id);
  if (!numbered) return fail(numbered.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return *id;
}

Result<std::int64_t> add_response(Connection& db, const AuthUser& me, const NewResponse& response,
                                  std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto id = sql::insert(db,
                        "INSERT INTO ticket_responses (ticket_id, user_id, user_name, user_role,"
                        " content, is_internal, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        response.ticket_id, me.id, response.author, response.role, response.content,
                        response.internal, now);
  if (!id) return fail(id.error());
  auto touched =
      sql::exec(db, "UPDATE tickets SET updated_at = ? WHERE id = ?", now, response.ticket_id);
  if (!touched) return fail(touched.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return *id;
}

Result<void> set_status(Connection& db, std::int64_t id, const std::string& status, bool take,
                        std::int64_t handler_id, const std::string& handler_name,
                        std::int64_t now) {
  auto updated = sql::exec(db,
                           "UPDATE tickets SET status = ?1, updated_at = ?2,"
                           " assignee_id = CASE WHEN ?3 THEN ?4 ELSE assignee_id END,"
                           " assignee_name = CASE WHEN ?3 THEN ?5 ELSE assignee_name END"
                           " WHERE id = ?6",
                           status, now, take, handler_id, handler_name, id);
  if (!updated) return fail(updated.error());
  return {};
}

Result<json> count_by_state(Connection& db, const AuthUser& me,
                            std::optional<std::int64_t> agent_id) {
  json counts = json::object();
  auto stmt = sql::prepare(db,
                           "SELECT t.status AS status, COUNT(*) AS n FROM tickets t"
                           " WHERE" LUMORA_TICKET_SCOPE
                           " AND (?3 IS NULL OR t.agent_id = ?3) GROUP BY t.status",
                           role_name(me.role), me.id, agent_id);
  if (!stmt) return fail(stmt.error());
  auto walked = sql::walk(*stmt, [&](sql::Row& r) { counts[r.text("status")] = r.int64("n"); });
  if (!walked) return fail(walked.error());
  return counts;
}

}  // namespace lumora::platform::tickets
