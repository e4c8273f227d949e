// The support area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/support/routes.hpp"

namespace lumora::platform::support {

extern const Area kArea{.name = "support", .routes = register_routes};

}  // namespace lumora::platform::support
