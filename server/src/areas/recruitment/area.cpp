// Recruitment: jobs, the candidate pool with its stages, search configurations with their
// scheduler, and contact through the job platforms' connectors.
#include "core/area.hpp"

#include "areas/recruitment/routes.hpp"
#include "areas/recruitment/scheduler.hpp"
#include "areas/recruitment/schema.hpp"
#include "areas/recruitment/seed.hpp"

namespace lumora::platform::recruitment {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kRecruitFeature, .was = 1},
    {.step = 2, .script = schema::kRecruitment, .was = 27},
    {.step = 3, .script = schema::kCandidatesByContact, .was = 46},
    {.step = 4, .script = schema::kCandidateIndexes, .was = 51},
};

constexpr GatedPrefix kGates[] = {{"/api/recruitment", "recruit"}};

}  // namespace

extern const Area kArea{.name = "recruitment",
                        .schema = kSchema,
                        .seed = seed_demo,
                        .routes = register_routes,
                        .gates = kGates,
                        .services = start_services};

}  // namespace lumora::platform::recruitment
