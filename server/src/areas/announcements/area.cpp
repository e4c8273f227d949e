// The announcements area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/announcements/routes.hpp"
#include "areas/announcements/seed.hpp"

namespace lumora::platform::announcements {

extern const Area kArea{.name = "announcements", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::announcements
