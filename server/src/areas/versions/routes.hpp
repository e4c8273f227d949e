// The versions area's routes, registered through its entry in area.cpp.
#pragma once

namespace lumora::platform {
struct App;
class Router;
}  // namespace lumora::platform

namespace lumora::platform::versions {

void register_routes(Router& router, App& app);

}  // namespace lumora::platform::versions
