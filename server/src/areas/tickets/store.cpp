// The ticket area's queries: tickets and responses as the caller's role may see them.
#include "areas/tickets/store.hpp"

#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::tickets {
namespace {

// Which tickets the caller sees: its own (customer), its customers' (agent), all (admin), with
// the list's filters. One plain equality per role, so each statement reads only the caller's
// rows through its index. A customer's rows are the fewest: where a customer is named (the
// caller or `userId`), the agent equality is kept off its index (`+`) so the planner takes the
// customer's.
sql::Where scoped(const std::string& from, const AuthUser& me, const TicketFilter& filter = {}) {
  // Either way of naming a customer counts here. For agent 7 with `userId` 42 the text becomes
  // `+t.agent_id = ? AND t.user_id = ?`, and the unary plus makes SQLite use the first term only
  // as a check.
  bool by_customer = me.role == Role::Customer || filter.user_id;
  const char* agent_is = by_customer ? "+t.agent_id = ?" : "t.agent_id = ?";
  // The always-true condition gives the text a WHERE from the start, so each later condition is
  // simply added to it, whichever of them apply.
  sql::Where where(from + " WHERE 1 = 1");
  // The role's equality is added before the filter's and never replaced by it. A customer that
  // filters by another user's id asks for two different values of `t.user_id` and gets no rows.
  if (me.role == Role::Customer) where.and_("t.user_id = ?", me.id);
  if (me.role == Role::Agent) where.and_(agent_is, me.id);
  where.and_if(filter.user_id, "t.user_id = ?");
  where.and_if(filter.agent_id, agent_is);
  if (filter.states) {
    // One state across the platform is walked newest first in the state index. Otherwise the
    // caller's index or the time index gives the order and the states are only checked (`|| ''`):
    // an index per state would have every match sorted before a page is taken.
    json states = json::parse(*filter.states, nullptr, false);
    // Parsing without exceptions turns malformed text into a discarded value, for which
    // `is_array()` is false, so it takes the `json_each` branch like a list of several states.
    // Only an admin's list without customer or agent gets the plain equality, because there no
    // other equality on a person narrows the rows.
    if (me.role == Role::Admin && !by_customer && !filter.agent_id && states.is_array() &&
        states.size() == 1 && states[0].is_string()) {
      where.and_("t.status = ?", states[0].get<std::string>());
    } else {
      where.and_("t.status || '' IN (SELECT value FROM json_each(?))", *filter.states);
    }
  }
  where.and_if(filter.category, "t.category = ?");
  where.and_if(filter.priority, "t.priority = ?");
  return where;
}

// The same tickets as counts per agent, state, category and priority, where the filter needs no
// customer or keyword (a customer's own tickets are few and counted through their index).
std::optional<sql::Where> counted(const AuthUser& me, const TicketFilter& filter) {
  // The counts hold no customer and no text, so such filters cannot be answered from them. An
  // empty result tells the caller to count through `scoped` instead.
  if (me.role == Role::Customer || filter.user_id || filter.keyword) return std::nullopt;
  sql::Where where("FROM ticket_counts c WHERE 1 = 1");
  // `agent_key` is 0 for tickets without an agent (see `count_ticket`), so an agent's equality
  // leaves those out, just as `t.agent_id = ?` does on the tickets themselves.
  if (me.role == Role::Agent) where.and_("c.agent_key = ?", me.id);
  where.and_if(filter.agent_id, "c.agent_key = ?");
  where.and_if(filter.states, "c.status IN (SELECT value FROM json_each(?))");
  where.and_if(filter.category, "c.category = ?");
  where.and_if(filter.priority, "c.priority = ?");
  return where;
}

// Needs the aliases `t` and `u` of `kFrom`. The agent's name falls back to the phone when it is
// empty and is NULL when the ticket has no agent. `response_count` leaves out internal notes for
// every role, so agents may see more responses in a ticket than its count says.
constexpr const char* kColumns =
    "t.id, t.ticket_no, t.title, t.content, t.category, t.priority, t.status, t.user_id,"
    " t.agent_id, t.assignee_id, t.assignee_name, t.created_at, t.updated_at,"
    " u.name AS user_name, u.phone AS user_phone, u.company AS user_company,"
    " (SELECT COALESCE(NULLIF(a.name, ''), a.phone) FROM users a WHERE a.id = t.agent_id)"
    " AS agent_name,"
    " (SELECT COUNT(*) FROM ticket_responses r WHERE r.ticket_id = t.id AND r.is_internal = 0)"
    " AS response_count";
// An inner join: a ticket without its user row would vanish from the page while the count without
// a join still included it.
constexpr const char* kFrom = "FROM tickets t JOIN users u ON u.id = t.user_id";

// Reads its columns by the names given in `kColumns`, so a column renamed or dropped there must
// change here too. Agent and assignee may be null; the customer's members come from the join and
// are read as present.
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
  // The CASE ranks replace alphabetical order, which would put 'high' before 'low' and 'closed'
  // before 'pending'. A value outside the list ranks 4, after the known ones when ascending. The
  // SQL text comes from this table, so a new sortable name needs an entry here.
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "t.created_at"},
      {"priority",
       "CASE t.priority WHEN 'low' THEN 0 WHEN 'medium' THEN 1 WHEN 'high' THEN 2"
       " WHEN 'urgent' THEN 3 ELSE 4 END"},
      {"status",
       "CASE t.status WHEN 'pending' THEN 0 WHEN 'processing' THEN 1 WHEN 'resolved' THEN 2"
       " WHEN 'closed' THEN 3 ELSE 4 END"},
  };
  // The id settles ties, so tickets created in the same second keep one order and do not move
  // between pages.
  return order_by(sort, order, kSortable, "ORDER BY t.created_at DESC, t.id DESC", "t.id DESC");
}

std::string ticket_number(std::int64_t created_at, std::int64_t id) {
  // Id 42 becomes "000042"; id 1234567 is already longer than six digits and stays whole. The size
  // check also keeps the unsigned subtraction from wrapping. The day is taken in UTC, so it can
  // differ from the local day.
  std::string digits = std::to_string(id);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return "TK" + utc_time(created_at, "%Y%m%d") + digits;
}

Result<sql::PageOf<json>> list_tickets(Connection& db, const AuthUser& me,
                                       const TicketFilter& filter, const Page& page) {
  // A keyword is also matched against the customer's name and phone, so this path needs the join
  // for both filtering and counting, and one statement does it all. Without a keyword the work is
  // split into a count, a page of ids and the rows of those ids.
  if (filter.keyword) {
    sql::Where where = scoped(kFrom, me, filter);
    where.and_if_each(std::optional<std::string>(sql::like_contains(*filter.keyword)),
                      "(t.title LIKE ? ESCAPE '\\' OR t.ticket_no LIKE ? ESCAPE '\\'"
                      " OR u.name LIKE ? ESCAPE '\\' OR u.phone LIKE ? ESCAPE '\\')",
                      4);
    return sql::select_page(db, kColumns, where, filter.order, page.size, page.offset(),
                            ticket_json);
  }
  // Every ticket has its customer (the key is enforced), so without a keyword the count needs no
  // join and reads the index alone.
  sql::PageOf<json> out;
  auto sums = counted(me, filter);
  // SUM over no rows is NULL, which COALESCE turns into a total of 0. COUNT(*) gives 0 by itself.
  auto count = sums ? sql::select_number(db, "COALESCE(SUM(c.tickets), 0)", *sums)
                    : sql::select_number(db, "COUNT(*)", scoped("FROM tickets t", me, filter));
  if (!count) return fail(count.error());
  out.total = *count;
  // The page's ids from the tickets' own index entries, then only the page's rows with their
  // customer, agent and replies: a deep page or a wide filter walks index entries alone.
  auto ids = sql::select_rows(
      db, "t.id AS id", scoped("FROM tickets t", me, filter), filter.order + " LIMIT ? OFFSET ?",
      [](sql::Row& r) { return r.int64("id"); }, page.size, page.offset());
  if (!ids) return fail(ids.error());
  // A page past the end has no ids but still reports the total, so the caller can tell it from an
  // empty list.
  if (ids->empty()) return out;
  // The ids travel as one JSON array in one parameter, so the statement's text is the same for
  // every page size.
  json list = json::array();
  for (std::int64_t id : *ids) list.push_back(id);
  // No role condition is repeated here because the ids already come from a `scoped` query. Ids
  // from any other source would need one.
  auto rows = sql::all(db,
                       std::string("SELECT ") + kColumns + " " + kFrom +
                           " WHERE t.id IN (SELECT value FROM json_each(?))",
                       ticket_json, list.dump());
  if (!rows) return fail(rows.error());
  // `IN` promises no order: for ids 9, 4, 7 the rows may come back as 4, 7, 9. The map lets the
  // loop below restore the order of the page.
  std::map<std::int64_t, json> by_id;
  for (json& row : *rows) by_id.emplace(row["id"].get<std::int64_t>(), std::move(row));
  for (std::int64_t id : *ids) {
    // An id whose row did not come back is skipped, so a page can hold fewer rows than ids.
    if (auto found = by_id.find(id); found != by_id.end())
      out.rows.push_back(std::move(found->second));
  }
  return out;
}

Result<std::optional<json>> load_ticket(Connection& db, const AuthUser& me, std::int64_t id) {
  // The role's condition is part of the lookup, so a ticket of someone else gives the same empty
  // result as an id that does not exist.
  sql::Where where = scoped(kFrom, me);
  where.and_("t.id = ?", id);
  auto stmt = sql::prepare_select(db, kColumns, where, "");
  if (!stmt) return fail(stmt.error());
  auto found = stmt->step();
  if (!found) return fail(found.error());
  if (!*found) return std::optional<json>();
  sql::Row row(*stmt);
  std::optional<json> out(ticket_json(row));
  // Errors from reading columns gather in the row, so they can only be checked once `ticket_json`
  // has read them all.
  if (!row.error().empty()) return fail(row.error());
  return out;
}

Result<json> ticket_responses(Connection& db, std::int64_t id, bool with_internal) {
  // Nothing here ties the ticket to a caller, so access to it has to be settled first, for example
  // with `load_ticket`. When `with_internal` is true, `(? OR is_internal = 0)` holds for every
  // row; when false, only public responses pass. The id orders responses of the same second.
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
  // A customer's ticket goes to the customer's own agent, if there is one. Tickets created by
  // other roles start without an agent and are counted under key 0.
  std::optional<std::int64_t> agent = me.role == Role::Customer ? me.agent_id : std::nullopt;
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // The insert must come first because the ticket number contains the row id. The number is filled
  // in by the update below, within the same transaction, so no ticket is committed without one.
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
  // Runs after the insert because `count_ticket` reads agent, state, category and priority from
  // the stored row.
  if (auto ok = count_ticket(db, *id, 1); !ok) return fail(ok.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return *id;
}

Result<std::int64_t> add_response(Connection& db, const AuthUser& me, const NewResponse& response,
                                  std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // The author's name and role are stored with the response, so `ticket_responses` can show them
  // without a join and later changes to the user do not alter them.
  auto id = sql::insert(db,
                        "INSERT INTO ticket_responses (ticket_id, user_id, user_name, user_role,"
                        " content, is_internal, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        response.ticket_id, me.id, response.author, response.role, response.content,
                        response.internal, now);
  if (!id) return fail(id.error());
  // Any response, an internal note included, moves the ticket's `updated_at`. Its state stays the
  // same, so the ticket counts need no change.
  auto touched =
      sql::exec(db, "UPDATE tickets SET updated_at = ? WHERE id = ?", now, response.ticket_id);
  if (!touched) return fail(touched.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return *id;
}

Result<void> set_status(Connection& db, std::int64_t id, const std::string& status, bool take,
                        std::int64_t handler_id, const std::string& handler_name,
                        std::int64_t now) {
  // May run inside a transaction the caller already opened. Then `*tx` is empty, and the caller
  // has to commit.
  auto tx = begin_unless_open(db);
  if (!tx) return fail(tx.error());
  // Must run before the update, while the row still holds the old state. Going from 'pending' to
  // 'processing' takes 1 from the pending count here and adds 1 to the processing count after the
  // update.
  if (auto ok = count_ticket(db, id, -1); !ok) return fail(ok.error());
  // The parameters are numbered because `take` (?3) decides two columns. When it is false, both
  // assignee columns keep their values and the handler arguments have no effect.
  auto updated = sql::exec(db,
                           "UPDATE tickets SET status = ?1, updated_at = ?2,"
                           " assignee_id = CASE WHEN ?3 THEN ?4 ELSE assignee_id END,"
                           " assignee_name = CASE WHEN ?3 THEN ?5 ELSE assignee_name END"
                           " WHERE id = ?6",
                           status, now, take, handler_id, handler_name, id);
  if (!updated) return fail(updated.error());
  if (auto ok = count_ticket(db, id, 1); !ok) return fail(ok.error());
  if (*tx) return (*tx)->commit();
  return {};
}

Result<void> count_ticket(Connection& db, std::int64_t ticket_id, int sign) {
  // The key is read from the ticket's current row. A missing agent becomes 0 because SQLite treats
  // NULLs in a unique key as distinct, so they would never conflict and each ticket would add its
  // own row. On conflict the sign is added: 5 tickets and -1 leave 4. A count that falls to 0
  // keeps its row.
  auto counted = (sql::exec(
      db,
      "INSERT INTO ticket_counts (agent_key, status, category, priority, tickets)"
      " SELECT COALESCE(agent_id, 0), status, category, priority, ?1 FROM tickets WHERE id = ?2"
      " ON CONFLICT (agent_key, status, category, priority) DO UPDATE SET"
      " tickets = tickets + excluded.tickets",
      sign, ticket_id));
  if (!counted) return fail(counted.error());
  return {};
}

Result<json> count_by_state(Connection& db, const AuthUser& me,
                            std::optional<std::int64_t> agent_id) {
  json counts = json::object();
  TicketFilter filter;
  filter.agent_id = agent_id;
  auto sums = counted(me, filter);
  // HAVING drops states whose counts have fallen to 0, since their rows stay in the table. Both
  // statements therefore leave out states without tickets, and readers must take a missing state
  // as 0.
  auto stmt = sums ? sql::prepare_select(db, "c.status AS status, SUM(c.tickets) AS n", *sums,
                                         "GROUP BY c.status HAVING SUM(c.tickets) > 0")
                   : sql::prepare_select(db, "t.status AS status, COUNT(*) AS n",
                                         scoped("FROM tickets t", me, filter), "GROUP BY t.status");
  if (!stmt) return fail(stmt.error());
  auto walked = sql::walk(*stmt, [&](sql::Row& r) { counts[r.text("status")] = r.int64("n"); });
  if (!walked) return fail(walked.error());
  return counts;
}

}  // namespace lumora::platform::tickets
