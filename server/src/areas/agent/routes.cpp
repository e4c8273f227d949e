// The agent back office: an agent's own customers (administrators: every customer), their
// plans and feature switches, figures over them, and the agent's settlement.
#include "areas/agent/routes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "areas/agent/requests.hpp"
#include "areas/agent/stats.hpp"
#include "areas/agent/store.hpp"
#include "areas/ledger/store.hpp"
#include "areas/oplog/oplog.hpp"
#include "core/app.hpp"
#include "core/dates.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/scope.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::agent {
namespace {

// Serves the back office pages over HTTP: each handler reads and checks the request, calls the
// agent or ledger store, and shapes the reply. The store calls for existing customers and for
// figures take the Owner from owner_of, which narrows them to one agent or leaves them open, so a
// customer outside the scope is answered like a missing one. Handlers that change a customer write
// first, then log through note, then answer. Where a handler opens a transaction, it commits
// before logging, so a failed commit leaves no log entry.
constexpr const char* kMissing = "客户不存在";

// An agent acts on its own customers, an administrator on all of them.
Owner owner_of(const AuthUser& me) {
  // Any role other than Agent falls through to the unscoped nullopt. The access list in
  // register_routes therefore has to admit nobody but agents and administrators.
  if (me.role == Role::Agent) return me.id;
  return std::nullopt;
}

// An absent name stays nullopt while a blank one becomes an empty text, so callers can tell "not
// sent" from "cleared".
ApiResult<std::optional<std::string>> read_name(Fields& f) {
  auto name = f.optional_text("name", "姓名", line(50));
  if (f.failed()) return f.refusal();
  if (name) {
    *name = trimmed(*name);
    if (char_count(*name) > 50) return refuse(400, "姓名不能超过50个字符");
  }
  return name;
}

// Records the action on the customer in the operation log ("客户 张三(13800000003)").
void note(Ctx& ctx, std::string_view action, std::int64_t id, std::string_view detail) {
  // The lookup is not narrowed to an agent: callers come here only after a scoped change has
  // succeeded or the customer has just been created.
  auto found = sql::one(
      ctx.db(), "SELECT name, phone FROM users WHERE id = ?",
      [](sql::Row& r) {
        std::string name = r.text("name");
        std::string phone = r.text("phone");
        return name.empty() ? phone : name + "(" + phone + ")";
      },
      id);
  // If the lookup fails or finds no row, the bare id stands in, so the action is still logged. An
  // account without a name is shown by its phone alone.
  std::string target = "客户 " + (found && *found ? **found : std::to_string(id));
  oplog::note(ctx, {action, target, detail});
}

// Loads the customer afresh under the caller's scope, so after a change the reply shows what is
// stored rather than what was sent.
Reply answer_customer(Ctx& ctx, std::int64_t id, std::string_view message, int status = 200) {
  return answer_found(load_customer(ctx.db(), owner_of(ctx.me()), id), kMissing, message, status);
}

Reply list(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req));
  CustomerFilter filter{query(ctx.req, "keyword"), query(ctx.req, "status")};
  if (filter.keyword) filter.keyword = trimmed(*filter.keyword);
  // A keyword of blanks only means no filter, not a search for empty text.
  if (filter.keyword && filter.keyword->empty()) filter.keyword.reset();
  if (filter.status && *filter.status != "active" && *filter.status != "disabled") {
    return refuse(400, "客户状态无效");
  }
  // Sort and direction are resolved before the query, so an unsupported choice is refused as a bad
  // request.
  LUMORA_TRY(order, bad_request(customer_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  filter.order = std::move(*order);
  LUMORA_TRY(rows, stored(list_customers(ctx.db(), owner_of(ctx.me()), filter, *page)));
  return paged(json(std::move(rows->rows)), *page, rows->total);
}

Reply detail(Ctx& ctx) { return answer_customer(ctx, ctx.id_param(), "操作成功"); }

// The account that recommended the new customer: the opener unless the body names one the
// opener may see (the agent itself or one of its customers; anyone for administrators).
ApiResult<std::int64_t> read_referrer(Ctx& ctx, Fields& f) {
  auto named = f.optional_integer("referrerId", "推荐人");
  if (f.failed()) return f.refusal();
  const AuthUser& me = ctx.me();
  // Has to come before the query: for an agent that query matches on `agent_id`, not on the
  // agent's own id, so naming oneself is settled here.
  if (!named || *named == me.id) return me.id;
  Owner owner = owner_of(me);
  // The text has one placeholder for an administrator and two for an agent. for_scope hands the
  // lambda the matching number of values, so both places must change together.
  std::string text =
      "SELECT 1 FROM users WHERE id = ?" + std::string(when_scoped(owner, " AND agent_id = ?"));
  auto found = for_scope(owner, [&](const auto&... agent) {
    return sql::value<std::int64_t>(ctx.db(), text, *named, agent...);
  });
  if (!found) return server_error(found.error());
  // An account of another agent gets the same answer as one that does not exist.
  if (!*found) return refuse(400, "推荐人不存在");
  return *named;
}

// Administrators may open a customer for an agent; agents always open their own.
ApiResult<std::optional<std::int64_t>> read_agent(Ctx& ctx, Fields& f) {
  const AuthUser& me = ctx.me();
  // Returns before the body is looked at, so an `agentId` sent by an agent has no effect.
  if (me.role == Role::Agent) return std::optional<std::int64_t>(me.id);
  auto named = f.optional_integer("agentId", "所属代理商");
  if (f.failed()) return f.refusal();
  // No agent named: the administrator opens a direct customer.
  if (!named) return std::optional<std::int64_t>();
  auto found = is_agent(ctx.db(), *named);
  if (!found) return server_error(found.error());
  if (!*found) return refuse(400, "代理商不存在");
  return named;
}

// Everything that can be refused from the body alone, and the referrer and agent lookups, comes
// before the hash and the transaction. Inside the transaction only the phone check and the insert
// remain.
Reply create(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto phone = f.optional_text("phone", "手机号", line(20));
  auto password = f.optional_text("password", "初始密码", line(64));
  auto company = f.optional_text("company", "公司", line(100));
  if (f.failed()) return f.refusal();
  std::string number = trimmed(phone.value_or(""));
  if (number.empty()) return refuse(400, "请输入手机号");
  if (!valid_phone(number)) return refuse(400, "请输入正确的手机号");
  LUMORA_TRY(name, read_name(f));
  // The page names the opening fee `openFee`; the administrator pages `openingFee`.
  const char* fee_key = body->contains("openingFee") ? "openingFee" : "openFee";
  LUMORA_TRY(fee, read_cents(*body, fee_key, "开通费用"));
  std::string initial = password ? *password : "";
  // An absent and an empty password both fall back to the configured one, which then has to pass
  // the same limits of 6 to 64 characters.
  if (initial.empty()) initial = ctx.app.settings.initial_password;
  if (char_count(initial) < 6) return refuse(400, "密码至少 6 位");
  if (char_count(initial) > 64) return refuse(400, "密码不能超过64个字符");
  LUMORA_TRY(referrer, read_referrer(ctx, f));
  LUMORA_TRY(agent, read_agent(ctx, f));

  // Hash before the write lock: a hash takes a noticeable moment.
  auto hash = ctx.app.hasher.hash(initial);
  if (!hash) return server_error(hash.error());
  Connection& db = ctx.db();
  // The phone check and the insert share one transaction, so the answer to "is it taken" still
  // holds when the row is written.
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  auto taken = phone_taken(db, number);
  if (!taken) return server_error(taken.error());
  if (*taken) return refuse(409, "该手机号已开通账号");
  NewCustomer customer{number,
                       name->value_or(""),
                       trimmed(company.value_or("")),
                       *hash,
                       *fee,
                       *agent,
                       *referrer,
                       ctx.me().id,
                       ctx.now()};
  auto id = open_customer(db, customer);
  if (!id) return server_error(id.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  note(ctx, oplog::action::kCreate, *id, "开通客户");
  return answer_customer(ctx, *id, "客户开通成功", 201);
}

// Only fields present in the body are set in `change`; the others stay nullopt. A phone that is
// sent may not be blank, whereas a blank company is passed on as empty text.
Reply update(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  CustomerChange change;
  change.phone = f.optional_text("phone", "手机号", line(20));
  change.company = f.optional_text("company", "公司", line(100));
  if (f.failed()) return f.refusal();
  LUMORA_TRY(name, read_name(f));
  change.name = *name;
  if (change.company) change.company = trimmed(*change.company);
  Connection& db = ctx.db();
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  if (change.phone) {
    change.phone = trimmed(*change.phone);
    if (change.phone->empty()) return refuse(400, "请输入手机号");
    if (!valid_phone(*change.phone)) return refuse(400, "请输入正确的手机号");
    // The customer's own id goes along, since a form may send back the number unchanged and that
    // is no clash.
    auto taken = phone_taken(db, *change.phone, id);
    if (!taken) return server_error(taken.error());
    if (*taken) return refuse(409, "该手机号已开通账号");
  }
  auto done = update_customer(db, owner_of(ctx.me()), id, change, ctx.now());
  if (!done) return server_error(done.error());
  // Returns without a commit, as do the refusals above, so nothing is kept.
  if (!*done) return refuse(404, kMissing);
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  note(ctx, oplog::action::kUpdate, id, "修改客户资料");
  return answer_customer(ctx, id, "更新成功");
}

Reply toggle_status(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  // The nullopt asks for a switch to the other state instead of naming one. The text that comes
  // back is the new state, and it picks both the log action and the message; an empty result means
  // no such customer in scope.
  auto state = set_customer_status(ctx.db(), owner_of(ctx.me()), id, std::nullopt, ctx.now());
  if (!state) return server_error(state.error());
  if (!*state) return refuse(404, kMissing);
  bool active = **state == "active";
  note(ctx, active ? oplog::action::kEnable : oplog::action::kFreeze, id,
       active ? "解冻账号" : "冻结账号，登录已结束");
  return answer_customer(ctx, id, active ? "已解冻" : "已冻结");
}

// A reset always sets the platform's initial password, whatever the body says, so the agent
// tells the customer the one password the pages show.
Reply reset_password(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto hash = ctx.app.hasher.hash(ctx.app.settings.initial_password);
  if (!hash) return server_error(hash.error());
  auto done = reset_customer_password(ctx.db(), owner_of(ctx.me()), id, *hash, ctx.now());
  // Logs only when a password was really reset, and must run before `done` is moved into the
  // answer below.
  if (done && *done) note(ctx, oplog::action::kResetPassword, id, "重置为初始密码，登录已结束");
  return answer_if_found(std::move(done), kMissing,
                         answer(json{{"id", id}, {"success", true}}, "密码已重置为初始密码"));
}

Reply features(Ctx& ctx) {
  return answer_found(customer_features(ctx.db(), owner_of(ctx.me()), ctx.id_param()), kMissing);
}

Reply set_features(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Owner owner = owner_of(ctx.me());
  Connection& db = ctx.db();
  // The whole list is checked before the transaction begins, so a bad entry is refused without
  // starting one.
  LUMORA_TRY(switches, read_switches(db, *body));
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  auto done = set_customer_features(db, owner, id, *switches);
  if (!done) return server_error(done.error());
  if (!*done) return refuse(404, kMissing);
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  auto detail = switches_text(db, *switches);
  if (!detail) return server_error(detail.error());
  note(ctx, oplog::action::kUpdate, id, *detail);
  return answer_found(customer_features(db, owner, id), kMissing, "功能开关已更新");
}

Reply set_subscription(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto plan = f.optional_text("plan", "套餐名称", line(50));
  auto months = f.optional_integer("expireMonths", "时长");
  if (f.failed()) return f.refusal();
  if (!plan || !one_of(kPlans, trimmed(*plan))) return refuse(400, "请选择套餐");
  if (!months || *months < 1 || *months > 36) return refuse(400, "时长须为 1-36 个月");
  // read_cents would take an absent or null fee as 0, so that case is caught first. A plan given
  // away needs an explicit 0.
  if (!body->contains("fee") || body->at("fee").is_null()) return refuse(400, "请输入套餐费用");
  LUMORA_TRY(fee, read_cents(*body, "fee", "套餐费用"));

  Connection& db = ctx.db();
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  // The plan was compared trimmed above, so it is stored trimmed as well. The same order supplies
  // the text of the log entry, which keeps the two alike.
  PlanOrder order{trimmed(*plan), *months, *fee, ctx.me().id, ctx.now()};
  auto done = record_plan(db, owner_of(ctx.me()), id, order);
  if (!done) return server_error(done.error());
  if (!*done) return refuse(404, kMissing);
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  note(ctx, oplog::action::kUpdate, id,
       "开通套餐 " + order.plan + " " + std::to_string(order.months) + " 个月");
  return answer_customer(ctx, id, "套餐已开通，线下收款请自行登记");
}

Reply statistics(Ctx& ctx) {
  std::int64_t now = ctx.now();
  std::string period = query(ctx.req, "period").value_or("all");
  // Without a period the figures cover "all"; a word period_start does not know is refused. The
  // period is added to the reply so the page can tell which one it got.
  auto since = period_start(period, now);
  if (!since) return refuse(400, "统计周期无效");
  LUMORA_TRY(data, stored(agent_statistics(ctx.db(), owner_of(ctx.me()), *since, now)));
  (*data)["period"] = period;
  return answer(std::move(*data));
}

// `period` is the share board's (week, month, quarter): visitors are counted over it.
Reply lines(Ctx& ctx) {
  std::string period = query(ctx.req, "period").value_or("week");
  // 0 marks an unknown word and is refused on the next line.
  int days = period == "week" ? 7 : period == "month" ? 30 : period == "quarter" ? 90 : 0;
  if (days == 0) return refuse(400, "参数 period 无效（可选 week、month、quarter）");
  // Today counts as one of the days, hence days - 1: a week goes back 6 days, giving six full days
  // and the current one.
  std::int64_t since = local_midnight(ctx.now(), days - 1);
  return answer_stored(business_lines(ctx.db(), owner_of(ctx.me()), since));
}

Reply usage(Ctx& ctx) {
  return answer_stored(usage_summary(ctx.db(), owner_of(ctx.me()), ctx.now()));
}

Reply settlement_overview(Ctx& ctx) {
  return answer_stored(ledger::settlement_overview(ctx.db(), owner_of(ctx.me()), ctx.now()));
}

Reply settlement_records(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req));
  LUMORA_TRY(order, bad_request(
                        ledger::settlement_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  LUMORA_TRY(rows, stored(ledger::settlement_records(ctx.db(), owner_of(ctx.me()), *page, *order)));
  return paged(json(std::move(rows->rows)), *page, rows->total);
}

}  // namespace

// Every route carries the same `staff` access, which owner_of relies on. A handler added here for
// another role would run with the administrator's unlimited scope.
void register_routes(Router& router, App&) {
  Access staff = Access::only({Role::Admin, Role::Agent});
  // Only digits match, and the captured group is the customer id that handlers read with
  // `id_param`. The longer paths are built from this pattern, so they share the same id.
  const std::string one = R"(/api/agent/customers/(\d+))";
  router.get("/api/agent/customers", staff, list);
  router.post("/api/agent/customers", staff, create);
  router.get(one, staff, detail);
  router.put(one, staff, update);
  router.post(one + "/toggle-status", staff, toggle_status);
  router.post(one + "/reset-password", staff, reset_password);
  router.get(one + "/features", staff, features);
  router.put(one + "/features", staff, set_features);
  router.put(one + "/subscription", staff, set_subscription);
  router.get("/api/agent/statistics", staff, statistics);
  router.get("/api/agent/usage", staff, usage);
  router.get("/api/dashboard-stats/agent/business-lines", staff, lines);
  router.get("/api/agent/settlement/overview", staff, settlement_overview);
  router.get("/api/agent/settlement/records", staff, settlement_records);
}

// The ledger's tables are shared with the administrator area; this area brings them in.

}  // namespace lumora::platform::agent
