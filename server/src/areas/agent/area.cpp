// The agent area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/agent/routes.hpp"
#include "areas/agent/seed.hpp"
#include "areas/ledger/schema.hpp"

namespace lumora::platform::agent {
namespace {

constexpr Migration kSchema[] = {{22, schema::kLedger}};

}  // namespace

extern const Area kArea{
    .name = "agent", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::agent
