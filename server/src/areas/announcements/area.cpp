// The announcements area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/announcements/routes.hpp"
#include "areas/announcements/schema.hpp"
#include "areas/announcements/seed.hpp"

namespace lumora::platform::announcements {
namespace {

// Released in the base schema's step, before steps were counted per area.
constexpr SchemaStep kSchema[] = {{.step = 1, .script = schema::kAnnouncements, .was = 1}};

}  // namespace

extern const Area kArea{
    .name = "announcements", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::announcements
