// Feature switches of a user (which modules the customer menu offers).
#include "areas/features/seed.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::features {
namespace {

Reply list_features(Ctx& ctx) {
  auto requested = requested_user(ctx);
  if (!requested) return std::unexpected(requested.error());
  std::int64_t user_id = *requested;

  // A feature without a row of its own counts as on.
  auto list = sql::json_rows(
      ctx.db(),
      "SELECT f.code, f.name, f.description, COALESCE(uf.enabled, 1) AS enabled"
      " FROM features f LEFT JOIN user_features uf ON uf.code = f.code AND uf.user_id = ?"
      " ORDER BY f.sort_order, f.code",
      [](sql::Row& r) -> json {
        return {{"code", r.text("code")},
                {"name", r.text("name")},
                {"description", r.text("description")},
                {"enabled", r.flag("enabled")}};
      },
      user_id);
  if (!list) return server_error(list.error());
  return answer(std::move(*list));
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/features", Access::signed_in(), list_features);
}

extern const Area kArea{.name = "features", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::features
