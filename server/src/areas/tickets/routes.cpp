// Service tickets: customers file them, their agent (or the platform) handles them.
#include "areas/tickets/routes.hpp"

#include <array>

#include "areas/tickets/seed_demo.hpp"
#include "areas/tickets/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::tickets {
namespace {

// Turns HTTP requests into calls on the ticket store, handing ctx.me() to its list, load and count
// queries. Handlers that act on one ticket load it first and answer 404 when there is none; those
// with a body check it before that. post_ticket and set_ticket_status load the ticket again after
// the write, so the answer shows the stored row. The lists here are the accepted values, and
// kStates also sets the keys of the summary.
constexpr std::array<std::string_view, 12> kCategories{
    "recruitment",      "acquisition", "media",    "digital_human",
    "customer_service", "knowledge",   "material", "referral",
    "api_access",       "complaint",   "other",    "subscription"};
constexpr std::array<std::string_view, 3> kPriorities{"low", "medium", "high"};
constexpr std::array<std::string_view, 5> kStates{"pending", "processing", "resolved", "closed",
                                                  "rejected"};

// Prefers the name, then the phone; the fallback is used only when both are empty, so a reply or a
// handler has something to show.
std::string display_name(const AuthUser& me, const char* fallback) {
  if (!me.name.empty()) return me.name;
  if (!me.phone.empty()) return me.phone;
  return fallback;
}

// A customer is written as "user", not by the name of the enum value. The return after the switch
// covers a Role value outside the three.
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

Reply get_tickets(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req));
  LUMORA_TRY(user_id, query_id(ctx.req, "userId"));
  LUMORA_TRY(agent_id, query_id(ctx.req, "agentId"));
  TicketFilter filter{*user_id,
                      *agent_id,
                      std::nullopt,
                      query(ctx.req, "category"),
                      query(ctx.req, "priority"),
                      query(ctx.req, "keyword")};
  // Each state is checked and collected into the text of a JSON array: "pending,,closed" becomes
  // ["pending","closed"]. One unknown state refuses the whole request.
  if (auto text = query(ctx.req, "status")) {
    json list = json::array();
    std::size_t start = 0;
    // A pass may begin at the very end of the text: in "closed," the comma is at 6, start becomes
    // 7, substr gives an empty piece, which is skipped, and the loop ends.
    while (start <= text->size()) {
      std::size_t comma = text->find(',', start);
      std::string state =
          text->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!state.empty()) {
        if (!one_of(kStates, state)) return refuse(400, "工单状态无效: " + state);
        list.push_back(state);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    filter.states = list.dump();
  }
  LUMORA_TRY(order, bad_request(ticket_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  filter.order = std::move(*order);
  auto found = list_tickets(ctx.db(), ctx.me(), filter, *page);
  if (!found) return server_error(found.error());
  return paged(json(std::move(found->rows)), *page, found->total);
}

Reply ticket_detail(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto ticket = load_ticket(ctx.db(), ctx.me(), id);
  if (!ticket) return server_error(ticket.error());
  if (!*ticket) return refuse(404, "工单不存在");
  // Internal notes stay between the agent and the platform.
  auto responses = ticket_responses(ctx.db(), id, ctx.me().role != Role::Customer);
  if (!responses) return server_error(responses.error());
  json data = std::move(**ticket);
  data["responses"] = std::move(*responses);
  return answer(std::move(data));
}

Reply post_ticket(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  NewTicket in;
  in.title = trimmed(f.text("title", "标题", line(100)));
  in.content = trimmed(f.text("content", "内容", lines(5000)));
  in.category = f.text("category", "工单类别", line(50));
  // A missing priority becomes medium; one that is given must still be in kPriorities below.
  in.priority = f.optional_text("priority", "优先级", line(20)).value_or("medium");
  // Failed reads are answered first, so the checks below work on fields that were read without
  // error.
  if (f.failed()) return f.refusal();
  if (in.title.empty()) return refuse(400, "请输入标题");
  if (in.content.empty()) return refuse(400, "请输入内容");
  if (char_count(in.title) > 100) return refuse(400, "标题不能超过100个字符");
  if (char_count(in.content) > 5000) return refuse(400, "内容不能超过5000个字符");
  if (!one_of(kCategories, in.category)) return refuse(400, "请选择类别");
  if (!one_of(kPriorities, in.priority)) return refuse(400, "请选择优先级");

  // The ticket belongs to the caller; a `userId` in the body cannot file it for someone else.
  auto id = create_ticket(ctx.db(), ctx.me(), in, ctx.now());
  if (!id) return server_error(id.error());
  auto ticket = load_ticket(ctx.db(), ctx.me(), *id);
  // The row was created just above, so an empty load is answered as a server error, not as 404.
  if (!ticket || !*ticket) return server_error(ticket ? "ticket vanished" : ticket.error());
  // The ticket pages test `success` on the unwrapped payload.
  json data = std::move(**ticket);
  data["success"] = true;
  return answer(std::move(data), "工单提交成功", 201);
}

Reply reply_ticket(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string content = trimmed(f.text("content", "回复内容", lines(5000)));
  bool internal = f.optional_flag("isInternal", "内部备注").value_or(false);
  if (f.failed()) return f.refusal();
  if (content.empty()) return refuse(400, "请输入回复内容");
  if (char_count(content) > 5000) return refuse(400, "回复内容不能超过5000个字符");
  const AuthUser& me = ctx.me();
  // ticket_detail asks for internal notes only when the caller is not a customer, so a customer
  // may not write one either.
  if (internal && me.role == Role::Customer) return refuse(403, "没有权限访问");

  auto ticket = load_ticket(ctx.db(), me, id);
  if (!ticket) return server_error(ticket.error());
  if (!*ticket) return refuse(404, "工单不存在");
  // Only the closed state blocks replies; a resolved or rejected ticket still takes them.
  if ((**ticket)["status"] == "closed") return refuse(400, "工单已关闭，无法回复");

  // Author and role come from the session, not from the body.
  std::int64_t now = ctx.now();
  NewResponse in{id, display_name(me, me.role == Role::Agent ? "代理商" : "用户"),
                 std::string(response_role(me.role)), content, internal};
  auto response_id = add_response(ctx.db(), me, in, now);
  if (!response_id) return server_error(response_id.error());
  return answer({{"id", *response_id},
                 {"ticketId", id},
                 {"userId", me.id},
                 {"userName", in.author},
                 {"userRole", in.role},
                 {"content", content},
                 {"isInternal", internal},
                 {"createdAt", iso_time(now)},
                 {"success", true}},
                internal ? "内部备注已添加" : "回复成功", 201);
}

// The new state is checked against kStates but not against the current one, so this handler lets
// any state follow any other. The assignee fields of the body are read and their values dropped;
// the id and name passed on for the handler are the caller's.
Reply set_ticket_status(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string status = f.text("status", "状态", line(20));
  (void)f.optional_text("assigneeName", "处理人");
  (void)f.optional_integer("assigneeId", "处理人");
  if (f.failed()) return f.refusal();
  if (!one_of(kStates, status)) return refuse(400, "工单状态无效");

  const AuthUser& me = ctx.me();
  auto ticket = load_ticket(ctx.db(), me, id);
  if (!ticket) return server_error(ticket.error());
  if (!*ticket) return refuse(404, "工单不存在");
  // Accepting a ticket makes the caller its handler.
  bool take = status == "processing" && (**ticket)["assigneeId"].is_null();
  std::string name = display_name(me, me.role == Role::Agent ? "代理商" : "管理员");
  // Moving an unassigned ticket to processing passes take as true; a ticket that already has an
  // assignee, or any other target state, passes false.
  if (auto ok = set_status(ctx.db(), id, status, take, me.id, name, ctx.now()); !ok) {
    return server_error(ok.error());
  }
  auto updated = load_ticket(ctx.db(), me, id);
  if (!updated || !*updated) return server_error(updated ? "ticket vanished" : updated.error());
  return answer(std::move(**updated), "工单状态已更新");
}

Reply ticket_summary(Ctx& ctx) {
  LUMORA_TRY(agent_id, query_id(ctx.req, "agentId"));
  auto counts = count_by_state(ctx.db(), ctx.me(), *agent_id);
  if (!counts) return server_error(counts.error());
  json data = json::object();
  // Zeros come first so that a state missing from the counts still has its key. Counts of 2
  // pending and 1 closed give those two values, 0 for the other states, and a total of 3.
  for (auto state : kStates) data[std::string(state)] = 0;
  std::int64_t total = 0;
  for (const auto& [state, n] : counts->items()) {
    data[state] = n;
    total += n.get<std::int64_t>();
  }
  data["total"] = total;
  return answer(std::move(data));
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/tickets", Access::signed_in(), get_tickets);
  router.post("/api/tickets", Access::signed_in(), post_ticket);
  router.get("/api/tickets/stats/summary", Access::signed_in(), ticket_summary);
  // Only digits match here, so /api/tickets/stats/summary cannot be taken for a ticket id.
  router.get(R"(/api/tickets/(\d+))", Access::signed_in(), ticket_detail);
  router.post(R"(/api/tickets/(\d+)/responses)", Access::signed_in(), reply_ticket);
  // Customers can file, read and answer tickets, but changing the state is left to agents and
  // administrators.
  router.put(R"(/api/tickets/(\d+)/status)", Access::only({Role::Admin, Role::Agent}),
             set_ticket_status);
}

}  // namespace lumora::platform::tickets
