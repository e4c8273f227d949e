// The social area's routes, registered through its entry in area.cpp.
#pragma once

namespace lumora::platform {
struct App;
class Router;
}  // namespace lumora::platform

namespace lumora::platform::social {

void register_routes(Router& router, App& app);

}  // namespace lumora::platform::social
