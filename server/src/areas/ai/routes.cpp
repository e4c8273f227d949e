// AI keys and calls: the customers' provider keys, chat, pictures and picture review.
#include "areas/ai/routes.hpp"

namespace lumora::platform::ai {

void register_routes(Router& router, App& app) {
  register_key_routes(router, app);
  register_call_routes(router, app);
}

}  // namespace lumora::platform::ai
