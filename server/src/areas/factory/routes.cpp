// AI content factory: each customer's generation history.
#include "areas/factory/routes.hpp"

#include <string>

#include "areas/factory/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::factory {
namespace {

// Large enough for a long article with its image addresses, small enough to keep rows sane.
constexpr std::size_t kMaxContent = 100000;  // characters
constexpr std::size_t kMaxConfig = 32 * 1024;

Reply get_history(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req));
  auto found = list_history(ctx.db(), ctx.me().id, *page);
  if (!found) return server_error(found.error());
  return answer({{"items", json(std::move(found->rows))},
                 {"total", found->total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

Reply add_history(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  HistoryInput in;
  in.category = f.text("category", "内容类型", line(50));
  in.content = f.optional_text("content", "内容", lines(kMaxContent)).value_or("");
  // Anything but an explicit failure counts as a finished run, as the page reads it.
  in.status = f.optional_text("status", "状态", line(20)).value_or("success") == "failed"
                  ? "failed"
                  : "success";
  in.feature = f.optional_text("feature", "功能", line(50)).value_or("ai-factory");
  in.provider = f.optional_text("provider", "服务商", line(50)).value_or("");
  in.model = f.optional_text("model", "模型", line(100)).value_or("");
  in.source = f.optional_text("source", "来源", line(100)).value_or("");
  if (f.failed()) return f.refusal();
  if (in.category.empty()) return refuse(400, "请提供内容类型");
  in.config = body->contains("config") ? body->at("config").dump() : "null";
  if (in.config.size() > kMaxConfig) return refuse(400, "配置过长");

  const std::int64_t now = ctx.now();
  auto id = insert_history(ctx.db(), ctx.me().id, in, now);
  if (!id) return server_error(id.error());
  return answer({{"id", *id}, {"createdAt", iso_time(now)}}, "已保存", 201);
}

Reply remove_history(Ctx& ctx) {
  // Someone else's entry answers like a missing one.
  return answer_if_found(delete_history(ctx.db(), ctx.me().id, ctx.id_param()), "记录不存在",
                         answer(nullptr, "已删除"));
}

}  // namespace

void register_routes(Router& router, App&) {
  // Each caller has a history of their own, whatever the role.
  router.get("/api/ai-enhanced/history", Access::signed_in(), get_history);
  router.post("/api/ai-enhanced/history", Access::signed_in(), add_history);
  router.del(R"(/api/ai-enhanced/history/(\d+))", Access::signed_in(), remove_history);
}

}  // namespace lumora::platform::factory
