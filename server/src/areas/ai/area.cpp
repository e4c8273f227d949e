// The ai area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/ai/routes.hpp"
#include "areas/ai/schema.hpp"

namespace lumora::platform::ai {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kAi, .was = 3},
    {.step = 2, .script = schema::kTokenUsageCustomerFigures, .was = 52},
};

}  // namespace

// No gate: the chat also serves the business assistant outside the factory.
extern const Area kArea{.name = "ai", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::ai
