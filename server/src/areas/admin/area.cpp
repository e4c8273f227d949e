// The admin area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/admin/routes.hpp"
#include "areas/admin/seed.hpp"

namespace lumora::platform::admin {

extern const Area kArea{.name = "admin", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::admin
