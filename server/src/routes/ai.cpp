// AI services: provider keys, the platform chat/image/review calls, uploads, marks.
#include "app.hpp"
#include "routes.hpp"

namespace lumora::platform::routes {

void ai(Router&, App&) {}

}  // namespace lumora::platform::routes
