// The oplog area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/oplog/routes.hpp"
#include "areas/oplog/schema.hpp"

namespace lumora::platform::oplog {
namespace {

constexpr Migration kSchema[] = {{29, schema::kOplog}};

}  // namespace

extern const Area kArea{.name = "oplog", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::oplog
