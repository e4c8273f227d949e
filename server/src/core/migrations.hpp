// Schema steps and the migrator that runs them: each area numbers its own steps, the area list
// orders the areas, and a table records which (area, step) a data folder has taken.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/database.hpp"

namespace lumora::platform {

// One step of an area's schema. Steps are numbered 1, 2, 3… within their area and never
// renumbered or edited once released; a new change is the area's next step. `was` is the global
// version number the step had when one counter served every area (0 for steps added since): a
// data folder made then records those numbers, and they are carried over once, without running
// anything again. A step written in that old form, `{45, schema::kX}`, becomes one line of its
// area's list, `{.step = N, .script = schema::kX}`, keeping `.was = 45` only if a data folder
// may already have taken it (it was released).
struct SchemaStep {
  int step = 0;
  std::string_view script;
  int was = 0;
};

// The steps of one area, under the name the data folder records them by. An area's name is
// therefore part of the data: renaming an area would run its steps again.
struct AreaSchema {
  std::string_view area;
  std::span<const SchemaStep> steps;
};

// The base schema: the meta table, accounts, sessions, reset codes, the sign-in log, the
// feature switches' tables (each area adds its own switch) and the leases of background work.
// Its steps run first.
AreaSchema base_schema();

// Brings the database up to date. The order is the plan's: the areas as listed (the base
// schema first), each area's steps by number, each step in its own transaction. A step that
// uses another area's table therefore belongs to an area listed after that one. Refused before
// anything runs: an area listed twice, steps of an area not numbered 1, 2, 3… (two steps with
// one number among them), a recorded old version number that no step claims. `now` stamps
// the steps taken.
Result<void> migrate(Connection& connection, std::span<const AreaSchema> plan, std::int64_t now);

}  // namespace lumora::platform
