// The tickets area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/tickets/routes.hpp"
#include "areas/tickets/seed_demo.hpp"

namespace lumora::platform::tickets {

extern const Area kArea{.name = "tickets", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::tickets
