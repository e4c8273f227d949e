// The one list of the server's business areas.
#pragma once

#include <span>

#include "core/area.hpp"

namespace lumora::platform::areas {

// In registration order: earlier areas' routes match first and their demo rows come first.
std::span<const Area* const> all();

}  // namespace lumora::platform::areas
