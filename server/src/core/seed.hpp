// Demo data for a new database and the initial administrator password.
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
                            std::span<const Area* const> areas, std::int64_t now);

// Administrators whose password is still the initial one (the seeded one, or an older data
// folder's) get LUMORA_ADMIN_PASSWORD, or a generated password when that is empty. Returns the
// generated password, empty when none was made.
Result<std::string> settle_admin_passwords(Connection& db, PasswordHasher& hasher,
                                           const Settings& settings, std::int64_t now);

struct App;
// The demo accounts and their passwords, in the log once the server listens.
void announce_demo_accounts(const App& app);

}  // namespace lumora::platform
