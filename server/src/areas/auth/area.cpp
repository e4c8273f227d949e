// The auth area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/auth/routes.hpp"
#include "areas/auth/schema.hpp"

namespace lumora::platform::auth {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kResetFailures, .was = 20},
    {.step = 2, .script = schema::kReferrer, .was = 21},
    {.step = 3, .script = schema::kInitialPasswordFlag, .was = 40},
    {.step = 4, .script = schema::kAddressWindows, .was = 41},
    {.step = 5, .script = schema::kSharedLimits, .was = 65},
};

}  // namespace

extern const Area kArea{.name = "auth", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::auth
