// The tickets area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/tickets/routes.hpp"
#include "areas/tickets/schema.hpp"
#include "areas/tickets/seed_demo.hpp"

namespace lumora::platform::tickets {
namespace {

// Released in the base schema's step, before steps were counted per area.
constexpr SchemaStep kSchema[] = {{.step = 1, .script = schema::kTickets, .was = 1}};

}  // namespace

extern const Area kArea{
    .name = "tickets", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::tickets
