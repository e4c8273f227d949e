// The administrator back office: platform figures, every customer, agents with their terms,
// and earnings from the shared ledger. Every route is for administrators only.
#include "areas/admin/routes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "areas/admin/agents.hpp"
#include "areas/admin/customers.hpp"
#include "areas/admin/earnings.hpp"
#include "areas/admin/figures.hpp"
#include "areas/agent/requests.hpp"
#include "areas/agent/store.hpp"
#include "areas/ledger/store.hpp"
#include "areas/oplog/oplog.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::admin {
namespace {

constexpr const char* kNoCustomer = "客户不存在";
constexpr const char* kNoAgent = "代理商不存在";
constexpr const char* kPhoneTaken = "该手机号已开通账号";
// Serves as both the default and the largest page size for customers. The agent list starts from
// 50 and can be raised to 100.
constexpr std::int64_t kMaxCustomers = 50;
constexpr std::int64_t kMaxAgents = 100;

// The level as the agent pages name it.
std::string_view level_name(const std::string& level) {
  // An unknown level comes back unchanged as a view into the argument, so the string passed in
  // must outlive the result.
  if (level == "national") return "全国代理";
  if (level == "province") return "省级代理";
  if (level == "city") return "市级代理";
  if (level == "district") return "区级代理";
  if (level == "personal") return "个人代理";
  return level;
}

std::string yuan_text(std::int64_t cents) {
  char buffer[32];
  // Always gives two decimals: 1234 cents reads "12.34" and 500 reads "5.00".
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(cents) / 100.0);
  return buffer;
}

// "客户 张三(13800000003)": how the operation log names an account.
std::string account_label(const char* kind, const json& record) {
  // Without a name the label is the kind and the phone number alone, with no brackets.
  std::string name = record.value("name", "");
  std::string phone = record.value("phone", "");
  return std::string(kind) + " " + (name.empty() ? phone : name + "(" + phone + ")");
}

// A keyword of only spaces counts as none, so it lists everything instead of searching for blanks.
std::optional<std::string> keyword_of(const httplib::Request& req) {
  auto keyword = query(req, "keyword");
  if (keyword) keyword = trimmed(*keyword);
  if (keyword && keyword->empty()) keyword.reset();
  return keyword;
}

// An oversized page is cut down, not refused: asking for 500 with a cap of 50 gives 50. The offset
// and the paging numbers in the answer follow from the reduced size, so callers must use the
// returned page.
ApiResult<Page> read_capped_page(const httplib::Request& req, std::int64_t size, std::int64_t cap) {
  LUMORA_TRY(page, read_page(req, size));
  page->size = std::min(page->size, cap);
  return *page;
}

// --- figures ---------------------------------------------------------------------------

Reply dashboard(Ctx& ctx) {
  // `LUMORA_TRY` leaves the handler with the refusal when the step fails. The value can therefore
  // be dereferenced on the next line without another check, here and in the handlers below.
  LUMORA_TRY(figures, stored(dashboard_figures(ctx.db(), ctx.now())));
  // Without a public origin the QR codes hold this machine's address: the operator is told.
  (*figures)["publicOriginMissing"] = ctx.app.settings.public_origin.empty();
  return answer(std::move(*figures));
}

// --- customers -------------------------------------------------------------------------

Reply customers(Ctx& ctx) {
  LUMORA_TRY(page, read_capped_page(ctx.req, kMaxCustomers, kMaxCustomers));
  agent::CustomerFilter filter{keyword_of(ctx.req), query(ctx.req, "status")};
  if (filter.status && *filter.status != "active" && *filter.status != "disabled") {
    return refuse(400, "客户状态无效");
  }
  // The sort request is turned into an ORDER BY clause or refused before any query runs, so raw
  // query text never becomes `filter.order`.
  LUMORA_TRY(order,
             bad_request(agent::customer_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  filter.order = std::move(*order);
  LUMORA_TRY(rows, stored(list_customers(ctx.db(), filter, *page)));
  return paged(json(std::move(rows->rows)), *page, rows->total);
}

Reply customer(Ctx& ctx) {
  return answer_found(load_customer(ctx.db(), ctx.id_param()), kNoCustomer);
}

// An agent named by `agentId`; none (absent, null, empty or 0) opens a direct customer.
ApiResult<std::optional<std::int64_t>> read_owner(Ctx& ctx, const json& body) {
  // There are three outcomes: an empty optional for a direct customer, an id that was found to be
  // an agent, or a refusal. `null`, `"  "` and `0` all mean direct, while 7 must belong to an
  // agent.
  if (!body.contains("agentId")) return std::optional<std::int64_t>();
  const json& value = body.at("agentId");
  if (value.is_null() || (value.is_string() && trimmed(value.get<std::string>()).empty()) ||
      (value.is_number_integer() && value.get<std::int64_t>() == 0)) {
    return std::optional<std::int64_t>();
  }
  // Dereferencing `id` further down relies on the early returns above having dealt with an absent
  // or null value.
  Fields f(body);
  auto id = f.optional_integer("agentId", "所属代理商");
  if (f.failed()) return f.refusal();
  auto found = agent::is_agent(ctx.db(), *id);
  if (!found) return server_error(found.error());
  if (!*found) return refuse(400, kNoAgent);
  return id;
}

// Everything in the request is checked first, then the account is written in one transaction, and
// only after the commit is the record read back, logged and answered.
Reply open_customer(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto name = f.optional_text("name", "客户姓名", line(50));
  auto phone = f.optional_text("phone", "手机号", line(20));
  auto company = f.optional_text("company", "公司", line(100));
  if (f.failed()) return f.refusal();
  // Trimming comes before the checks, so a name of only spaces is refused as missing and the
  // length limit applies to the text that is stored.
  std::string who = trimmed(name.value_or(""));
  std::string number = trimmed(phone.value_or(""));
  if (who.empty()) return refuse(400, "请输入姓名");
  if (char_count(who) > 50) return refuse(400, "姓名不能超过50个字符");
  if (number.empty()) return refuse(400, "请输入手机号");
  if (!valid_phone(number)) return refuse(400, "手机号格式不正确");
  LUMORA_TRY(fee, agent::read_cents(*body, "openingFee", "开通费用"));
  LUMORA_TRY(owner, read_owner(ctx, *body));

  // The hash is computed before the transaction begins, so the transaction is not held open while
  // the hashing runs.
  auto hash = ctx.app.hasher.hash(ctx.app.settings.initial_password);
  if (!hash) return server_error(hash.error());
  Connection& db = ctx.db();
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  // The check shares a transaction with the insert below, and a taken number leaves before
  // anything is written.
  auto taken = agent::phone_taken(db, number);
  if (!taken) return server_error(taken.error());
  if (*taken) return refuse(409, kPhoneTaken);
  // The customer's agent recommended them; a direct customer was recommended by the platform.
  std::optional<std::int64_t> referrer = owner->has_value() ? *owner : ctx.me().id;
  // The values are matched by position, and owner and referrer have the same type, so swapping
  // them would still compile. If administrator 1 opens a customer for agent 7, the last ids are 7,
  // 7 and 1; for a direct customer they are none, 1 and 1.
  agent::NewCustomer c{number,   who,         trimmed(company.value_or("")),
                       *hash,    *fee,        *owner,
                       referrer, ctx.me().id, ctx.now()};
  auto id = agent::open_customer(db, c);
  if (!id) return server_error(id.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  // Reads the stored record back so that the answer has the same fields as the customer list,
  // including `agentName` and `features`.
  LUMORA_TRY(record, stored(load_customer(db, *id)));
  if (!*record) return server_error("opened customer vanished");
  std::string detail = "开通费用 " + yuan_text(*fee) + " 元";
  // `agentName` is null for a direct customer, and reading null as a string would throw, so this
  // part is added only when there is an owner.
  if (owner->has_value()) detail += "，所属代理商 " + (**record)["agentName"].get<std::string>();
  oplog::note(ctx, {oplog::action::kCreate, account_label("客户", **record), detail});
  return answer(std::move(**record), "客户开通成功", 201);
}

Reply customer_status(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto status = f.optional_text("status", "状态", line(20));
  if (f.failed()) return f.refusal();
  if (!status || (*status != "active" && *status != "disabled")) {
    return refuse(400, "状态须为 active 或 disabled");
  }
  // Three results are told apart: a failed query, an empty state for an unknown customer, and the
  // state now stored.
  auto state = agent::set_customer_status(ctx.db(), std::nullopt, id, *status, ctx.now());
  if (!state) return server_error(state.error());
  if (!*state) return refuse(404, kNoCustomer);
  LUMORA_TRY(record, stored(load_customer(ctx.db(), id)));
  if (!*record) return refuse(404, kNoCustomer);
  // The log entry and the message follow the state the store returned, not the one requested.
  bool active = **state == "active";
  oplog::note(ctx, {active ? oplog::action::kEnable : oplog::action::kFreeze,
                    account_label("客户", **record), active ? "解冻账号" : "冻结账号，登录已结束"});
  return answer(std::move(**record), active ? "已解冻" : "已冻结");
}

// The initial password goes back in the answer so the administrator can pass it on, while the
// store receives only its hash. The operation log must not contain it.
Reply reset_customer_password(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  const std::string& initial = ctx.app.settings.initial_password;
  auto hash = ctx.app.hasher.hash(initial);
  if (!hash) return server_error(hash.error());
  auto done = agent::reset_customer_password(ctx.db(), std::nullopt, id, *hash, ctx.now());
  if (!done) return server_error(done.error());
  if (!*done) return refuse(404, kNoCustomer);
  LUMORA_TRY(record, stored(load_customer(ctx.db(), id)));
  // The password has already been changed here, so a record that can't be found only skips the log
  // entry and the reset is still answered as done.
  if (*record) {
    // The password itself never reaches the log.
    oplog::note(ctx, {oplog::action::kResetPassword, account_label("客户", **record),
                      "重置为初始密码，登录已结束"});
  }
  return answer({{"id", id}, {"success", true}, {"newPassword", initial}}, "密码已重置为初始密码");
}

Reply customer_features(Ctx& ctx) {
  return answer_found(agent::customer_features(ctx.db(), std::nullopt, ctx.id_param()),
                      kNoCustomer);
}

// The switches are read and checked before the transaction opens, then stored together. An unknown
// customer is refused before the commit.
Reply set_customer_features(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Connection& db = ctx.db();
  LUMORA_TRY(switches, agent::read_switches(db, *body));
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  auto done = agent::set_customer_features(db, std::nullopt, id, *switches);
  if (!done) return server_error(done.error());
  if (!*done) return refuse(404, kNoCustomer);
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  // The switches are already stored at this point, so an error answered from here on does not undo
  // them.
  auto detail = agent::switches_text(db, *switches);
  if (!detail) return server_error(detail.error());
  // A record that fails to load only costs the log entry; the answer is still given.
  if (auto record = load_customer(db, id); record && *record) {
    oplog::note(ctx, {oplog::action::kUpdate, account_label("客户", **record), *detail});
  }
  return answer_found(agent::customer_features(db, std::nullopt, id), kNoCustomer,
                      "功能权限已更新");
}

Reply features(Ctx& ctx) { return answer_stored(feature_definitions(ctx.db())); }

// --- agents ----------------------------------------------------------------------------

Reply agents(Ctx& ctx) {
  LUMORA_TRY(page, read_capped_page(ctx.req, 50, kMaxAgents));
  AgentFilter filter{keyword_of(ctx.req), query(ctx.req, "status"), query(ctx.req, "level")};
  // An unknown status or level is refused, because as a filter it would give an empty list that
  // looks like a real result. `disabled` can be filtered for here, although `agent_status` does
  // not set it.
  if (filter.status && !one_of(kAgentStates, *filter.status)) return refuse(400, "代理商状态无效");
  if (filter.level && !one_of(kLevels, *filter.level)) return refuse(400, "代理级别无效");
  LUMORA_TRY(rows, stored(list_agents(ctx.db(), filter, *page)));
  // The agent pages read the list itself as `data`; the numbers travel beside it.
  Answer out = paged(json(std::move(rows->rows)), *page, rows->total);
  // The list is part of `out.data`, so it is moved out before `out.data` is replaced by it.
  // `{"list": [...]}` becomes the bare array.
  json list = std::move(out.data["list"]);
  out.data = std::move(list);
  out.top["total"] = rows->total;
  return out;
}

Reply agent_detail(Ctx& ctx) {
  return answer_found(load_agent(ctx.db(), ctx.id_param(), true), kNoAgent);
}

// Accepts a number or a numeric string between 0 and 1 and returns ten-thousandths: 0.15 and
// "0.15" both give 1500, and 1 gives 10000. `earnings_summary` divides by 10000 to get back.
ApiResult<std::int64_t> read_rate(const json& body) {
  if (!body.contains("commissionRate") || body.at("commissionRate").is_null()) {
    return refuse(400, "请输入分成比例");
  }
  const json& value = body.at("commissionRate");
  // -1 marks "not readable". Types not handled below, such as booleans and arrays, keep it and are
  // refused by the range check.
  double rate = -1;
  if (value.is_number()) {
    rate = value.get<double>();
  } else if (value.is_string()) {
    std::string text = trimmed(value.get<std::string>());
    char* end = nullptr;
    rate = std::strtod(text.c_str(), &end);
    // `strtod` stops at the first character it can't use, so "0.2x" would pass as 0.2 if the end
    // were not compared. Empty text needs its own test, because there the end does equal the
    // start.
    if (text.empty() || end != text.c_str() + text.size()) rate = -1;
  }
  // `strtod` also reads "nan" and "inf". NaN is neither below 0 nor above 1, so without the finite
  // check it would pass the range test and reach the rounding.
  if (!std::isfinite(rate) || rate < 0 || rate > 1) return refuse(400, "分成比例须在 0 到 1 之间");
  // Rounds instead of cutting off, because a decimal fraction times 10000 can land just below the
  // whole number meant.
  return static_cast<std::int64_t>(std::llround(rate * 10000));
}

Reply create_agent(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto name = f.optional_text("name", "代理商名称", line(50));
  auto phone = f.optional_text("phone", "手机号", line(20));
  auto password = f.optional_text("password", "初始密码", line(64));
  auto level = f.optional_text("level", "代理级别", line(20));
  auto region = f.optional_text("region", "代理区域", line(100));
  if (f.failed()) return f.refusal();
  NewAgent a;
  a.name = trimmed(name.value_or(""));
  a.phone = trimmed(phone.value_or(""));
  if (a.name.empty()) return refuse(400, "请输入代理商名称");
  if (char_count(a.name) > 50) return refuse(400, "代理商名称不能超过50个字符");
  if (a.phone.empty()) return refuse(400, "请输入手机号");
  if (!valid_phone(a.phone)) return refuse(400, "手机号格式不正确");
  // The password is not trimmed, so spaces in it count. An empty one is replaced by the configured
  // initial password, which then has to pass the same length limits.
  std::string initial = password.value_or("");
  if (initial.empty()) initial = ctx.app.settings.initial_password;
  if (char_count(initial) < 6) return refuse(400, "密码至少 6 位");
  if (char_count(initial) > 64) return refuse(400, "密码不能超过64个字符");
  // A missing level becomes `district`, which is a regional level, so such a request must still
  // name a region.
  a.level = trimmed(level.value_or("district"));
  if (!one_of(kLevels, a.level)) return refuse(400, "代理级别无效");
  // National and personal agents cover no region; the others name at least a province.
  if (one_of(kRegionalLevels, a.level)) {
    // Runs only for province, city and district. A region sent with any other level is ignored,
    // and `a.region` stays empty.
    a.region = trimmed(region.value_or(""));
    if (a.region.empty()) return refuse(400, "请选择代理区域");
    if (char_count(a.region) > 100) return refuse(400, "代理区域不能超过100个字符");
  }
  LUMORA_TRY(rate, read_rate(*body));
  a.commission_bp = *rate;
  LUMORA_TRY(fee, agent::read_cents(*body, "openingFee", "开通费用"));
  a.opening_fee_cents = *fee;
  a.opened_by = ctx.me().id;

  auto hash = ctx.app.hasher.hash(initial);
  if (!hash) return server_error(hash.error());
  a.password_hash = std::move(*hash);
  Connection& db = ctx.db();
  // `open_agent` writes the account, its terms and the opening fee and relies on its caller for
  // the transaction, so that these are stored together or not at all. The phone check belongs to
  // the same transaction.
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  auto taken = agent::phone_taken(db, a.phone);
  if (!taken) return server_error(taken.error());
  if (*taken) return refuse(409, kPhoneTaken);
  a.now = ctx.now();
  auto id = open_agent(db, a);
  if (!id) return server_error(id.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  LUMORA_TRY(record, stored(load_agent(db, *id, true)));
  if (!*record) return server_error("opened agent vanished");
  // The region part is left out for levels that have none. `level_name` may return a view into
  // `a.level`, which lives until the end of the handler.
  std::string detail = std::string(level_name(a.level)) +
                       (a.region.empty() ? "" : "，区域 " + a.region) + "，分成比例 " +
                       std::to_string(a.commission_bp / 100) + "%";
  oplog::note(ctx, {oplog::action::kCreate, account_label("代理商", **record), detail});
  return answer(std::move(**record), "代理商创建成功", 201);
}

Reply agent_status(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto status = f.optional_text("status", "状态", line(20));
  if (f.failed()) return f.refusal();
  // `disabled` is a known agent state for the list filter but can't be set here.
  if (!status || (*status != "active" && *status != "frozen")) {
    return refuse(400, "状态须为 active 或 frozen");
  }
  auto done = set_agent_status(ctx.db(), id, *status, ctx.now());
  if (!done) return server_error(done.error());
  if (!*done) return refuse(404, kNoAgent);
  // Loads the agent without its customers, so unlike the detail route this answer has no customer
  // list.
  LUMORA_TRY(record, stored(load_agent(ctx.db(), id, false)));
  if (!*record) return refuse(404, kNoAgent);
  bool active = *status == "active";
  oplog::note(ctx, {active ? oplog::action::kEnable : oplog::action::kFreeze,
                    account_label("代理商", **record),
                    active ? "解冻账号" : "冻结账号，登录已结束，名下客户不受影响"});
  return answer(std::move(**record), active ? "已解冻" : "已冻结");
}

// --- earnings --------------------------------------------------------------------------

Reply earnings(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  EarningFilter filter;
  // The outer result tells an invalid id from an acceptable request, and the inner optional is
  // empty when none was given. An empty one means no agent filter.
  auto agent_id = query_id(ctx.req, "agentId");
  if (!agent_id) return refuse(400, "参数 agentId 无效");
  filter.agent_id = *agent_id;
  LUMORA_TRY(days, read_day_range(ctx.req));
  filter.days = *days;
  filter.type = query(ctx.req, "type");
  if (filter.type && !one_of(kEarningTypes, *filter.type)) {
    return refuse(400,
                  "收益类型无效（可选 agent_open、customer_open、customer_fee、agent_settlement）");
  }
  LUMORA_TRY(order, bad_request(earning_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  filter.order = std::move(*order);
  Connection& db = ctx.db();
  // The summary takes no filter and covers all agents, while the records and the total below use
  // the same filter. Only the records are limited to the page.
  LUMORA_TRY(summary, stored(earnings_summary(db)));
  LUMORA_TRY(records, stored(earning_records(db, filter, *page)));
  LUMORA_TRY(total, stored(earning_total(db, filter)));
  // Rounds up: 41 entries at 20 a page give (41 + 19) / 20 = 3 pages.
  std::int64_t pages = records->total == 0 ? 0 : (records->total + page->size - 1) / page->size;
  json pagination = {{"page", page->page},
                     {"pageSize", page->size},
                     {"total", records->total},
                     {"totalPages", pages}};
  // `pagination` is copied into the body here and moved into the top level afterwards. The order
  // matters, because after the move it no longer holds the numbers.
  Answer out = answer({{"summary", std::move(*summary)},
                       {"records", std::move(records->rows)},
                       {"totalAmount", *total},
                       {"pagination", pagination}});
  out.top["pagination"] = std::move(pagination);
  return out;
}

// Marks ledger entries settled (`paid`) or `failed`, all or none; a marked entry stays as it is.
Reply mark_entries(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto status = f.optional_text("status", "结算状态");
  if (f.failed()) return f.refusal();
  if (!status || (*status != "paid" && *status != "failed")) {
    return refuse(400, "结算状态须为 paid 或 failed");
  }
  constexpr std::size_t kMaxMarked = 200;
  std::vector<std::int64_t> ids;
  if (body->contains("ids") && body->at("ids").is_array()) {
    // Repeated ids are kept once, so [5, 5, 7] marks two entries and reports a count of 2. One
    // invalid id refuses the whole request.
    for (const json& id : body->at("ids")) {
      if (!id.is_number_integer() || id.get<std::int64_t>() <= 0) {
        return refuse(400, "记录编号无效");
      }
      if (std::find(ids.begin(), ids.end(), id.get<std::int64_t>()) == ids.end()) {
        ids.push_back(id.get<std::int64_t>());
      }
    }
  }
  if (ids.empty()) return refuse(400, "请选择要标记的记录");
  // The limit applies to distinct ids, after repeats have been dropped.
  if (ids.size() > kMaxMarked) return refuse(400, "一次最多标记200条记录");

  Connection& db = ctx.db();
  auto tx = Transaction::begin(db);
  if (!tx) return server_error(tx.error());
  auto done = ledger::mark_pending_entries(db, ids, *status, ctx.now());
  if (!done) return server_error(done.error());
  // A single refused entry ends the request before the commit, which is what makes the marking all
  // or none. An empty status means the entry does not exist (404); otherwise it was already marked
  // (409), and the message names that earlier mark.
  if (done->refused) {
    std::string which = "记录 #" + std::to_string(*done->refused);
    if (done->refused_status.empty()) return refuse(404, which + " 不存在");
    const char* shown = done->refused_status == "paid" ? "已结算" : "失败";
    return refuse(409, which + " 已标记为“" + shown + "”，不能重复标记");
  }
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  const char* shown = *status == "paid" ? "已结算" : "失败";
  // Each entry gets its own log line, written after the commit, so a refused request leaves no
  // notes here.
  for (std::int64_t id : ids) {
    oplog::note(ctx, {oplog::action::kUpdate, "收益记录 #" + std::to_string(id),
                      std::string("结算状态标记为“") + shown + "”"});
  }
  return answer({{"count", ids.size()}, {"status", *status}, {"amount", done->cents / 100.0}},
                "已标记 " + std::to_string(ids.size()) + " 条记录为“" + shown + "”");
}

}  // namespace

// Each route is registered with the same administrator-only access, so a new one must pass `admin`
// too; the handlers do not check the role themselves. In the path patterns `(\d+)` captures the
// id, and the outer brackets belong to the raw string literal.
void register_routes(Router& router, App&) {
  Access admin = Access::only({Role::Admin});
  const std::string customer_path = R"(/api/admin/customers/(\d+))";
  const std::string agent_path = R"(/api/admin/agents/(\d+))";
  router.get("/api/admin/dashboard", admin, dashboard);
  router.get("/api/admin/customers", admin, customers);
  router.post("/api/admin/customers", admin, open_customer);
  router.get(customer_path, admin, customer);
  router.patch(customer_path + "/status", admin, customer_status);
  router.post(customer_path + "/reset-password", admin, reset_customer_password);
  router.get(customer_path + "/features", admin, customer_features);
  router.put(customer_path + "/features", admin, set_customer_features);
  router.get("/api/admin/features", admin, features);
  router.get("/api/admin/agents", admin, agents);
  router.post("/api/admin/agents", admin, create_agent);
  router.get(agent_path, admin, agent_detail);
  router.patch(agent_path + "/status", admin, agent_status);
  router.get("/api/admin/earnings", admin, earnings);
  router.post("/api/admin/earnings/mark", admin, mark_entries);
}

}  // namespace lumora::platform::admin
