// Customers as their agent (or an administrator) manages them: open, change, freeze, reset,
// feature switches and plans. Every function takes the owning agent; none means every
// customer (administrators), so the administrator area reuses them as they are.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::agent {

// The agent whose customers the caller may touch; none: every customer.
using Owner = std::optional<std::int64_t>;

// The plans an agent may record.
inline constexpr std::array<std::string_view, 4> kPlans{"基础版", "月度会员", "季度会员",
                                                        "年度会员"};

struct CustomerFilter {
  std::optional<std::string> keyword;  // name or phone, anywhere
  std::optional<std::string> status;   // `active`, or `disabled` for every other state
  std::string order = "ORDER BY u.created_at DESC, u.id DESC";  // from `customer_order` only
};

// The ORDER BY clause for a `sort` and `order` query (createdAt, status, materialCount,
// expireAt), or the refusal's text.
std::expected<std::string, std::string> customer_order(const std::optional<std::string>& sort,
                                                       const std::optional<std::string>& order);
// Customer records: `id`, `name`, `phone`, `company`, `status`, `agentId`, `materialCount`,
// `accountCount`, `publishCount`, `createdAt`, `package` (and `plan`), `expireAt`, `fee`.
Result<sql::PageOf<json>> list_customers(Connection& db, Owner owner, const CustomerFilter& filter,
                                         const Page& page);
Result<std::optional<json>> load_customer(Connection& db, Owner owner, std::int64_t id);

// Whether `id` is an agent's account (a customer may be opened for it).
Result<bool> is_agent(Connection& db, std::int64_t id);

// Whether another account already signs in with `phone`.
Result<bool> phone_taken(Connection& db, const std::string& phone,
                         std::optional<std::int64_t> except = std::nullopt);

struct NewCustomer {
  std::string phone;
  std::string name;
  std::string company;
  std::string password_hash;
  std::int64_t opening_fee_cents = 0;
  std::optional<std::int64_t> agent_id;     // none: a direct customer
  std::optional<std::int64_t> referrer_id;  // who recommended them (the opener by default)
  std::optional<std::int64_t> opened_by;
  std::int64_t now = 0;
};
// Opens the account (it can sign in at once) and records the opening fee in the ledger.
// Run inside the caller's transaction.
Result<std::int64_t> open_customer(Connection& db, const NewCustomer& customer);

struct CustomerChange {
  std::optional<std::string> name, phone, company;
};
// False: no such customer for the owner.
Result<bool> update_customer(Connection& db, Owner owner, std::int64_t id,
                             const CustomerChange& change, std::int64_t now);

// Sets `active` or `disabled` (none: the other of the two); freezing ends every session.
// Answers the new state, or nothing when there is no such customer for the owner.
Result<std::optional<std::string>> set_customer_status(Connection& db, Owner owner, std::int64_t id,
                                                       std::optional<std::string> status,
                                                       std::int64_t now);

// A new password hash; ends every session of the customer. False: no such customer.
Result<bool> reset_customer_password(Connection& db, Owner owner, std::int64_t id,
                                     const std::string& password_hash, std::int64_t now);

// The customer's switches (`id` and `code`, `name`, `description`, `enabled`), or nothing.
Result<std::optional<json>> customer_features(Connection& db, Owner owner, std::int64_t id);
// Every known feature code, in catalogue order.
Result<std::vector<std::string>> feature_codes(Connection& db);
struct FeatureSwitch {
  std::string code;
  bool enabled = true;
};
// "功能开关：AI工厂 开启，智能招聘 关闭": the switches by the names the pages show them under.
Result<std::string> switches_text(Connection& db, const std::vector<FeatureSwitch>& switches);
// Writes the given switches (the codes must be known). False: no such customer.
Result<bool> set_customer_features(Connection& db, Owner owner, std::int64_t id,
                                   const std::vector<FeatureSwitch>& switches);

struct PlanOrder {
  std::string plan;
  std::int64_t months = 1;  // from now
  std::int64_t fee_cents = 0;
  std::optional<std::int64_t> recorded_by;
  std::int64_t now = 0;
};
// The expiry of a plan of `months` months starting at `now` (same day of the month, local).
std::int64_t plan_expiry(std::int64_t now, std::int64_t months);
// Records the plan and its fee (with the agent's commission). False: no such customer.
Result<bool> record_plan(Connection& db, Owner owner, std::int64_t id, const PlanOrder& order);

}  // namespace lumora::platform::agent
