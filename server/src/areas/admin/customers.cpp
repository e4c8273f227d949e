// Customer records for the administrator: the agent area's rows plus agent name and switches.
#include "areas/admin/customers.hpp"

#include "areas/features/store.hpp"

namespace lumora::platform::admin {
namespace {

// Completes a record in place. The record must already hold an integer `id`. On success
// `agentName` and `features` are both set, while a failed lookup returns early and the caller
// drops the record.
Result<void> add_admin_fields(Connection& db, json& customer) {
  json agent_name = nullptr;
  if (customer["agentId"].is_number_integer()) {
    // The result has two layers: a failed query, and a query that found no user. Only the first is
    // an error; an `agentId` without a user row leaves `agentName` null.
    auto name = sql::value<std::string>(
        db, "SELECT CASE WHEN name <> '' THEN name ELSE phone END FROM users WHERE id = ?",
        customer["agentId"].get<std::int64_t>());
    if (!name) return fail(name.error());
    if (*name) agent_name = **name;
  }
  customer["agentName"] = std::move(agent_name);
  auto switches = features::list_features(db, customer["id"].get<std::int64_t>());
  if (!switches) return fail(switches.error());
  json map = json::object();
  for (const json& f : *switches) map[f["code"].get<std::string>()] = f["enabled"];
  customer["features"] = std::move(map);
  return {};
}

}  // namespace

// The extra fields are looked up customer by customer, so a page of 50 customers with agents takes
// 50 name queries and 50 switch lookups. One failure fails the whole page.
Result<sql::PageOf<json>> list_customers(Connection& db, const agent::CustomerFilter& filter,
                                         const Page& page) {
  auto rows = agent::list_customers(db, std::nullopt, filter, page);
  if (!rows) return fail(rows.error());
  for (json& customer : rows->rows) {
    if (auto ok = add_admin_fields(db, customer); !ok) return fail(ok.error());
  }
  return rows;
}

Result<std::optional<json>> load_customer(Connection& db, std::int64_t id) {
  auto customer = agent::load_customer(db, std::nullopt, id);
  // A failed load and an unknown id both go back unchanged, because there is no record to add
  // fields to.
  if (!customer || !*customer) return customer;
  if (auto ok = add_admin_fields(db, **customer); !ok) return fail(ok.error());
  return customer;
}

Result<json> feature_definitions(Connection& db) {
  return sql::json_rows(db,
                        "SELECT code, name, description FROM features ORDER BY sort_order, code",
                        [](sql::Row& r) -> json {
                          return {{"code", r.text("code")},
                                  {"name", r.text("name")},
                                  {"description", r.text("description")}};
                        });
}

}  // namespace lumora::platform::admin
