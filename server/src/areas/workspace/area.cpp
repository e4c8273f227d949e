// The workspace area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/workspace/routes.hpp"
#include "areas/workspace/schema.hpp"
#include "areas/workspace/seed.hpp"

namespace lumora::platform::workspace {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kWorkspace, .was = 2},
    {.step = 2, .script = schema::kNotificationTabIndexes, .was = 70},
};

}  // namespace

extern const Area kArea{
    .name = "workspace", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::workspace
