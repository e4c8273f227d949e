// Demo rows of the administrator's back office.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::admin {

// Agents at several levels and regions with their customers, ledger entries over several
// months and a week of operation log.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::admin
