// Lead acquisition: the comment engine with its tasks, leads and acquisition tasks.
#include "core/area.hpp"

#include "areas/leads/routes.hpp"
#include "areas/leads/scheduler.hpp"
#include "areas/leads/schema.hpp"
#include "areas/leads/seed.hpp"

namespace lumora::platform::leads {
namespace {

void register_routes(Router& router, App&) {
  register_comment_routes(router);
  register_acquisition_routes(router);
}

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kLeadsFeature, .was = 1},
    {.step = 2, .script = schema::kLeads, .was = 25},
    {.step = 3, .script = schema::kLeadIndexes, .was = 50},
};

constexpr GatedPrefix kGates[] = {
    {"/api/comment-delivery", "leads"},
    {"/api/auto-comment", "leads"},
    {"/api/acquisition", "leads"},
};

}  // namespace

extern const Area kArea{.name = "leads",
                        .schema = kSchema,
                        .seed = seed_demo,
                        .routes = register_routes,
                        .gates = kGates,
                        .services = start_services};

}  // namespace lumora::platform::leads
