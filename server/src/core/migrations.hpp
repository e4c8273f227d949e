#pragma once

#include <span>
#include <string_view>

#include "core/database.hpp"

namespace lumora::platform {

struct Migration {
  int version;
  std::string_view script;
};

// The schema history, oldest first. Append new steps; never edit a released one.
std::span<const Migration> migrations();

// Brings the database up to the newest version; each step runs in its own transaction.
Result<void> migrate(Connection& connection);

}  // namespace lumora::platform
