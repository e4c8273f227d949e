// AI content factory: each customer's generation history.
#include <string>

#include "areas/factory/schema.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::factory {
namespace {

// Large enough for a long article with its image addresses, small enough to keep rows sane.
constexpr std::size_t kMaxContent = 200 * 1024;
constexpr std::size_t kMaxConfig = 32 * 1024;

json history_json(const Statement& s) {
  json config = json::parse(s.text(3), nullptr, false);
  if (config.is_discarded()) config = nullptr;
  return {{"id", s.int64(0)},
          {"category", s.text(1)},
          {"content", s.text(2)},
          {"config", std::move(config)},
          {"createdAt", iso_time(s.int64(4))},
          {"status", s.text(5)},
          {"provider", s.text(6)},
          {"model", s.text(7)},
          {"feature", s.text(8)},
          {"source", s.text(9)}};
}

Reply list_history(Ctx& ctx) {
  auto page = read_page(ctx.req);
  if (!page) return refuse(400, page.error());
  auto count = ctx.db().prepare("SELECT COUNT(*) FROM ai_history WHERE user_id = ?");
  if (!count) return server_error(count.error());
  count->bind(1, ctx.me().id);
  auto counted = count->step();
  if (!counted) return server_error(counted.error());
  const std::int64_t total = *counted ? count->int64(0) : 0;

  auto stmt = ctx.db().prepare(
      "SELECT id, category, content, config, created_at, status, provider, model, feature, source"
      " FROM ai_history WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id).bind(2, page->size).bind(3, page->offset());
  json items = json::array();
  auto walked = for_each_row(*stmt, [&] { items.push_back(history_json(*stmt)); });
  if (!walked) return server_error(walked.error());
  return answer({{"items", std::move(items)},
                 {"total", total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

Reply add_history(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string category = f.text("category", "内容类型");
  auto content = f.optional_text("content", "内容");
  auto status = f.optional_text("status", "状态");
  auto feature = f.optional_text("feature", "功能");
  auto provider = f.optional_text("provider", "服务商");
  auto model = f.optional_text("model", "模型");
  auto source = f.optional_text("source", "来源");
  if (f.failed()) return refuse(400, f.error());
  if (category.empty()) return refuse(400, "请提供内容类型");
  // Anything but an explicit failure counts as a finished run, as the page reads it.
  std::string state = status.value_or("success") == "failed" ? "failed" : "success";
  std::string text = content.value_or("");
  if (text.size() > kMaxContent) return refuse(400, "内容过长");
  std::string config = body->contains("config") ? body->at("config").dump() : "null";
  if (config.size() > kMaxConfig) return refuse(400, "配置过长");

  auto stmt = ctx.db().prepare(
      "INSERT INTO ai_history (user_id, feature, category, content, config, status, provider,"
      " model, source, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!stmt) return server_error(stmt.error());
  const std::int64_t now = now_seconds();
  stmt->bind(1, ctx.me().id)
      .bind(2, feature.value_or("ai-factory"))
      .bind(3, category)
      .bind(4, text)
      .bind(5, config)
      .bind(6, state)
      .bind(7, provider.value_or(""))
      .bind(8, model.value_or(""))
      .bind(9, source.value_or(""))
      .bind(10, now);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  return answer({{"id", ctx.db().last_insert_id()}, {"createdAt", iso_time(now)}}, "已保存", 201);
}

Reply delete_history(Ctx& ctx) {
  // Someone else's entry answers like a missing one.
  auto stmt = ctx.db().prepare("DELETE FROM ai_history WHERE id = ? AND user_id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.id_param()).bind(2, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "记录不存在");
  return answer(nullptr, "已删除");
}

}  // namespace

void register_routes(Router& router, App&) {
  // Each caller has a history of their own, whatever the role.
  router.get("/api/ai-enhanced/history", Access::signed_in(), list_history);
  router.post("/api/ai-enhanced/history", Access::signed_in(), add_history);
  router.del(R"(/api/ai-enhanced/history/(\d+))", Access::signed_in(), delete_history);
}

constexpr Migration kSchema[] = {{6, schema::kFactory}};
extern const Area kArea{.name = "factory", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::factory
