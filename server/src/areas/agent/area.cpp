// The agent area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/agent/routes.hpp"
#include "areas/agent/schema.hpp"
#include "areas/agent/seed.hpp"

namespace lumora::platform::agent {
namespace {

// Released as one step with the candidates' and scans' indexes of recruitment and referral.
constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kAgentReads, .was = 46},
    {.step = 2, .script = schema::kAgentUsageIndexReplaced, .was = 52},
};

}  // namespace

extern const Area kArea{
    .name = "agent", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::agent
