#pragma once

#include <span>

#include "core/area.hpp"
#include "core/database.hpp"
#include "core/security.hpp"
#include "core/settings.hpp"

namespace lumora::platform {

// Demo accounts, then each area's demo content, written once into a new database in one
// transaction. Returns whether it seeded now.
Result<bool> seed_demo_data(Connection& db, PasswordHasher& hasher, const Settings& settings,
                            std::span<const Area* const> areas);

}  // namespace lumora::platform
