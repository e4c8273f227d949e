// Published announcements for the shells' ticker and bells.
#include "areas/announcements/seed.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::announcements {
namespace {

// Targets a role may read: everyone's announcements plus those for its own kind.
bool may_see(Role role, std::string_view target) {
  if (target == "all" || role == Role::Admin) return true;
  if (role == Role::Agent) return target == "agent";
  return target == "user";
}

Reply list_visible(Ctx& ctx, std::string_view audience, std::int64_t limit) {
  auto stmt = ctx.db().prepare(
      "SELECT id, title, content, type, target, status, published_at, created_at"
      " FROM announcements"
      " WHERE status = 'published' AND published_at IS NOT NULL AND published_at <= ?"
      " AND (? = 'all' OR target = 'all' OR target = ?)"
      " ORDER BY published_at DESC, id DESC");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, now_seconds()).bind(2, audience).bind(3, audience);
  json list = json::array();
  while (static_cast<std::int64_t>(list.size()) < limit) {
    auto row = stmt->step();
    if (!row) return server_error(row.error());
    if (!*row) break;
    std::string target = stmt->text(4);
    if (!may_see(ctx.me().role, target)) continue;
    std::string type = stmt->text(3);
    std::string published = iso_time(stmt->int64(6));
    list.push_back({{"id", stmt->int64(0)},
                    {"title", stmt->text(1)},
                    {"content", stmt->text(2)},
                    {"type", type},
                    {"target", target},
                    {"status", stmt->text(5)},
                    {"important", type == "important"},
                    {"priority", type == "important" ? "high" : "normal"},
                    {"publishedAt", published},
                    {"startTime", published},
                    {"createdAt", iso_time(stmt->int64(7))}});
  }
  return answer(std::move(list));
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
