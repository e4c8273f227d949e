// Customer workspace: dashboard figures, materials, notifications, token statistics.
// Every record here belongs to one user; a caller only ever reaches its own, and another
// user's record answers 404 as if it did not exist.
#include "areas/workspace/routes.hpp"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "areas/media/uploads.hpp"
#include "areas/workspace/stats.hpp"
#include "areas/workspace/store.hpp"
#include "core/app.hpp"
#include "core/dates.hpp"
#include "core/http_api.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::workspace {
namespace {

// ---- materials -------------------------------------------------------------

Reply get_materials(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req));
  std::optional<bool> downloaded;
  if (auto state = query(ctx.req, "status")) {
    if (*state != "downloaded" && *state != "undownloaded") {
      return refuse(400, "参数 status 无效（可选 downloaded、undownloaded）");
    }
    downloaded = *state == "downloaded";
  }
  auto found = list_materials(ctx.db(), ctx.me().id,
                              {query(ctx.req, "type"), query(ctx.req, "keyword"), downloaded},
                              page->size, page->offset());
  if (!found) return server_error(found.error());
  return paged(json(std::move(found->rows)), *page, found->total);
}

Reply answer_material(Ctx& ctx, std::int64_t id, std::string_view message = "操作成功",
                      int status = 200) {
  // The lookup takes the caller's id along with the material's, so another user's material gives
  // the same 404 as a missing one.
  return answer_found(load_material(ctx.db(), ctx.me().id, id), "素材不存在", message, status);
}

Reply material_detail(Ctx& ctx) { return answer_material(ctx, ctx.id_param()); }

// Inline pictures make material bodies large, but one record stays far below a media upload.
constexpr std::size_t kMaterialBodyMax = 8 * 1024 * 1024;

Reply create_material(Ctx& ctx) {
  if (ctx.req.body.size() > kMaterialBodyMax) return refuse(413, "请求内容过大");
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(in, bad_request(read_material(*body)));
  // The material belongs to the caller whatever the body says.
  auto id = insert_material(ctx.db(), ctx.me().id, *in, ctx.now());
  if (!id) return server_error(id.error());
  return answer_material(ctx, *id, "保存成功", 201);
}

Reply change_material(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  MaterialChange change;
  change.title = f.optional_text("title", "标题", lines(200));
  change.content = f.optional_text("content", "内容", lines(100000));
  if (f.failed()) return f.refusal();
  if (change.title && change.title->find_first_not_of(" \t\r\n") == std::string::npos) {
    return refuse(400, "请输入标题");
  }
  // `downloadedAt`: an ISO time marks the material downloaded, null clears the mark.
  change.set_downloaded = body->contains("downloadedAt");
  if (change.set_downloaded && !body->at("downloadedAt").is_null()) {
    const json& value = body->at("downloadedAt");
    if (value.is_string()) change.downloaded_at = parse_iso_time(value.get<std::string>());
    if (!change.downloaded_at) return refuse(400, "下载时间（downloadedAt）应为 ISO 时间");
  }
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(found, stored(update_material(ctx.db(), ctx.me().id, id, change, ctx.now())));
  if (!*found) return refuse(404, "素材不存在");
  return answer_material(ctx, id, "更新成功");
}

// The material goes with the uploads that nothing else refers to.
Reply remove_material(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(gone, stored(delete_material(ctx.db(), ctx.me().id, id)));
  if (!*gone) return refuse(404, "素材不存在");
  if (auto ok = uploads::release_unreferenced(ctx.app.settings, ctx.db(), ctx.me().id, **gone);
      !ok) {
    // The record is gone already; a file left behind is only space.
    spdlog::warn("material {} files not released: {}", id, ok.error());
  }
  return answer(nullptr, "已删除");
}

// ---- notifications ---------------------------------------------------------

// A page of one tab: `type`, or `unread=1` for the unread ones. `unreadCount` and `allCount`
// are the caller's whole counts, for the header and the tabs.
Reply get_notifications(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  NotificationQuery q;
  if (auto type = query(ctx.req, "type"); type && !type->empty()) q.type = type;
  if (auto unread = query(ctx.req, "unread"); unread && !unread->empty()) {
    if (*unread != "1" && *unread != "0") return refuse(400, "参数 unread 无效（可选 1、0）");
    q.unread_only = *unread == "1";
  }
  LUMORA_TRY(found,
             stored(list_notifications(ctx.db(), ctx.me().id, q, page->size, page->offset())));
  Answer out = paged(std::move(found->page.rows), *page, found->page.total);
  out.data["unreadCount"] = found->unread;
  out.data["allCount"] = found->all;
  return out;
}

Reply read_one(Ctx& ctx) {
  // A notification of another user is not found for this caller and answers 404.
  return answer_if_found(mark_notification_read(ctx.db(), ctx.me().id, ctx.id_param()),
                         "通知不存在", answer(nullptr, "已标为已读"));
}

Reply read_all(Ctx& ctx) {
  LUMORA_TRY(updated, stored(mark_all_notifications_read(ctx.db(), ctx.me().id)));
  return answer({{"updated", *updated}}, "全部标为已读");
}

Reply remove_notification(Ctx& ctx) {
  return answer_if_found(delete_notification(ctx.db(), ctx.me().id, ctx.id_param()), "通知不存在",
                         answer(nullptr, "已删除"));
}

// ---- figures ---------------------------------------------------------------

Reply get_token_stats(Ctx& ctx) { return answer_stored(token_stats(ctx.db(), ctx.me().id)); }

Reply get_token_daily(Ctx& ctx) {
  std::int64_t days = 30;
  if (auto text = query(ctx.req, "days")) {
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    if (end == text->c_str() || *end != '\0' || value < 1 || value > 366) {
      return refuse(400, "参数 days 无效（1 至 366）");
    }
    days = value;
  }
  return answer_stored(token_daily(ctx.db(), ctx.me().id, days, ctx.now()));
}

Reply get_summary(Ctx& ctx) {
  return answer_stored(customer_summary(ctx.db(), ctx.me().id, ctx.now()));
}

}  // namespace

// Signing in is the only condition for these routes, whatever the role. Separation between users
// comes from the handlers, which pass `ctx.me().id` to the store; a new handler must do the same.
void register_routes(Router& router, App&) {
  auto anyone = Access::signed_in();
  router.get("/api/dashboard-stats/customer-summary", anyone, get_summary);
  router.get("/api/token-stats/stats", anyone, get_token_stats);
  router.get("/api/token-stats/daily", anyone, get_token_daily);

  router.get("/api/materials", anyone, get_materials);
  router.post("/api/materials", anyone, create_material);
  router.get(R"(/api/materials/(\d+))", anyone, material_detail);
  router.put(R"(/api/materials/(\d+))", anyone, change_material);
  router.del(R"(/api/materials/(\d+))", anyone, remove_material);

  router.get("/api/notifications", anyone, get_notifications);
  // "read-all" cannot be taken for an id, because the pattern of the single route accepts digits
  // only.
  router.put("/api/notifications/read-all", anyone, read_all);
  router.put(R"(/api/notifications/(\d+)/read)", anyone, read_one);
  router.del(R"(/api/notifications/(\d+))", anyone, remove_notification);
}

}  // namespace lumora::platform::workspace
