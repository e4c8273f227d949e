// The desktop area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/desktop/routes.hpp"

namespace lumora::platform::desktop {

extern const Area kArea{.name = "desktop", .routes = register_routes};

}  // namespace lumora::platform::desktop
