// Demo tickets of the demo customers, one taken by the agent.
#include "areas/tickets/seed.hpp"

#include "areas/tickets/seed_demo.hpp"
#include "areas/tickets/store.hpp"
#include "core/query.hpp"

namespace lumora::platform {

// Writes three sample tickets and one agent reply, with times set back from u.now. seed_demo
// describes each ticket as a DemoTicket; insert_demo_ticket stores, numbers and counts it and
// answers its id. The steps run in order and stop at the first error.
Result<std::int64_t> insert_demo_ticket(Connection& db, const DemoTicket& t) {
  // Parameter ?8 serves twice, as assignee_id and as the key for the assignee's name. Without an
  // assignee it is NULL, the inner SELECT finds no row, and assignee_name is NULL too.
  auto id =
      sql::insert(db,
                  "INSERT INTO tickets (user_id, agent_id, title, content, category, priority,"
                  " status, assignee_id, assignee_name, created_at, updated_at)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8,"
                  " (SELECT name FROM users WHERE id = ?8), ?9, ?10)",
                  t.user_id, t.agent_id, t.title, t.content, t.category, t.priority, t.status,
                  t.assignee_id, t.created_at, t.updated_at);
  if (!id) return fail(id.error());
  // The number is made from the creation time and the row id, so it can be set only after the
  // insert.
  auto numbered = sql::exec(db, "UPDATE tickets SET ticket_no = ? WHERE id = ?",
                            tickets::ticket_number(t.created_at, *id), *id);
  if (!numbered) return fail(numbered.error());
  if (auto ok = tickets::count_ticket(db, *id, 1); !ok) return fail(ok.error());
  return *id;
}

namespace tickets {

Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  const std::int64_t now = u.now;
  auto first =
      insert_demo_ticket(db, {u.customer, u.agent, "视频生成一直排队",
                              "AI创作工厂里提交的视频任务半小时还在排队，请帮忙看看。", "media",
                              "high", "pending", now - 5 * 3600, now - 5 * 3600, std::nullopt});
  if (!first) return fail(first.error());
  auto second =
      insert_demo_ticket(db, {u.customer, u.agent, "申请开通年度会员",
                              "公司准备长期使用，希望开通年度会员并开具发票。", "subscription",
                              "medium", "processing", now - 26 * 3600, now - 26 * 3600, u.agent});
  if (!second) return fail(second.error());
  auto third =
      insert_demo_ticket(db, {u.direct_customer, std::nullopt, "API Key 配置咨询",
                              "请问腾讯云 TokenHub 的 Key 应该在哪里填写？", "api_access", "low",
                              "pending", now - 3 * 3600, now - 3 * 3600, std::nullopt});
  if (!third) return fail(third.error());
  // Needs the id of the second ticket, so it follows that insert. The reply, 20 hours back, falls
  // six hours after the ticket's creation 26 hours back.
  auto reply = sql::exec(db,
                         "INSERT INTO ticket_responses (ticket_id, user_id, user_name, user_role,"
                         " content, is_internal, created_at) VALUES (?, ?, ?, 'agent', ?, 0, ?)",
                         *second, u.agent, u.agent_name,
                         "您好，已收到申请，今天内为您开通并寄出发票。", now - 20 * 3600);
  if (!reply) return fail(reply.error());
  return {};
}

}  // namespace tickets
}  // namespace lumora::platform
