// Clip composition and voice-over merging, registered with the media area's routes.
#pragma once

#include "core/http_api.hpp"

namespace lumora::platform::media {

void register_video_routes(Router& router, App& app);

}  // namespace lumora::platform::media
