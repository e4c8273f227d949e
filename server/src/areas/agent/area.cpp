// The agent area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/agent/routes.hpp"
#include "areas/agent/seed.hpp"

namespace lumora::platform::agent {

extern const Area kArea{.name = "agent", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::agent
