// Clip composition and voice-over merging, registered with the media area's routes.
#pragma once

#include "core/http_api.hpp"
#include "core/services.hpp"

namespace lumora::platform::media {

void register_video_routes(Router& router, App& app);
// The composition and voice-over jobs, one service for the app.
Result<void> start_video_jobs(Services& services, App& app);

}  // namespace lumora::platform::media
