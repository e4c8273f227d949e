// The media area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/media/routes.hpp"
#include "areas/media/schema.hpp"
#include "areas/media/store.hpp"
#include "areas/media/video_routes.hpp"
#include "core/app.hpp"

namespace lumora::platform::media {
namespace {

constexpr SchemaStep kSchema[] = {
    {.step = 1, .script = schema::kMedia, .was = 33},
    {.step = 2, .script = schema::kVideoJobs, .was = 66},
};

// Uploads of an earlier run ended with it; their room is free again.
Result<void> start_services(Services& services, App& app) {
  {
    auto db = app.pool->acquire();
    if (auto cleared = uploads::clear_reservations(*db); !cleared) return cleared;
  }
  return start_video_jobs(services, app);
}

// Video composition and voice-over belong to the AI factory; plain uploads serve every area.
constexpr GatedPrefix kGates[] = {
    {"/api/video-edit", "factory"},
    {"/api/video-voice", "factory"},
    {"/api/video-jobs", "factory"},
};

}  // namespace

extern const Area kArea{.name = "media",
                        .schema = kSchema,
                        .routes = register_routes,
                        .gates = kGates,
                        .services = start_services};

}  // namespace lumora::platform::media
