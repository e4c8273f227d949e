#pragma once

#include "core/database.hpp"
#include "core/security.hpp"
#include "core/settings.hpp"

namespace lumora::platform {

// Demo accounts and content, written once into a new database. Returns whether it seeded now.
Result<bool> seed_demo_data(Connection& db, PasswordHasher& hasher, const Settings& settings);

}  // namespace lumora::platform
