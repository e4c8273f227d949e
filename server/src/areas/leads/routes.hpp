// The lead area's two route groups: comments and lead acquisition.
#pragma once

#include "core/http_api.hpp"

namespace lumora::platform::leads {

void register_comment_routes(Router& router);
void register_acquisition_routes(Router& router);

}  // namespace lumora::platform::leads
