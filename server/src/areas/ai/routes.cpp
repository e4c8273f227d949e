// AI keys and calls: the customers' provider keys, chat, pictures and picture review.
#include "areas/ai/routes.hpp"

#include "areas/ai/schema.hpp"
#include "core/area.hpp"

namespace lumora::platform::ai {
namespace {

void register_routes(Router& router, App& app) {
  register_key_routes(router, app);
  register_call_routes(router, app);
}

constexpr Migration kSchema[] = {{3, schema::kAi}, {52, schema::kTokenUsageCustomerFigures}};

}  // namespace

extern const Area kArea{.name = "ai", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::ai
