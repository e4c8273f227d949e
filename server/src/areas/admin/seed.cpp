// Demo agents and customers, months of ledger entries and a week of operation log.
#include "areas/admin/seed.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "areas/announcements/manage.hpp"
#include "areas/ledger/store.hpp"
#include "areas/oplog/oplog.hpp"
#include "areas/oplog/store.hpp"
#include "core/query.hpp"

namespace lumora::platform::admin {
namespace {

// Fills a database with demonstration rows, mostly through the store functions of the ledger,
// announcement and operation log areas; only the account rows are inserted with SQL written here.
// seed_demo runs three steps in turn and stops at the first error: accounts with their fees, then
// announcements, then log entries. Times are given as ages and subtracted from the single `now` in
// DemoUsers, so the rows look recent whenever the seed runs. Agents go in before customers,
// because a customer row carries the id its agent has just received.
constexpr std::int64_t kDay = 86400;

// Commission is in basis points and the fee in cents: 2500 and 5000000 mean 25% and 50,000 yuan.
// `age_days` counts back from the seeding time to the opening of the account.
struct DemoAgent {
  std::string_view phone, name, company, level, region, status;
  std::int64_t commission_bp;
  std::int64_t fee_cents;
  std::int64_t age_days;
  std::string_view fee_status;  // of the opening fee
};

// Levels and regions as the region choice writes them (names joined by " / ").
constexpr std::array<DemoAgent, 5> kAgents{{
    {"13700001001", "华夏全国总代", "华夏智联科技", "national", "", "active", 2500, 5000000, 200,
     "paid"},
    {"13700001002", "南山区代理", "鹏城云创", "district", "广东省 / 深圳市 / 南山区", "active",
     3000, 800000, 40, "paid"},
    {"13700001003", "成都市代理", "蓉城数媒", "city", "四川省 / 成都市", "active", 2000, 1500000,
     75, "paid"},
    {"13700001004", "姑苏区代理", "苏韵文化", "district", "江苏省 / 苏州市 / 姑苏区", "frozen",
     1500, 600000, 110, "failed"},
    {"13700001005", "个人推广员小林", "", "personal", "", "active", 1000, 0, 3, "pending"},
}};

// `agent` follows the order of kAgents, so reordering that table hands customers to other agents.
// With an empty plan, the plan's cents and months are 0 and are not read.
struct DemoCustomer {
  std::string_view phone, name, company, status;
  int agent;  // index into kAgents, -1: direct
  std::int64_t age_days;
  std::int64_t opening_cents;
  std::string_view plan;  // empty: none
  std::int64_t plan_cents;
  std::int64_t plan_months;
};

// Each customer with an agent is younger than that agent, so no account is opened by an agent that
// did not exist yet: agent 1 is 40 days old, its customers 33 and 12. The ages also decide the fee
// states in seed_accounts, so changing one can turn a paid entry into a pending one.
constexpr std::array<DemoCustomer, 9> kCustomers{{
    {"13700002001", "北辰传媒", "北辰文化传媒", "active", 0, 180, 200000, "年度会员", 298000, 12},
    {"13700002002", "京华教育", "京华教育科技", "active", 0, 95, 100000, "季度会员", 89000, 3},
    {"13700002003", "蛇口咖啡", "蛇口湾咖啡", "active", 1, 33, 50000, "月度会员", 39900, 1},
    {"13700002004", "科技园律所", "前海律师事务所", "active", 1, 12, 80000, "", 0, 0},
    {"13700002005", "锦里火锅", "锦里餐饮", "active", 2, 60, 60000, "季度会员", 89000, 3},
    {"13700002006", "宽窄民宿", "宽窄文旅", "disabled", 2, 50, 30000, "", 0, 0},
    {"13700002007", "平江书房", "平江文创", "active", 3, 100, 40000, "月度会员", 39900, 1},
    {"13700002008", "滨江健身", "滨江运动", "active", -1, 20, 120000, "年度会员", 298000, 12},
    {"13700002009", "东湖花店", "东湖花艺", "active", -1, 4, 0, "", 0, 0},
}};

// A demo account with the demo password (the same hash as the demo administrator's).
Result<std::int64_t> add_account(Connection& db, const DemoUsers& u, std::string_view phone,
                                 std::string_view name, std::string_view company,
                                 std::string_view role, std::string_view status,
                                 std::optional<std::int64_t> agent, std::int64_t created) {
  // Selecting from the administrator's row (?7) copies the stored hash without hashing again; if
  // that row is absent, the SELECT gives nothing and no account is written. The CASE has no ELSE,
  // so an agent gets a null referrer, while a customer gets its agent or, when direct, the
  // administrator.
  return sql::insert(db,
                     "INSERT INTO users (phone, name, company, role, status, agent_id, referrer_id,"
                     " password_hash, password_changed_at, created_at, updated_at)"
                     " SELECT ?1, ?2, ?3, ?4, ?5, ?6, CASE WHEN ?4 = 'customer'"
                     " THEN COALESCE(?6, ?7) END, password_hash, ?8, ?8, ?8"
                     " FROM users WHERE id = ?7",
                     phone, name, company, role, status, agent, u.admin, created);
}

// The fee entry and its commission settled (or not) a few days after they were recorded.
Result<void> settle(Connection& db, std::optional<std::int64_t> entry, std::string_view status,
                    std::int64_t at) {
  // An empty entry leaves nothing to settle, and a pending one stays as it was recorded.
  if (!entry || status == "pending") return {};
  return ledger::settle_with_commission(db, *entry, std::string(status), at + 3 * kDay);
}

Result<void> seed_accounts(Connection& db, const DemoUsers& u) {
  // New ids in the order of kAgents, which is what DemoCustomer::agent indexes.
  std::array<std::int64_t, kAgents.size()> agents{};
  for (std::size_t i = 0; i < kAgents.size(); ++i) {
    const DemoAgent& a = kAgents[i];
    std::int64_t created = u.now - a.age_days * kDay;
    auto id =
        add_account(db, u, a.phone, a.name, a.company, "agent", a.status, std::nullopt, created);
    if (!id) return fail(id.error());
    agents[i] = *id;
    ledger::AgentTerms terms{std::string(a.level), std::string(a.region), a.commission_bp,
                             a.fee_cents};
    if (auto ok = ledger::save_agent_terms(db, *id, terms, created); !ok) return ok;
    auto fee = ledger::record_agent_fee(db, *id, a.fee_cents, "开通代理商 " + std::string(a.name),
                                        u.admin, created);
    if (!fee) return fail(fee.error());
    // Settlement is dated three days after opening: the agent of 40 days has its fee paid 37 days
    // ago. The newest agent's fee is pending and stays so.
    if (auto ok = settle(db, *fee, a.fee_status, created); !ok) return ok;
  }
  for (const DemoCustomer& c : kCustomers) {
    std::int64_t created = u.now - c.age_days * kDay;
    std::optional<std::int64_t> agent;
    // Stays empty for -1, a direct customer; the cast is reached only for indexes from 0 up.
    if (c.agent >= 0) agent = agents[static_cast<std::size_t>(c.agent)];
    auto id = add_account(db, u, c.phone, c.name, c.company, "customer", c.status, agent, created);
    if (!id) return fail(id.error());
    ledger::CustomerFee opening{
        agent,   *id,    "customer_open", c.opening_cents, "开通客户 " + std::string(c.name),
        u.admin, created};
    auto fee = ledger::record_customer_fee(db, opening);
    if (!fee) return fail(fee.error());
    // Opening fees of customers older than 30 days are paid. The customer of 33 days gets a
    // payment dated 30 days ago, the one of 20 days stays pending.
    if (auto ok = settle(db, *fee, c.age_days > 30 ? "paid" : "pending", created); !ok) return ok;
    if (c.plan.empty()) continue;
    // Bought one day after opening, so a settled plan is dated four days after opening.
    std::int64_t bought = created + kDay;
    ledger::CustomerFee plan{agent,
                             *id,
                             "plan",
                             c.plan_cents,
                             std::string(c.name) + " " + std::string(c.plan) + " " +
                                 std::to_string(c.plan_months) + " 个月",
                             u.admin,
                             bought};
    auto plan_fee = ledger::record_customer_fee(db, plan);
    if (!plan_fee) return fail(plan_fee.error());
    // The limit is compared with the customer's age, not the plan's: at exactly 20 days the plan
    // is pending, at 33 it is paid, dated 29 days ago. A paid plan needs more than 20 days, so its
    // settlement date cannot lie in the future.
    if (auto ok = settle(db, *plan_fee, c.age_days > 20 ? "paid" : "pending", bought); !ok) {
      return ok;
    }
  }
  return {};
}

// Announcements besides the published ones of the ticker: a scheduled one, drafts and an
// archived one, so every state and target shows on the management page.
Result<void> seed_announcements(Connection& db, const DemoUsers& u) {
  // `published_at` is a point in time, empty for the draft; `age` is the seconds since the
  // announcement was created.
  struct Demo {
    const char* title;
    const char* content;
    const char* type;
    const char* target;
    const char* status;
    std::optional<std::int64_t> published_at;
    std::int64_t age;
  };
  // The scheduled one has the status "published" with a time three days ahead. The archived ones
  // were created five days before publication: 75 and 70 days ago, 45 and 40 days ago.
  const Demo demos[] = {
      {"年终代理商大会", "年终代理商大会将于下周五举行，届时公布明年渠道政策。", "info", "agent",
       "published", u.now + 3 * kDay, kDay},
      {"客户端新版即将发布", "新版客户端将支持批量导出素材，敬请期待。", "info", "user", "draft",
       std::nullopt, 2 * kDay},
      {"国庆假期客服安排", "国庆期间客服在线时间调整为 10:00 - 18:00。", "warning", "all",
       "archived", u.now - 70 * kDay, 75 * kDay},
      {"旧版套餐下线通知", "旧版基础套餐已停止售卖，已购客户不受影响。", "important", "user",
       "archived", u.now - 40 * kDay, 45 * kDay},
  };
  for (const Demo& d : demos) {
    announcements::Draft draft{d.title,  d.content, d.type,        d.target,
                               d.status, true,      d.published_at};
    auto id = announcements::create(db, draft, u.now - d.age);
    if (!id) return fail(id.error());
  }
  return {};
}

// A week of the operation log by the demo administrator, agent and customer.
Result<void> seed_log(Connection& db, const DemoUsers& u) {
  struct Actor {
    std::int64_t id;
    const char* name;
    const char* phone;
    const char* role;
  };
  const Actor admin{u.admin, "平台管理员", "13800000001", "admin"};
  const Actor agent{u.agent, "演示代理商", "13800000002", "agent"};
  const Actor customer{u.customer, "演示客户", "13800000003", "customer"};
  // `actor` points at the locals above, so these rows are usable only within this call.
  struct Demo {
    const Actor* actor;
    std::string_view action;
    const char* target;
    const char* detail;
    const char* ip;
    std::int64_t seconds_ago;
  };
  // Listed oldest first, so rows are inserted in order of time: from 6 * 86400 + 3600 = 522000
  // seconds ago down to 3600. Names and phones in the texts are typed in, not looked up, so
  // renaming a demo account above leaves them unchanged. The entries only describe actions; an
  // account's frozen state comes from the tables above.
  const Demo demos[] = {
      {&admin, oplog::action::kSignIn, "账号 13800000001", "登录成功", "10.0.0.8", 6 * kDay + 3600},
      {&admin, oplog::action::kCreate, "代理商 个人推广员小林(13700001005)",
       "个人代理，分成比例 10%", "10.0.0.8", 6 * kDay + 3000},
      {&agent, oplog::action::kSignIn, "账号 13800000002", "登录成功", "10.0.0.21",
       5 * kDay + 7200},
      {&agent, oplog::action::kCreate, "客户 新开客户(13800000010)", "开通客户", "10.0.0.21",
       5 * kDay + 6000},
      {&agent, oplog::action::kUpdate, "客户 云帆科技(13800000008)", "开通套餐 年度会员 12 个月",
       "10.0.0.21", 4 * kDay + 5000},
      {&admin, oplog::action::kFreeze, "代理商 姑苏区代理(13700001004)",
       "冻结账号，登录已结束，名下客户不受影响", "10.0.0.8", 4 * kDay + 3000},
      {&customer, oplog::action::kSignIn, "账号 13800000003", "登录成功", "10.0.0.55",
       3 * kDay + 9000},
      {&admin, oplog::action::kCreate, "公告 年终代理商大会", "发布，目标：代理商", "10.0.0.8",
       3 * kDay + 4000},
      {&agent, oplog::action::kFreeze, "客户 已冻结客户(13800000009)", "冻结账号，登录已结束",
       "10.0.0.21", 2 * kDay + 8000},
      {&admin, oplog::action::kResetPassword, "客户 东湖花店(13700002009)",
       "重置为初始密码，登录已结束", "10.0.0.8", 2 * kDay + 2000},
      {&customer, oplog::action::kSignOut, "账号 13800000003", "退出登录", "10.0.0.55",
       kDay + 5000},
      {&admin, oplog::action::kUpdate, "客户 北辰传媒(13700002001)", "功能开关：智能招聘 关闭",
       "10.0.0.8", kDay + 1000},
      {&admin, oplog::action::kFreeze, "客户 宽窄民宿(13700002006)", "冻结账号，登录已结束",
       "10.0.0.8", 7200},
      {&admin, oplog::action::kSignIn, "账号 13800000001", "登录成功", "10.0.0.8", 3600},
  };
  for (const Demo& d : demos) {
    oplog::Record r{d.actor->id,           d.actor->name, d.actor->phone, d.actor->role,
                    std::string(d.action), d.target,      d.detail,       d.ip,
                    u.now - d.seconds_ago};
    if (auto ok = oplog::add_record(db, r); !ok) return ok;
  }
  return {};
}

}  // namespace

// Begins no transaction of its own, so undoing the earlier steps after a failure is up to the
// caller.
Result<void> seed_demo(Connection& db, const DemoUsers& users) {
  if (auto ok = seed_accounts(db, users); !ok) return ok;
  if (auto ok = seed_announcements(db, users); !ok) return ok;
  return seed_log(db, users);
}

}  // namespace lumora::platform::admin
