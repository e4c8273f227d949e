// The versions area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/versions/routes.hpp"
#include "areas/versions/schema.hpp"
#include "areas/versions/seed.hpp"

namespace lumora::platform::versions {
namespace {

// Released in the base schema's step, before steps were counted per area.
constexpr SchemaStep kSchema[] = {{.step = 1, .script = schema::kAppVersions, .was = 1}};

}  // namespace

extern const Area kArea{
    .name = "versions", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::versions
