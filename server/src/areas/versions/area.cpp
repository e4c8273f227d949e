// The versions area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/versions/routes.hpp"
#include "areas/versions/seed.hpp"

namespace lumora::platform::versions {

extern const Area kArea{.name = "versions", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::versions
