// Published announcements for the shells' ticker and bells.
#include <algorithm>

#include "areas/announcements/seed.hpp"
#include "areas/announcements/store.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::announcements {
namespace {

Reply list_visible(Ctx& ctx, std::string_view audience, std::int64_t limit) {
  return answer_stored(
      visible_announcements(ctx.db(), ctx.me().role, audience, limit, now_seconds()));
}

Reply list_announcements(Ctx& ctx) {
  std::string audience = query(ctx.req, "audience").value_or("all");
  if (audience == "customer") audience = "user";
  if (audience != "all" && audience != "agent" && audience != "user") {
    return refuse(400, "参数 audience 无效（可选 all、agent、user）");
  }
  auto limit = query_id(ctx.req, "limit");
  if (!limit) return refuse(400, "参数 limit 无效");
  return list_visible(ctx, audience, std::min<std::int64_t>(limit->value_or(20), 100));
}

Reply latest_announcements(Ctx& ctx) { return list_visible(ctx, "all", 10); }

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/announcements", Access::signed_in(), list_announcements);
  router.get("/api/version/announcements/latest", Access::signed_in(), latest_announcements);
}

extern const Area kArea{.name = "announcements", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::announcements
