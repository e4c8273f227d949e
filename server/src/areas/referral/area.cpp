// The referral area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/referral/routes.hpp"
#include "areas/referral/schema.hpp"
#include "areas/referral/seed.hpp"

namespace lumora::platform::referral {
namespace {

// Gathers the referral area's schema steps, demo rows, routes and gated path prefixes into one
// constant record. The step order matters: the second creates the tables that the later ones alter
// and index.
constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kReferralFeature, .was = 1},
    {.step = 2, .script = schema::kReferral, .was = 26},
    {.step = 3, .script = schema::kScanKeys, .was = 34},
    {.step = 4, .script = schema::kScansByVisitor, .was = 46},
    {.step = 5, .script = schema::kScanListIndexes, .was = 53},
};

constexpr GatedPrefix kGates[] = {{"/api/share", "referral"}, {"/api/referral", "referral"}};

}  // namespace

// A const object is private to its source file by default; `extern` lets other files link to it.
extern const Area kArea{.name = "referral",
                        .schema = kSchema,
                        .seed = seed_demo,
                        .routes = register_routes,
                        .gates = kGates};

}  // namespace lumora::platform::referral
