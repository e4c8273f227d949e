// The providers area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/providers/routes.hpp"
#include "areas/providers/schema.hpp"
#include "areas/providers/seed.hpp"

namespace lumora::platform::providers {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kProviders, .was = 28},
    {.step = 2, .script = schema::kUsageDaily, .was = 43},
};

}  // namespace

extern const Area kArea{
    .name = "providers", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::providers
