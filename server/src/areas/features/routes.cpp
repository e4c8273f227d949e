// Feature switches of a user (which modules the customer menu offers).
#include "areas/features/routes.hpp"

#include "areas/features/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/stored.hpp"

namespace lumora::platform::features {
namespace {

Reply get_features(Ctx& ctx) {
  LUMORA_TRY(user_id, requested_user(ctx));
  return answer_stored(list_features(ctx.db(), *user_id));
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/features", Access::signed_in(), get_features);
}

}  // namespace lumora::platform::features
