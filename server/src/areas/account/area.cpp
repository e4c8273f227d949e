// The account area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/account/routes.hpp"
#include "areas/account/schema.hpp"
#include "areas/account/seed.hpp"

namespace lumora::platform::account {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kAccount, .was = 5},
};

}  // namespace

extern const Area kArea{
    .name = "account", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::account
