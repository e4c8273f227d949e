// Demo rows of the account area: a subscription with its history and a team.
#pragma once

#include <cstdint>

#include "core/area.hpp"
#include "core/database.hpp"

namespace lumora::platform {

// A running subscription with its history and a small team for a demo customer.
Result<void> seed_account_demo(Connection& db, std::int64_t customer_id, std::int64_t now);

}  // namespace lumora::platform

namespace lumora::platform::account {
// The area's demo rows, in the shape every area's seeding takes.
Result<void> seed_demo(Connection& db, const DemoUsers& users);
}  // namespace lumora::platform::account
