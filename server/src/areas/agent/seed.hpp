// Demo rows of the agent's back office.
#pragma once

#include "core/area.hpp"

namespace lumora::platform::agent {

// The demo agent's back office: its terms, more customers (one frozen, one whose plan lapsed
// yesterday), plans, fees and commissions over the last months, AI usage and tickets; and a
// second agent with a customer of its own.
Result<void> seed_demo(Connection& db, const DemoUsers& users);

}  // namespace lumora::platform::agent
