// The demo agent's terms, customers, plans, fees, AI usage and tickets, and a second agent.
#include "areas/agent/seed.hpp"

#include <string_view>

#include "areas/account/store.hpp"
#include "areas/agent/store.hpp"
#include "areas/ai_common/store.hpp"
#include "areas/ledger/store.hpp"
#include "areas/tickets/seed.hpp"
#include "areas/workspace/store.hpp"
#include "core/query.hpp"

namespace lumora::platform::agent {
namespace {

// Writes a linked set of demo rows: two agents with their terms, customers under them, then plans,
// fees, AI usage, materials and tickets that hang on those customers. seed_demo drives it from top
// to bottom, since later rows need the ids that the account inserts return. Small helpers turn a
// compact literal into one record through the ledger and account areas. Times are counted back
// from u.now, so the rows look equally fresh whenever the seeding runs. The first failing write
// ends the run with its error, and rows written before it are not undone here.
constexpr std::int64_t kDay = 86400;

struct DemoAccount {
  std::string_view phone, name, company, role, status;
  std::int64_t age_days;
};

// A demo account with the demo password (the same hash as the demo agent's).
Result<std::int64_t> add_account(Connection& db, const DemoUsers& u, const DemoAccount& a,
                                 std::optional<std::int64_t> agent) {
  std::int64_t created = u.now - a.age_days * kDay;
  // The SELECT reads the demo agent's row just for its password hash, so u.agent must exist
  // already or there is no row to insert. COALESCE makes the agent the referrer too; an account
  // without an agent, such as the second agent, gets the admin as referrer.
  return sql::insert(db,
                     "INSERT INTO users (phone, name, company, role, status, agent_id, referrer_id,"
                     " password_hash, password_changed_at, created_at, updated_at)"
                     " SELECT ?1, ?2, ?3, ?4, ?5, ?6, COALESCE(?6, ?7), password_hash, ?8, ?8, ?8"
                     " FROM users WHERE id = ?9",
                     a.phone, a.name, a.company, a.role, a.status, agent, u.admin, created,
                     u.agent);
}

struct DemoFee {
  std::int64_t customer;
  const char* source;
  std::int64_t cents;
  const char* description;
  std::int64_t days_ago;
  const char* status;  // of the fee and its commission
};

Result<void> add_fee(Connection& db, const DemoUsers& u, std::optional<std::int64_t> agent,
                     const DemoFee& f) {
  // Settlement is dated three days after this time, so a fee that is to be settled needs days_ago
  // of 3 or more to stay out of the future. The fee from 2 days ago is therefore a pending one.
  std::int64_t at = u.now - f.days_ago * kDay;
  auto id = ledger::record_customer_fee(
      db, {agent, f.customer, f.source, f.cents, f.description, u.admin, at});
  if (!id) return fail(id.error());
  // Recording can succeed without giving an id, and then there is nothing to settle. A pending fee
  // stops here as well, left as it was recorded.
  if (!*id || std::string_view(f.status) == "pending") return {};
  // Collected and settled offline a few days after it was recorded.
  return ledger::settle_with_commission(db, **id, f.status, at + 3 * kDay);
}

// Takes start and expiry as absolute seconds, unlike add_fee, which counts days back itself.
Result<void> add_plan(Connection& db, std::int64_t customer, const char* plan, std::int64_t cents,
                      std::int64_t start, std::int64_t expire) {
  auto id = account::record_subscription(db, customer, {plan, cents, start, expire});
  if (!id) return fail(id.error());
  return {};
}

}  // namespace

Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  const std::int64_t now = u.now;
  if (auto ok = ledger::save_agent_terms(db, u.agent, {"city", "浙江省 / 杭州市", 1500, 0}, now);
      !ok) {
    return ok;
  }
  auto second_agent = add_account(
      db, u, {"13800000006", "华南代理商", "南粤数字科技", "agent", "active", 120}, std::nullopt);
  if (!second_agent) return fail(second_agent.error());
  if (auto ok = ledger::save_agent_terms(db, *second_agent, {"province", "广东省", 2000, 0}, now);
      !ok) {
    return ok;
  }
  // Belongs to the second agent, so the demo agent's scoped lists and figures must leave this
  // customer out.
  auto southern = add_account(
      db, u, {"13800000007", "华南客户", "珠江贸易", "customer", "active", 40}, *second_agent);
  if (!southern) return fail(southern.error());

  auto sailing = add_account(
      db, u, {"13800000008", "云帆科技", "杭州云帆科技", "customer", "active", 150}, u.agent);
  if (!sailing) return fail(sailing.error());
  auto frozen = add_account(
      db, u, {"13800000009", "已冻结客户", "西湖茶社", "customer", "disabled", 90}, u.agent);
  if (!frozen) return fail(frozen.error());
  auto fresh =
      add_account(db, u, {"13800000010", "新开客户", "钱塘书店", "customer", "active", 2}, u.agent);
  if (!fresh) return fail(fresh.error());

  // Plans: running, lapsed yesterday, and the demo customer's yearly plan from the account demo.
  if (auto ok = add_plan(db, *sailing, "年度会员", 298000, now - 100 * kDay, now + 265 * kDay);
      !ok) {
    return ok;
  }
  if (auto ok = add_plan(db, *frozen, "季度会员", 89000, now - 91 * kDay, now - 1 * kDay); !ok) {
    return ok;
  }
  if (auto ok = add_plan(db, *southern, "月度会员", 39900, now - 10 * kDay, now + 20 * kDay); !ok) {
    return ok;
  }

  // The plan fees of *sailing and *frozen repeat the cents and start day of their plan rows above
  // (298000 and 100 days for *sailing), so change both places together.
  const DemoFee fees[] = {
      {*sailing, "customer_open", 98000, "开通客户 云帆科技", 150, "paid"},
      {*sailing, "plan", 298000, "云帆科技 年度会员 12 个月", 100, "paid"},
      {u.customer, "plan", 299900, "演示客户 专业版（年付）", 45, "paid"},
      {*frozen, "customer_open", 50000, "开通客户 已冻结客户", 90, "failed"},
      {*frozen, "plan", 89000, "已冻结客户 季度会员 3 个月", 91, "paid"},
      {u.second_customer, "customer_open", 30000, "开通客户 演示客户二", 25, "pending"},
      {*fresh, "customer_open", 68000, "开通客户 新开客户", 2, "pending"},
  };
  for (const DemoFee& f : fees) {
    if (auto ok = add_fee(db, u, u.agent, f); !ok) return ok;
  }
  // Kept out of the loop because that one books its fees under u.agent.
  if (auto ok = add_fee(db, u, *second_agent,
                        {*southern, "plan", 39900, "华南客户 月度会员 1 个月", 10, "pending"});
      !ok) {
    return ok;
  }

  // AI usage of two customers over the last weeks (chat and pictures through the server).
  for (int day = 0; day < 24; day += 2) {
    for (std::int64_t customer : {*sailing, *fresh}) {
      // This account is only two days old, so it gets the call of day 0 and none that would
      // predate it.
      if (customer == *fresh && day > 1) continue;
      // The third number is the sum of the first two: on day 22 that is 640 + 1530 = 2170.
      ai::UsageRecord chat{customer,       ai::Provider::Alibaba, "qwen-plus",     "chat",
                           420 + day * 10, 980 + day * 25,        1400 + day * 35, true};
      if (auto ok = ai::record_usage(db, chat, now - day * kDay - 3600); !ok) return ok;
    }
    // Holds on days 0, 6, 12 and 18, which gives four picture calls without tokens.
    if (day % 6 == 0) {
      ai::UsageRecord image{*sailing, ai::Provider::Tencent, "hunyuan-image", "image", 0, 0, 0,
                            true};
      if (auto ok = ai::record_usage(db, image, now - day * kDay - 7200); !ok) return ok;
    }
  }
  // Counts as a call but not as generated text. *sailing ends up with 12 chats, 4 pictures and
  // this one: 17 calls, 12 texts, 4 images.
  ai::UsageRecord failed{*sailing, ai::Provider::Volcano, "doubao-pro", "chat", 0, 0, 0, false};
  if (auto ok = ai::record_usage(db, failed, now - 5 * kDay); !ok) return ok;

  workspace::MaterialInput post{"xiaohongshu",
                                "西湖秋季新品上市笔记",
                                "秋意渐浓，新品登场……",
                                std::nullopt,
                                std::nullopt,
                                "",
                                "",
                                ""};
  if (auto ok = workspace::insert_material(db, *sailing, post, now - 3 * kDay); !ok) {
    return fail(ok.error());
  }
  workspace::MaterialInput clip{"short-video",
                                "门店探访短视频",
                                "/uploads/demo/visit.mp4",
                                std::nullopt,
                                std::nullopt,
                                "",
                                "video",
                                ""};
  if (auto ok = workspace::insert_material(db, *sailing, clip, now - 6 * kDay); !ok) {
    return fail(ok.error());
  }

  // Tickets of the new customers: one past its SLA, one taken, one resolved, one closed.
  const DemoTicket tickets[] = {
      {*sailing, u.agent, "小红书笔记发布失败", "生成的笔记点击发布后提示授权过期。", "media",
       "high", "pending", now - 6 * 3600, now - 6 * 3600, std::nullopt},
      {*fresh, u.agent, "如何添加员工账号", "新开通的账号想给两位同事也开通使用。", "other", "low",
       "processing", now - 30 * 3600, now - 20 * 3600, u.agent},
      {*sailing, u.agent, "续费发票开具", "年度会员的发票抬头需要修改。", "subscription", "medium",
       "resolved", now - 12 * kDay, now - 11 * kDay, u.agent},
      {*frozen, u.agent, "账号暂停使用", "门店装修期间暂停使用，请先冻结账号。", "other", "medium",
       "closed", now - 60 * kDay, now - 59 * kDay, u.agent},
  };
  // The pending and the processing ticket make up the agent's open count in agent_statistics; the
  // resolved and closed ones stay out of it.
  for (const DemoTicket& t : tickets) {
    if (auto ok = insert_demo_ticket(db, t); !ok) return fail(ok.error());
  }
  return {};
}

}  // namespace lumora::platform::agent
