// The dev area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/dev/routes.hpp"

namespace lumora::platform::dev {

extern const Area kArea{.name = "dev", .routes = register_routes};

}  // namespace lumora::platform::dev
