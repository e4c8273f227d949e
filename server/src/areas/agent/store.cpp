// The agent area's queries on customers, each scoped to the owning agent.
#include "areas/agent/store.hpp"

#include <utility>

#include "areas/account/store.hpp"
#include "areas/auth/store.hpp"
#include "areas/features/store.hpp"
#include "areas/ledger/store.hpp"
#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/scope.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::agent {
namespace {

// The customers an owner may touch, as the FROM of a statement on users `u`. An agent's
// statement takes the agent as its first value.
std::string owned_from(Owner owner) {
  // The text ends inside the WHERE clause, so callers add their own " AND ..." with the alias `u`.
  // The role test holds for administrators too: agents and administrators are never reached
  // through these statements.
  return std::string(" FROM users u WHERE u.role = 'customer'") +
         std::string(when_scoped(owner, " AND u.agent_id = ?"));
}

// The newest plan of each customer, running or lapsed (the page shows lapsed ones as expired).
// `accountCount` and `publishCount` stay 0 until an area keeps platform accounts and
// publications.
constexpr const char* kColumns =
    "u.id, u.name, u.phone, u.company, u.status, u.agent_id, u.created_at,"
    " (SELECT COUNT(*) FROM materials m WHERE m.user_id = u.id) AS material_count,"
    " (SELECT s.plan_name FROM subscriptions s WHERE s.user_id = u.id"
    "  ORDER BY s.start_at DESC, s.id DESC LIMIT 1) AS plan_name,"
    " (SELECT s.expire_at FROM subscriptions s WHERE s.user_id = u.id"
    "  ORDER BY s.start_at DESC, s.id DESC LIMIT 1) AS expire_at,"
    " (SELECT s.amount_cents FROM subscriptions s WHERE s.user_id = u.id"
    "  ORDER BY s.start_at DESC, s.id DESC LIMIT 1) AS fee_cents";

// Reads the aliases of kColumns, so it fits only statements that select those. A customer who
// never had a plan gets null for plan and expiry and a fee of 0; otherwise cents are turned into
// units, 39900 into 399.0.
json customer_json(sql::Row& r) {
  json plan = r.text_or_null("plan_name");
  auto fee = r.optional_int64("fee_cents");
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"phone", r.text("phone")},
          {"company", r.text("company")},
          {"status", r.text("status")},
          {"agentId", r.int64_or_null("agent_id")},
          {"materialCount", r.int64("material_count")},
          {"accountCount", 0},
          {"publishCount", 0},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"package", plan},
          {"plan", plan},
          {"expireAt", iso_time_or_null(r.optional_int64("expire_at"))},
          {"fee", static_cast<double>(fee.value_or(0)) / 100.0}};
}

// Another agent's customer and an unknown id both give false, so callers answer the two alike. It
// guards the writes and reads that go by customer id alone.
Result<bool> owns(Connection& db, Owner owner, std::int64_t id) {
  std::string text = "SELECT 1" + owned_from(owner) + " AND u.id = ?";
  auto found = for_scope(owner, [&](const auto&... agent) {
    return sql::value<std::int64_t>(db, text, agent..., id);
  });
  if (!found) return fail(found.error());
  return found->has_value();
}

}  // namespace

Result<sql::PageOf<json>> list_customers(Connection& db, Owner owner, const CustomerFilter& filter,
                                         const Page& page) {
  std::string from = owned_from(owner);
  if (filter.status == "active") {
    from += " AND u.status = 'active'";
  } else if (filter.status == "disabled") {
    // Takes in whatever is not active, the same split agent_statistics uses, so list and figures
    // agree.
    from += " AND u.status <> 'active'";
  } else if (filter.status) {
    return sql::PageOf<json>{};  // no other state is kept apart
  }
  // Declared outside the branch because the pattern is bound only when the statement runs, and
  // because its presence later tells which set of values to bind.
  std::optional<std::string> keyword;
  if (filter.keyword) {
    // The backslash named in the ESCAPE clause has to be the sign like_contains puts before
    // wildcards; change them together.
    keyword = sql::like_contains(*filter.keyword);
    from += " AND (u.name LIKE ? ESCAPE '\\' OR u.phone LIKE ? ESCAPE '\\')";
  }
  // Takes any number of values, as scope and keyword each change how many placeholders the text
  // holds. filter.order enters the statement as text; customer_order builds such a clause from its
  // fixed columns.
  auto run = [&](const auto&... values) {
    return sql::page(db, {kColumns, from, filter.order}, page.size, page.offset(), customer_json,
                     values...);
  };
  return for_scope(owner, [&](const auto&... agent) {
    // The agent comes first, as owned_from stands at the front, and the pattern goes in twice,
    // once for the name and once for the phone.
    return keyword ? run(agent..., *keyword, *keyword) : run(agent...);
  });
}

std::expected<std::string, std::string> customer_order(const std::optional<std::string>& sort,
                                                       const std::optional<std::string>& order) {
  // Maps the sort names of a request to SQL. material_count and expire_at are aliases from
  // kColumns, so the clause works only with that select list.
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "u.created_at"},
      {"status", "u.status"},
      {"materialCount", "material_count"},
      {"expireAt", "expire_at"},
  };
  // Both clauses end in the id, so customers with equal values, such as the same status, keep a
  // fixed order and don't repeat or vanish between pages.
  return order_by(sort, order, kSortable, "ORDER BY u.created_at DESC, u.id DESC", "u.id DESC");
}

// An empty optional stands for an unknown id as well as for a customer outside the owner's scope.
// Sharing columns and mapper with the list gives both the same fields.
Result<std::optional<json>> load_customer(Connection& db, Owner owner, std::int64_t id) {
  std::string text = std::string("SELECT ") + kColumns + owned_from(owner) + " AND u.id = ?";
  return for_scope(
      owner, [&](const auto&... agent) { return sql::one(db, text, customer_json, agent..., id); });
}

Result<bool> is_agent(Connection& db, std::int64_t id) {
  auto found =
      sql::value<std::int64_t>(db, "SELECT 1 FROM users WHERE id = ? AND role = 'agent'", id);
  if (!found) return fail(found.error());
  return found->has_value();
}

// Looks at all users, not just the owner's customers. `except` leaves out the customer being
// edited, so saving their own unchanged phone is not a clash.
Result<bool> phone_taken(Connection& db, const std::string& phone,
                         std::optional<std::int64_t> except) {
  auto found = except ? sql::value<std::int64_t>(
                            db, "SELECT 1 FROM users WHERE phone = ? AND id <> ?", phone, *except)
                      : sql::value<std::int64_t>(db, "SELECT 1 FROM users WHERE phone = ?", phone);
  if (!found) return fail(found.error());
  return found->has_value();
}

// The user row comes first because the fee needs its id. A failing fee returns its error with that
// row already written, so the caller has to treat the two writes as one unit.
Result<std::int64_t> open_customer(Connection& db, const NewCustomer& c) {
  // The one time ?7 fills all three timestamps, and password_initial is set because someone else
  // chose this password.
  auto id =
      sql::insert(db,
                  "INSERT INTO users (phone, name, company, role, status, agent_id, referrer_id,"
                  " password_hash, password_initial, password_changed_at, created_at, updated_at)"
                  " VALUES (?1, ?2, ?3, 'customer', 'active', ?4, ?5, ?6, 1, ?7, ?7, ?7)",
                  c.phone, c.name, c.company, c.agent_id, c.referrer_id, c.password_hash, c.now);
  if (!id) return fail(id.error());
  ledger::CustomerFee fee{c.agent_id,
                          *id,
                          "customer_open",
                          c.opening_fee_cents,
                          "开通客户 " + (c.name.empty() ? c.phone : c.name),
                          c.opened_by,
                          c.now};
  // Only an error counts as failure; recording may also succeed without giving a fee id, and the
  // customer is open all the same.
  if (auto ok = ledger::record_customer_fee(db, fee); !ok) return fail(ok.error());
  return *id;
}

Result<bool> update_customer(Connection& db, Owner owner, std::int64_t id,
                             const CustomerChange& change, std::int64_t now) {
  // A field without a value is bound as null, and COALESCE then keeps the stored one; an empty
  // string is a value and overwrites it. updated_at moves even if no field was given. The agent's
  // placeholder is last here, unlike in statements built on owned_from.
  std::string text =
      "UPDATE users SET name = COALESCE(?, name), phone = COALESCE(?, phone),"
      " company = COALESCE(?, company), updated_at = ? WHERE role = 'customer' AND id = ?" +
      std::string(when_scoped(owner, " AND agent_id = ?"));
  return for_scope(owner, [&](const auto&... agent) {
    return sql::changed(db, text, change.name, change.phone, change.company, now, id, agent...);
  });
}

// Returns the state now in force, or an empty optional if the owner has no such customer.
Result<std::optional<std::string>> set_customer_status(Connection& db, Owner owner, std::int64_t id,
                                                       std::optional<std::string> status,
                                                       std::int64_t now) {
  std::string text = "SELECT u.status" + owned_from(owner) + " AND u.id = ?";
  auto current = for_scope(
      owner, [&](const auto&... agent) { return sql::value<std::string>(db, text, agent..., id); });
  if (!current) return fail(current.error());
  if (!*current) return std::optional<std::string>();
  // Without a given status the call is a switch: active becomes disabled, and any other state
  // becomes active.
  std::string next = status.value_or(**current == "active" ? "disabled" : "active");
  // Going by id alone is enough, since the scoped read above has shown that the customer is the
  // owner's.
  auto ok =
      sql::exec(db, "UPDATE users SET status = ?, updated_at = ? WHERE id = ?", next, now, id);
  if (!ok) return fail(ok.error());
  // A frozen customer's open sessions end with the freeze, not at their next sign-in.
  if (next != "active") {
    if (auto ended = auth::revoke_sessions(db, id, std::nullopt, now); !ended) {
      return fail(ended.error());
    }
  }
  return std::optional<std::string>(next);
}

Result<bool> reset_customer_password(Connection& db, Owner owner, std::int64_t id,
                                     const std::string& password_hash, std::int64_t now) {
  auto mine = owns(db, owner, id);
  // Passes on both a failed check and a plain false, so false tells the caller that nothing was
  // changed.
  if (!mine || !*mine) return mine;
  if (auto ok = auth::store_password(db, id, password_hash, now, auth::PasswordFrom::Issuer); !ok)
    return fail(ok.error());
  // Sessions opened with the old password end too, so the customer has to sign in with the new
  // one.
  if (auto ok = auth::revoke_sessions(db, id, std::nullopt, now); !ok) return fail(ok.error());
  return true;
}

Result<std::optional<json>> customer_features(Connection& db, Owner owner, std::int64_t id) {
  // list_features takes no owner, so the scope has to be checked before it is called.
  auto mine = owns(db, owner, id);
  if (!mine) return fail(mine.error());
  if (!*mine) return std::optional<json>();
  auto list = features::list_features(db, id);
  if (!list) return fail(list.error());
  // The agent pages key a switch by `id`, the customer menu by `code`: both are the code.
  for (json& f : *list) f["id"] = f["code"];
  return std::optional<json>(std::move(*list));
}

Result<std::vector<std::string>> feature_codes(Connection& db) {
  // The code settles equal sort_order values, which keeps the order stable.
  return sql::all(db, "SELECT code FROM features ORDER BY sort_order, code",
                  [](sql::Row& r) { return r.text("code"); });
}

Result<bool> set_customer_features(Connection& db, Owner owner, std::int64_t id,
                                   const std::vector<FeatureSwitch>& switches) {
  // One check covers the whole list, because the statement below goes by customer id only. An
  // empty list for an owned customer writes nothing and returns true.
  auto mine = owns(db, owner, id);
  if (!mine || !*mine) return mine;
  for (const FeatureSwitch& s : switches) {
    // Creates the switch or overwrites it. Codes that are not in the list keep their state, and if
    // a code comes twice the later entry wins.
    auto ok = sql::exec(db,
                        "INSERT INTO user_features (user_id, code, enabled) VALUES (?, ?, ?)"
                        " ON CONFLICT (user_id, code) DO UPDATE SET enabled = excluded.enabled",
                        id, s.code, s.enabled);
    if (!ok) return fail(ok.error());
  }
  return true;
}

std::int64_t plan_expiry(std::int64_t now, std::int64_t months) {
  return local_months_later(now, months);
}

// Stores the plan and then its fee, both dated order.now. The plan starts at that moment and
// doesn't wait for a running one to end, so the customer's page, which takes the latest start,
// shows it straight away.
Result<bool> record_plan(Connection& db, Owner owner, std::int64_t id, const PlanOrder& order) {
  std::string text = "SELECT u.agent_id, u.name, u.phone" + owned_from(owner) + " AND u.id = ?";
  auto agent = for_scope(owner, [&](const auto&... scope) {
    // The name is only for the fee's description, and a customer without one is described by
    // phone.
    return sql::one(
        db, text,
        [](sql::Row& r) {
          std::string name = r.text("name");
          return std::make_pair(r.optional_int64("agent_id"),
                                name.empty() ? r.text("phone") : name);
        },
        scope..., id);
  });
  if (!agent) return fail(agent.error());
  if (!*agent) return false;
  account::NewPlan plan{order.plan, order.fee_cents, order.now,
                        plan_expiry(order.now, order.months)};
  if (auto ok = account::record_subscription(db, id, plan); !ok) return fail(ok.error());
  // The fee goes to the customer's own agent and not to whoever placed the order, so a plan
  // recorded by an administrator still counts for that agent. The description reads like "云帆科技
  // 年度会员 12 个月".
  ledger::CustomerFee fee{
      (*agent)->first,
      id,
      "plan",
      order.fee_cents,
      (*agent)->second + " " + order.plan + " " + std::to_string(order.months) + " 个月",
      order.recorded_by,
      order.now};
  if (auto ok = ledger::record_customer_fee(db, fee); !ok) return fail(ok.error());
  return true;
}

// Builds one line from the switches in the given order, for example "功能开关：A 开启，B 关闭" for A on and
// B off. An empty list leaves just the heading.
Result<std::string> switches_text(Connection& db, const std::vector<FeatureSwitch>& switches) {
  std::string text = "功能开关：";
  for (std::size_t i = 0; i < switches.size(); ++i) {
    auto name =
        sql::value<std::string>(db, "SELECT name FROM features WHERE code = ?", switches[i].code);
    if (!name) return fail(name.error());
    // A code without a row in `features` is shown as the code itself.
    std::string shown = name->value_or(switches[i].code);
    text += (i ? "，" : "") + shown + (switches[i].enabled ? " 开启" : " 关闭");
  }
  return text;
}

}  // namespace lumora::platform::agent
