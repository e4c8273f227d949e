// The social area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/social/routes.hpp"
#include "areas/social/schema.hpp"
#include "areas/social/seed.hpp"

namespace lumora::platform::social {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kSocial, .was = 24},
};

// Platform accounts serve lead acquisition (short-video platforms) and recruitment (job
// platforms): either feature opens the routes, and the routes check the platform's own feature
// where an account is authorised.
constexpr GatedPrefix kGates[] = {{"/api/social", "leads", "recruit"}};

}  // namespace

extern const Area kArea{.name = "social",
                        .schema = kSchema,
                        .seed = seed_demo,
                        .routes = register_routes,
                        .gates = kGates};

}  // namespace lumora::platform::social
