// The features area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/features/routes.hpp"
#include "areas/features/seed.hpp"

namespace lumora::platform::features {

extern const Area kArea{.name = "features", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::features
