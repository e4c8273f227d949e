// The social area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/social/routes.hpp"
#include "areas/social/schema.hpp"
#include "areas/social/seed.hpp"

namespace lumora::platform::social {
namespace {

constexpr Migration kSchema[] = {{24, schema::kSocial}};

}  // namespace

extern const Area kArea{
    .name = "social", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::social
