// Schema steps and the runner that brings a database up to the newest one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/database.hpp"

namespace lumora::platform {

struct Migration {
  int version;
  std::string_view script;
};

// The base schema (accounts, sessions and the first areas' tables), released as step 1.
Migration base_schema();

// Brings the database up to the newest version: the base step and every area's steps in version
// order, each in its own transaction. Two steps with one version number are refused.
// `now` is kept as the time each step was applied.
Result<void> migrate(Connection& connection, std::span<const Migration> area_steps,
                     std::int64_t now);

}  // namespace lumora::platform
