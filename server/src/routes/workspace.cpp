// Customer workspace: dashboard figures, materials, notifications, token statistics.
#include "app.hpp"
#include "routes.hpp"

namespace lumora::platform::routes {

void workspace(Router&, App&) {}

}  // namespace lumora::platform::routes
