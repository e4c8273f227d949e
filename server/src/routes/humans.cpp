// Digital humans, voice clones and video clones with their job worker.
#include "app.hpp"
#include "routes.hpp"

namespace lumora::platform::routes {

void humans(Router&, App&) {}

}  // namespace lumora::platform::routes
