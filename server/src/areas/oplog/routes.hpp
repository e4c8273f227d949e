// The oplog area's routes, registered through its entry in area.cpp.
#pragma once

namespace lumora::platform {
struct App;
class Router;
}  // namespace lumora::platform

namespace lumora::platform::oplog {

void register_routes(Router& router, App& app);

}  // namespace lumora::platform::oplog
