#pragma once

#include <cstdint>

#include "core/database.hpp"

namespace lumora::platform {

// A running subscription with its history and a small team for a demo customer.
Result<void> seed_account_demo(Connection& db, std::int64_t customer_id, std::int64_t now);

}  // namespace lumora::platform
