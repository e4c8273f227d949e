// What a business area hands the app: its schema steps, its demo data, its routes with the
// prefixes its feature switches guard, and its background work. Every area folder defines one in
// its area.cpp; areas/areas.cpp lists them all.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/database.hpp"
#include "core/feature_gate.hpp"
#include "core/migrations.hpp"
#include "core/settings.hpp"

namespace lumora::platform {

struct App;
class Router;
class Services;

// The demo accounts every new database starts with, for the areas' own demo data.
struct DemoUsers {
  std::int64_t admin = 0;
  std::int64_t agent = 0;
  std::int64_t customer = 0;         // the agent's customer with a living workspace
  std::int64_t second_customer = 0;  // the agent's customer with an empty workspace
  std::int64_t direct_customer = 0;  // a customer without an agent
  std::string_view agent_name;
  std::int64_t now = 0;
  // For demo rows that need the data folder (sealed keys).
  const Settings* settings = nullptr;
};

struct Area {
  std::string_view name;
  // Schema steps, numbered 1, 2, 3… within the area (see core/migrations.hpp).
  std::span<const SchemaStep> schema = {};
  // Demo rows for a new database, written in the seeding transaction.
  Result<void> (*seed)(Connection& db, const DemoUsers& users) = nullptr;
  void (*routes)(Router& router, App& app) = nullptr;
  // Path prefixes of its routes that a customer reaches only with a feature switched on.
  std::span<const GatedPrefix> gates = {};
  // Workers and schedulers, handed to the app's services object when the app opens.
  Result<void> (*services)(Services& services, App& app) = nullptr;
};

// What the migrator runs: the base schema, then each area's steps in the areas' order.
inline std::vector<AreaSchema> schema_plan(std::span<const Area* const> areas) {
  std::vector<AreaSchema> plan{base_schema()};
  for (const Area* area : areas) {
    if (!area->schema.empty()) plan.push_back({area->name, area->schema});
  }
  return plan;
}

}  // namespace lumora::platform
