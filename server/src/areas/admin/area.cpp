// The admin area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/admin/local_days.hpp"
#include "areas/admin/routes.hpp"
#include "areas/admin/schema.hpp"
#include "areas/admin/seed.hpp"

namespace lumora::platform::admin {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kAdminIndexes, .was = 42},
    {.step = 2, .script = schema::kLedgerSums, .was = 44},
};

}  // namespace

extern const Area kArea{.name = "admin",
                        .schema = kSchema,
                        .seed = seed_demo,
                        .routes = register_routes,
                        .services = check_local_days_at_start};

}  // namespace lumora::platform::admin
