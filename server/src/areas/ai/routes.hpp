// The AI area's two route groups: the customers' provider keys and the calls made with them.
#pragma once

#include "core/http_api.hpp"

namespace lumora::platform::ai {

// All of the area's routes, for its entry in the area list.
void register_routes(Router& router, App& app);
void register_key_routes(Router& router, App& app);
void register_call_routes(Router& router, App& app);

}  // namespace lumora::platform::ai
