// The oplog area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/oplog/routes.hpp"
#include "areas/oplog/schema.hpp"

namespace lumora::platform::oplog {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kOplog, .was = 29},
};

}  // namespace

extern const Area kArea{.name = "oplog", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::oplog
