// Service tickets: customers file them, their agent (or the platform) handles them.
#include <array>

#include "core/app.hpp"
#include "core/records.hpp"
#include "core/routes.hpp"
#include "core/security.hpp"

namespace lumora::platform::routes {
namespace {

constexpr std::array<std::string_view, 12> kCategories{
    "recruitment", "acquisition", "media",      "digital_human", "customer_service", "knowledge",
    "material",    "referral",    "api_access", "complaint",     "other",            "subscription"};
constexpr std::array<std::string_view, 3> kPriorities{"low", "medium", "high"};
constexpr std::array<std::string_view, 5> kStates{"pending", "processing", "resolved", "closed",
                                                  "rejected"};

std::string display_name(const AuthUser& me, const char* fallback) {
  if (!me.name.empty()) return me.name;
  if (!me.phone.empty()) return me.phone;
  return fallback;
}

std::string_view response_role(Role role) {
  switch (role) {
    case Role::Customer:
      return "user";
    case Role::Agent:
      return "agent";
    case Role::Admin:
      return "admin";
  }
  return "user";
}

// Which tickets the caller sees: its own (customer), its customers' (agent), all (admin).
// Parameters 1-3: role name, caller id, caller id.
#define LUMORA_TICKET_SCOPE                                                           \
  " (?1 = 'admin' OR (?1 = 'agent' AND t.agent_id = ?2) OR (?1 = 'customer' AND t.user_id = ?3))"

constexpr const char* kTicketColumns =
    "SELECT t.id, t.ticket_no, t.title, t.content, t.category, t.priority, t.status, t.user_id,"
    " t.agent_id, t.assignee_id, t.assignee_name, t.created_at, t.updated_at,"
    " u.name, u.phone, u.company,"
    " (SELECT COUNT(*) FROM ticket_responses r WHERE r.ticket_id = t.id AND r.is_internal = 0)"
    " FROM tickets t JOIN users u ON u.id = t.user_id";

json ticket_json(const Statement& s) {
  return {{"id", s.int64(0)},
          {"ticketNo", s.text(1)},
          {"title", s.text(2)},
          {"content", s.text(3)},
          {"category", s.text(4)},
          {"priority", s.text(5)},
          {"status", s.text(6)},
          {"userId", s.int64(7)},
          {"agentId", s.is_null(8) ? json(nullptr) : json(s.int64(8))},
          {"assigneeId", s.is_null(9) ? json(nullptr) : json(s.int64(9))},
          {"assigneeName", s.is_null(10) ? json(nullptr) : json(s.text(10))},
          {"createdAt", iso_time(s.int64(11))},
          {"updatedAt", iso_time(s.int64(12))},
          {"user", {{"id", s.int64(7)}, {"name", s.text(13)}, {"phone", s.text(14)}, {"company", s.text(15)}}},
          {"userName", s.text(13)},
          {"responseCount", s.int64(16)}};
}

void bind_scope(Statement& stmt, const AuthUser& me) {
  stmt.bind(1, role_name(me.role)).bind(2, me.id).bind(3, me.id);
}

// The ticket as the caller may see it, or nothing when it does not exist for the caller.
Result<std::optional<json>> load_ticket(Ctx& ctx, std::int64_t id) {
  std::string sql = std::string(kTicketColumns) + " WHERE t.id = ?4 AND" LUMORA_TICKET_SCOPE;
  auto stmt = ctx.db().prepare(sql);
  if (!stmt) return fail(stmt.error());
  bind_scope(*stmt, ctx.me());
  stmt->bind(4, id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<json>();
  return std::optional<json>(ticket_json(*stmt));
}

std::string like_pattern(const std::string& text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

Reply list_tickets(Ctx& ctx) {
  auto page = read_page(ctx.req);
  if (!page) return refuse(400, page.error());
  auto user_id = query_id(ctx.req, "userId");
  if (!user_id) return refuse(400, user_id.error());
  auto agent_id = query_id(ctx.req, "agentId");
  if (!agent_id) return refuse(400, agent_id.error());

  std::optional<std::string> states;
  if (auto text = query(ctx.req, "status")) {
    json list = json::array();
    std::size_t start = 0;
    while (start <= text->size()) {
      std::size_t comma = text->find(',', start);
      std::string state = text->substr(start, comma == std::string::npos ? std::string::npos
                                                                           : comma - start);
      if (!state.empty()) {
        if (!one_of(kStates, state)) return refuse(400, "工单状态无效: " + state);
        list.push_back(state);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    states = list.dump();
  }
  auto category = query(ctx.req, "category");
  auto priority = query(ctx.req, "priority");
  std::optional<std::string> keyword;
  if (auto text = query(ctx.req, "keyword")) keyword = like_pattern(*text);

  constexpr const char* kFilter =
      " WHERE" LUMORA_TICKET_SCOPE
      " AND (?4 IS NULL OR t.user_id = ?4) AND (?5 IS NULL OR t.agent_id = ?5)"
      " AND (?6 IS NULL OR t.status IN (SELECT value FROM json_each(?6)))"
      " AND (?7 IS NULL OR t.category = ?7) AND (?8 IS NULL OR t.priority = ?8)"
      " AND (?9 IS NULL OR t.title LIKE ?9 ESCAPE '\\' OR t.ticket_no LIKE ?9 ESCAPE '\\'"
      "      OR u.name LIKE ?9 ESCAPE '\\' OR u.phone LIKE ?9 ESCAPE '\\')";
  auto bind_filter = [&](Statement& stmt) {
    bind_scope(stmt, ctx.me());
    stmt.bind(4, *user_id).bind(5, *agent_id).bind(6, states).bind(7, category).bind(8, priority);
    stmt.bind(9, keyword);
  };

  auto count = ctx.db().prepare(
      std::string("SELECT COUNT(*) FROM tickets t JOIN users u ON u.id = t.user_id") + kFilter);
  if (!count) return server_error(count.error());
  bind_filter(*count);
  auto counted = count->step();
  if (!counted) return server_error(counted.error());
  std::int64_t total = count->int64(0);

  auto stmt = ctx.db().prepare(std::string(kTicketColumns) + kFilter +
                               " ORDER BY t.created_at DESC, t.id DESC LIMIT ?10 OFFSET ?11");
  if (!stmt) return server_error(stmt.error());
  bind_filter(*stmt);
  stmt->bind(10, page->size).bind(11, page->offset());
  json list = json::array();
  auto walked = for_each_row(*stmt, [&] {
    list.push_back(ticket_json(*stmt));
  });
  if (!walked) return server_error(walked.error());
  return paged(std::move(list), *page, total);
}

Reply ticket_detail(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto ticket = load_ticket(ctx, id);
  if (!ticket) return server_error(ticket.error());
  if (!*ticket) return refuse(404, "工单不存在");
  // Internal notes stay between the agent and the platform.
  bool staff = ctx.me().role != Role::Customer;
  auto stmt = ctx.db().prepare(
      "SELECT id, user_id, user_name, user_role, content, is_internal, created_at"
      " FROM ticket_responses WHERE ticket_id = ? AND (? OR is_internal = 0)"
      " ORDER BY created_at, id");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, id).bind(2, staff);
  json responses = json::array();
  auto walked = for_each_row(*stmt, [&] {
    responses.push_back({{"id", stmt->int64(0)},
                         {"userId", stmt->is_null(1) ? json(nullptr) : json(stmt->int64(1))},
                         {"userName", stmt->text(2)},
                         {"userRole", stmt->text(3)},
                         {"content", stmt->text(4)},
                         {"isInternal", stmt->int64(5) != 0},
                         {"createdAt", iso_time(stmt->int64(6))}});
  });
  if (!walked) return server_error(walked.error());
  json data = std::move(**ticket);
  data["responses"] = std::move(responses);
  return answer(std::move(data));
}

Reply create_ticket(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string title = trimmed(f.text("title", "标题"));
  std::string content = trimmed(f.text("content", "内容"));
  std::string category = f.text("category", "工单类别");
  std::string priority = f.optional_text("priority", "优先级").value_or("medium");
  if (f.failed()) return refuse(400, f.error());
  if (title.empty()) return refuse(400, "请输入标题");
  if (content.empty()) return refuse(400, "请输入内容");
  if (char_count(title) > 100) return refuse(400, "标题不能超过100个字符");
  if (char_count(content) > 5000) return refuse(400, "内容不能超过5000个字符");
  if (!one_of(kCategories, category)) return refuse(400, "请选择类别");
  if (!one_of(kPriorities, priority)) return refuse(400, "请选择优先级");

  // The ticket belongs to the caller; a `userId` in the body cannot file it for someone else.
  const AuthUser& me = ctx.me();
  std::optional<std::int64_t> agent = me.role == Role::Customer ? me.agent_id : std::nullopt;
  std::int64_t now = now_seconds();
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  auto insert = ctx.db().prepare(
      "INSERT INTO tickets (user_id, agent_id, title, content, category, priority, status,"
      " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?)");
  if (!insert) return server_error(insert.error());
  insert->bind(1, me.id)
      .bind(2, agent)
      .bind(3, title)
      .bind(4, content)
      .bind(5, category)
      .bind(6, priority)
      .bind(7, now)
      .bind(8, now);
  if (auto ok = insert->run(); !ok) return server_error(ok.error());
  std::int64_t id = ctx.db().last_insert_id();
  auto number = ctx.db().prepare("UPDATE tickets SET ticket_no = ? WHERE id = ?");
  if (!number) return server_error(number.error());
  number->bind(1, ticket_number(now, id)).bind(2, id);
  if (auto ok = number->run(); !ok) return server_error(ok.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());

  auto ticket = load_ticket(ctx, id);
  if (!ticket || !*ticket) return server_error(ticket ? "ticket vanished" : ticket.error());
  // The ticket pages test `success` on the unwrapped payload.
  json data = std::move(**ticket);
  data["success"] = true;
  return answer(std::move(data), "工单提交成功", 201);
}

Reply reply_ticket(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string content = trimmed(f.text("content", "回复内容"));
  bool internal = f.optional_flag("isInternal", "内部备注").value_or(false);
  if (f.failed()) return refuse(400, f.error());
  if (content.empty()) return refuse(400, "请输入回复内容");
  if (char_count(content) > 5000) return refuse(400, "回复内容不能超过5000个字符");
  const AuthUser& me = ctx.me();
  if (internal && me.role == Role::Customer) return refuse(403, "没有权限访问");

  auto ticket = load_ticket(ctx, id);
  if (!ticket) return server_error(ticket.error());
  if (!*ticket) return refuse(404, "工单不存在");
  if ((**ticket)["status"] == "closed") return refuse(400, "工单已关闭，无法回复");

  // Author and role come from the session, not from the body.
  std::int64_t now = now_seconds();
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  auto insert = ctx.db().prepare(
      "INSERT INTO ticket_responses (ticket_id, user_id, user_name, user_role, content,"
      " is_internal, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (!insert) return server_error(insert.error());
  std::string name = display_name(me, me.role == Role::Agent ? "代理商" : "用户");
  insert->bind(1, id)
      .bind(2, me.id)
      .bind(3, name)
      .bind(4, response_role(me.role))
      .bind(5, content)
      .bind(6, internal)
      .bind(7, now);
  if (auto ok = insert->run(); !ok) return server_error(ok.error());
  std::int64_t response_id = ctx.db().last_insert_id();
  auto touch = ctx.db().prepare("UPDATE tickets SET updated_at = ? WHERE id = ?");
  if (!touch) return server_error(touch.error());
  touch->bind(1, now).bind(2, id);
  if (auto ok = touch->run(); !ok) return server_error(ok.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  return answer(
           {{"id", response_id},
            {"ticketId", id},
            {"userId", me.id},
            {"userName", name},
            {"userRole", response_role(me.role)},
            {"content", content},
            {"isInternal", internal},
            {"createdAt", iso_time(now)},
            {"success", true}},
           internal ? "内部备注已添加" : "回复成功", 201);
}

Reply set_ticket_status(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string status = f.text("status", "状态");
  (void)f.optional_text("assigneeName", "处理人");
  (void)f.optional_integer("assigneeId", "处理人");
  if (f.failed()) return refuse(400, f.error());
  if (!one_of(kStates, status)) return refuse(400, "工单状态无效");

  auto ticket = load_ticket(ctx, id);
  if (!ticket) return server_error(ticket.error());
  if (!*ticket) return refuse(404, "工单不存在");

  // Accepting a ticket makes the caller its handler.
  const AuthUser& me = ctx.me();
  bool take = status == "processing" && (**ticket)["assigneeId"].is_null();
  auto stmt = ctx.db().prepare(
      "UPDATE tickets SET status = ?, updated_at = ?,"
      " assignee_id = CASE WHEN ? THEN ? ELSE assignee_id END,"
      " assignee_name = CASE WHEN ? THEN ? ELSE assignee_name END WHERE id = ?");
  if (!stmt) return server_error(stmt.error());
  std::string name = display_name(me, me.role == Role::Agent ? "代理商" : "管理员");
  stmt->bind(1, status)
      .bind(2, now_seconds())
      .bind(3, take)
      .bind(4, me.id)
      .bind(5, take)
      .bind(6, name)
      .bind(7, id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  auto updated = load_ticket(ctx, id);
  if (!updated || !*updated) return server_error(updated ? "ticket vanished" : updated.error());
  return answer(std::move(**updated), "工单状态已更新");
}

Reply ticket_summary(Ctx& ctx) {
  auto agent_id = query_id(ctx.req, "agentId");
  if (!agent_id) return refuse(400, agent_id.error());
  auto stmt = ctx.db().prepare(
      "SELECT t.status, COUNT(*) FROM tickets t WHERE" LUMORA_TICKET_SCOPE
      " AND (?4 IS NULL OR t.agent_id = ?4) GROUP BY t.status");
  if (!stmt) return server_error(stmt.error());
  bind_scope(*stmt, ctx.me());
  stmt->bind(4, *agent_id);
  json data = {{"total", 0}};
  for (auto state : kStates) data[std::string(state)] = 0;
  std::int64_t total = 0;
  auto walked = for_each_row(*stmt, [&] {
    data[stmt->text(0)] = stmt->int64(1);
    total += stmt->int64(1);
  });
  if (!walked) return server_error(walked.error());
  data["total"] = total;
  return answer(std::move(data));
}

}  // namespace

void tickets(Router& router) {
  router.get("/api/tickets", Access::signed_in(), list_tickets);
  router.post("/api/tickets", Access::signed_in(), create_ticket);
  router.get("/api/tickets/stats/summary", Access::signed_in(), ticket_summary);
  router.get(R"(/api/tickets/(\d+))", Access::signed_in(), ticket_detail);
  router.post(R"(/api/tickets/(\d+)/responses)", Access::signed_in(), reply_ticket);
  router.put(R"(/api/tickets/(\d+)/status)", Access::only({Role::Admin, Role::Agent}),
             set_ticket_status);
}

}  // namespace lumora::platform::routes
