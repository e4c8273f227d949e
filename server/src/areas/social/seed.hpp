// Demo rows of bound platform accounts.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::social {

Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::social
