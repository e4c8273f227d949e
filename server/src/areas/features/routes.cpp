// Feature switches of a user (which modules the customer menu offers).
#include "core/app.hpp"
#include "core/records.hpp"
#include "core/http_api.hpp"
#include "core/area.hpp"
#include "areas/features/seed.hpp"

namespace lumora::platform::features {
namespace {

Reply list_features(Ctx& ctx) {
  auto requested = query_id(ctx.req, "userId");
  if (!requested) return refuse(400, requested.error());
  std::int64_t user_id = requested->value_or(ctx.me().id);
  auto allowed = may_view_user(ctx, user_id);
  if (!allowed) return server_error(allowed.error());
  if (!*allowed) return refuse(403, "没有权限访问");

  // A feature without a row of its own counts as on.
  auto stmt = ctx.db().prepare(
      "SELECT f.code, f.name, f.description, COALESCE(uf.enabled, 1)"
      " FROM features f LEFT JOIN user_features uf ON uf.code = f.code AND uf.user_id = ?"
      " ORDER BY f.sort_order, f.code");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, user_id);
  json list = json::array();
  auto walked = for_each_row(*stmt, [&] {
    list.push_back({{"code", stmt->text(0)},
                    {"name", stmt->text(1)},
                    {"description", stmt->text(2)},
                    {"enabled", stmt->int64(3) != 0}});
  });
  if (!walked) return server_error(walked.error());
  return answer(std::move(list));
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/features", Access::signed_in(), list_features);
}

extern const Area kArea{.name = "features", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::features
