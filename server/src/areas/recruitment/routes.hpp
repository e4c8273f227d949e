// The recruitment area's routes: jobs, search configurations and the candidate pool.
#pragma once

namespace lumora::platform {
struct App;
class Router;
}  // namespace lumora::platform

namespace lumora::platform::recruitment {

void register_routes(Router& router, App& app);

}  // namespace lumora::platform::recruitment
