// Customer workspace: dashboard figures, materials, notifications, token statistics.
// Every record here belongs to one user; a caller only ever reaches its own, and another
// user's record answers 404 as if it did not exist.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

#include "areas/workspace/schema.hpp"
#include "areas/workspace/seed.hpp"
#include "areas/workspace/store.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::workspace {
namespace {

constexpr std::int64_t kDay = 86400;

// Local wall-clock text; the workspace pages show these as they come.
std::string local_time(std::int64_t seconds, const char* pattern) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, pattern, &parts);
  return buffer;
}

// Seconds at local midnight of the day `days_back` days before today.
std::int64_t local_midnight(std::int64_t now, int days_back) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm parts{};
  localtime_r(&t, &parts);
  parts.tm_hour = 0;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  parts.tm_mday -= days_back;
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

Result<std::int64_t> scalar(Statement& stmt) {
  auto row = stmt.step();
  if (!row) return fail(row.error());
  return *row ? stmt.int64(0) : 0;
}

// One integer from a statement bound with the caller's id (and optionally a time).
Result<std::int64_t> count(Connection& db, const char* sql, std::int64_t user_id,
                           std::optional<std::int64_t> since = std::nullopt) {
  auto stmt = db.prepare(sql);
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, user_id);
  if (since) stmt->bind(2, *since);
  return scalar(*stmt);
}

// ---- materials -------------------------------------------------------------

Reply get_materials(Ctx& ctx) {
  auto page = read_page(ctx.req);
  if (!page) return refuse(400, page.error());
  auto type = query(ctx.req, "type");
  std::optional<bool> downloaded;
  if (auto state = query(ctx.req, "status")) {
    if (*state == "downloaded")
      downloaded = true;
    else if (*state == "undownloaded")
      downloaded = false;
    else
      return refuse(400, "参数 status 无效（可选 downloaded、undownloaded）");
  }
  auto found = workspace::list_materials(ctx.db(), ctx.me().id,
                                         {type, query(ctx.req, "keyword"), downloaded}, page->size,
                                         page->offset());
  if (!found) return server_error(found.error());
  return paged(json(std::move(found->rows)), *page, found->total);
}

Result<std::optional<json>> load_material(Ctx& ctx, std::int64_t id) {
  return workspace::load_material(ctx.db(), ctx.me().id, id);
}

Reply material_detail(Ctx& ctx) {
  auto material = load_material(ctx, ctx.id_param());
  if (!material) return server_error(material.error());
  if (!*material) return refuse(404, "素材不存在");
  return answer(std::move(**material));
}

// Inline pictures make material bodies large, but one record stays far below a media upload.
constexpr std::size_t kMaterialBodyMax = 8 * 1024 * 1024;

Reply create_material(Ctx& ctx) {
  if (ctx.req.body.size() > kMaterialBodyMax) return refuse(413, "请求内容过大");
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  auto in = workspace::read_material(*body);
  if (!in) return refuse(400, in.error());
  // The material belongs to the caller whatever the body says.
  auto id = workspace::insert_material(ctx.db(), ctx.me().id, *in, now_seconds());
  if (!id) return server_error(id.error());
  auto material = load_material(ctx, *id);
  if (!material || !*material) return server_error("material vanished");
  return answer(std::move(**material), "保存成功", 201);
}

// Parses "2026-12-15T07:11:33Z", "2026-12-15T07:11:33.123Z" or with a "+08:00" offset.
std::optional<std::int64_t> parse_iso(const std::string& text) {
  std::tm parts{};
  const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
  if (!rest) return std::nullopt;
  if (*rest == '.') {
    ++rest;
    while (*rest >= '0' && *rest <= '9') ++rest;
  }
  std::int64_t offset = 0;
  if (*rest == 'Z') {
    ++rest;
  } else if (*rest == '+' || *rest == '-') {
    int sign = *rest == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (std::sscanf(rest + 1, "%2d:%2d", &hours, &minutes) != 2) return std::nullopt;
    offset = sign * (hours * 3600 + minutes * 60);
    rest += 6;
  } else {
    return std::nullopt;
  }
  if (*rest != '\0') return std::nullopt;
  return static_cast<std::int64_t>(timegm(&parts)) - offset;
}

Reply update_material(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  auto title = f.optional_text("title", "标题");
  auto content = f.optional_text("content", "内容");
  if (f.failed()) return refuse(400, f.error());
  if (title && title->find_first_not_of(" \t\r\n") == std::string::npos) {
    return refuse(400, "请输入标题");
  }
  // `downloadedAt`: an ISO time marks the material downloaded, null clears the mark.
  bool set_downloaded = body->contains("downloadedAt");
  std::optional<std::int64_t> downloaded_at;
  if (set_downloaded && !body->at("downloadedAt").is_null()) {
    const json& value = body->at("downloadedAt");
    if (value.is_string()) downloaded_at = parse_iso(value.get<std::string>());
    if (!downloaded_at) return refuse(400, "下载时间（downloadedAt）应为 ISO 时间");
  }
  auto stmt = ctx.db().prepare(
      "UPDATE materials SET title = COALESCE(?1, title), content = COALESCE(?2, content),"
      " downloaded_at = CASE WHEN ?3 THEN ?4 ELSE downloaded_at END, updated_at = ?5"
      " WHERE id = ?6 AND user_id = ?7");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, title)
      .bind(2, content)
      .bind(3, set_downloaded)
      .bind(4, downloaded_at)
      .bind(5, now_seconds())
      .bind(6, id)
      .bind(7, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "素材不存在");
  auto material = load_material(ctx, id);
  if (!material || !*material) return server_error("material vanished");
  return answer(std::move(**material), "更新成功");
}

Reply delete_material(Ctx& ctx) {
  auto stmt = ctx.db().prepare("DELETE FROM materials WHERE id = ? AND user_id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.id_param()).bind(2, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "素材不存在");
  return answer(nullptr, "已删除");
}

// ---- notifications ---------------------------------------------------------

Reply list_notifications(Ctx& ctx) {
  auto type = query(ctx.req, "type");
  auto stmt = ctx.db().prepare(
      "SELECT id, type, title, content, metadata, is_read, created_at FROM notifications"
      " WHERE user_id = ?1 AND (?2 IS NULL OR type = ?2)"
      " ORDER BY created_at DESC, id DESC LIMIT 500");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id).bind(2, type);
  json list = json::array();
  std::int64_t unread = 0;
  auto walked = for_each_row(*stmt, [&] {
    json metadata = nullptr;
    if (auto text = stmt->optional_text(4)) {
      metadata = json::parse(*text, nullptr, false);
      if (metadata.is_discarded()) metadata = nullptr;
    }
    bool read = stmt->int64(5) != 0;
    if (!read) ++unread;
    list.push_back({{"id", stmt->int64(0)},
                    {"type", stmt->text(1)},
                    {"title", stmt->text(2)},
                    {"content", stmt->text(3)},
                    {"metadata", std::move(metadata)},
                    {"isRead", read},
                    {"createdAt", local_time(stmt->int64(6), "%Y-%m-%d %H:%M:%S")}});
  });
  if (!walked) return server_error(walked.error());
  std::int64_t total = static_cast<std::int64_t>(list.size());
  return answer({{"list", std::move(list)}, {"total", total}, {"unreadCount", unread}});
}

Reply read_notification(Ctx& ctx) {
  auto stmt = ctx.db().prepare("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.id_param()).bind(2, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "通知不存在");
  return answer(nullptr, "已标为已读");
}

Reply read_all_notifications(Ctx& ctx) {
  auto stmt =
      ctx.db().prepare("UPDATE notifications SET is_read = 1 WHERE user_id = ? AND is_read = 0");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  return answer({{"updated", ctx.db().changes()}}, "全部标为已读");
}

Reply delete_notification(Ctx& ctx) {
  auto stmt = ctx.db().prepare("DELETE FROM notifications WHERE id = ? AND user_id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.id_param()).bind(2, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "通知不存在");
  return answer(nullptr, "已删除");
}

// ---- token statistics ------------------------------------------------------

Reply token_stats(Ctx& ctx) {
  auto totals = ctx.db().prepare(
      "SELECT COALESCE(SUM(total_tokens), 0), COALESCE(SUM(prompt_tokens), 0),"
      " COALESCE(SUM(completion_tokens), 0), COUNT(*), COALESCE(SUM(success = 1), 0)"
      " FROM token_usage WHERE user_id = ?");
  if (!totals) return server_error(totals.error());
  totals->bind(1, ctx.me().id);
  if (auto row = totals->step(); !row) return server_error(row.error());
  json total = {{"totalTokens", totals->int64(0)},
                {"promptTokens", totals->int64(1)},
                {"completionTokens", totals->int64(2)},
                {"callCount", totals->int64(3)},
                {"successCount", totals->int64(4)}};

  auto grouped = [&](const char* column, const char* key) -> Result<json> {
    auto stmt = ctx.db().prepare(std::string("SELECT ") + column +
                                 ", COALESCE(SUM(total_tokens), 0), COUNT(*) FROM token_usage"
                                 " WHERE user_id = ? GROUP BY 1 ORDER BY 2 DESC, 1");
    if (!stmt) return fail(stmt.error());
    stmt->bind(1, ctx.me().id);
    json list = json::array();
    auto walked = for_each_row(*stmt, [&] {
      list.push_back(
          {{key, stmt->text(0)}, {"totalTokens", stmt->int64(1)}, {"callCount", stmt->int64(2)}});
    });
    if (!walked) return fail(walked.error());
    return list;
  };
  auto by_provider = grouped("provider_name", "providerName");
  if (!by_provider) return server_error(by_provider.error());
  auto by_model = grouped("model", "model");
  if (!by_model) return server_error(by_model.error());
  auto by_feature = grouped("feature", "feature");
  if (!by_feature) return server_error(by_feature.error());
  return answer({{"total", std::move(total)},
                 {"byProvider", std::move(*by_provider)},
                 {"byModel", std::move(*by_model)},
                 {"byFeature", std::move(*by_feature)}});
}

Reply token_daily(Ctx& ctx) {
  std::int64_t days = 30;
  if (auto text = query(ctx.req, "days")) {
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    if (end == text->c_str() || *end != '\0' || value < 1 || value > 366) {
      return refuse(400, "参数 days 无效（1 至 366）");
    }
    days = value;
  }
  std::int64_t now = now_seconds();
  std::int64_t since = local_midnight(now, static_cast<int>(days - 1));
  auto stmt = ctx.db().prepare(
      "SELECT date(created_at, 'unixepoch', 'localtime'), SUM(total_tokens), COUNT(*)"
      " FROM token_usage WHERE user_id = ? AND created_at >= ? GROUP BY 1");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id).bind(2, since);
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> by_day;
  auto walked = for_each_row(*stmt, [&] {
    by_day[stmt->text(0)] = {stmt->int64(1), stmt->int64(2)};
  });
  if (!walked) return server_error(walked.error());
  // Every day of the span is listed, quiet days with 0, oldest first.
  json list = json::array();
  for (std::int64_t back = days - 1; back >= 0; --back) {
    std::string date = local_time(local_midnight(now, static_cast<int>(back)) + 3600, "%Y-%m-%d");
    auto found = by_day.find(date);
    std::int64_t tokens = found == by_day.end() ? 0 : found->second.first;
    std::int64_t calls = found == by_day.end() ? 0 : found->second.second;
    list.push_back({{"date", date}, {"tokens", tokens}, {"calls", calls}});
  }
  return answer(std::move(list));
}

// ---- workbench summary -----------------------------------------------------

// Percentage change of this week's count against the week before.
std::int64_t week_trend(std::int64_t this_week, std::int64_t last_week) {
  if (last_week == 0) return this_week > 0 ? 100 : 0;
  return (this_week - last_week) * 100 / last_week;
}

struct Activity {
  std::int64_t at;
  std::string type;
  std::string content;
};

Result<void> collect(Connection& db, const char* sql, std::int64_t user_id, std::int64_t since,
                     const std::function<Activity(const Statement&)>& make,
                     std::vector<Activity>& out) {
  auto stmt = db.prepare(sql);
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, user_id).bind(2, since);
  return for_each_row(*stmt, [&] { out.push_back(make(*stmt)); });
}

std::string quoted(const std::string& title) { return "「" + title + "」"; }

Result<json> today_activities(Connection& db, std::int64_t user_id, std::int64_t since) {
  std::vector<Activity> all;
  auto ok = collect(
      db,
      "SELECT created_at, title FROM materials WHERE user_id = ? AND created_at >= ?"
      " ORDER BY created_at DESC LIMIT 20",
      user_id, since,
      [](const Statement& s) {
        return Activity{s.int64(0), "material", "新增素材" + quoted(s.text(1))};
      },
      all);
  if (!ok) return fail(ok.error());
  ok = collect(
      db,
      "SELECT created_at, provider_name, model, total_tokens, success FROM token_usage"
      " WHERE user_id = ? AND created_at >= ? ORDER BY created_at DESC LIMIT 20",
      user_id, since,
      [](const Statement& s) {
        std::string text = s.int64(4) != 0 ? "AI创作完成（" : "AI创作失败（";
        text +=
            s.text(1) + " · " + s.text(2) + "），消耗 " + std::to_string(s.int64(3)) + " tokens";
        return Activity{s.int64(0), "ai", text};
      },
      all);
  if (!ok) return fail(ok.error());
  ok = collect(
      db,
      "SELECT created_at, title FROM tickets WHERE user_id = ? AND created_at >= ?"
      " ORDER BY created_at DESC LIMIT 20",
      user_id, since,
      [](const Statement& s) {
        return Activity{s.int64(0), "ticket", "提交工单" + quoted(s.text(1))};
      },
      all);
  if (!ok) return fail(ok.error());
  ok = collect(
      db,
      "SELECT r.created_at, t.title FROM ticket_responses r JOIN tickets t ON t.id = r.ticket_id"
      " WHERE t.user_id = ?1 AND r.created_at >= ?2 AND r.is_internal = 0"
      " AND (r.user_id IS NULL OR r.user_id <> ?1) ORDER BY r.created_at DESC LIMIT 20",
      user_id, since,
      [](const Statement& s) {
        return Activity{s.int64(0), "ticket", "工单" + quoted(s.text(1)) + "收到新回复"};
      },
      all);
  if (!ok) return fail(ok.error());
  ok = collect(
      db,
      "SELECT created_at, action, status, browser, os FROM login_logs"
      " WHERE user_id = ? AND created_at >= ? ORDER BY created_at DESC LIMIT 20",
      user_id, since,
      [](const Statement& s) {
        std::string what = s.text(1) == "login" ? "登录" : "退出登录";
        what += s.text(2) == "success" ? "成功" : "失败";
        return Activity{s.int64(0), "login", what + "（" + s.text(3) + " / " + s.text(4) + "）"};
      },
      all);
  if (!ok) return fail(ok.error());
  std::stable_sort(all.begin(), all.end(),
                   [](const Activity& a, const Activity& b) { return a.at > b.at; });
  json list = json::array();
  for (std::size_t i = 0; i < all.size() && i < 20; ++i) {
    list.push_back({{"type", all[i].type},
                    {"content", all[i].content},
                    {"time", local_time(all[i].at, "%H:%M")}});
  }
  return list;
}

Reply customer_summary(Ctx& ctx) {
  Connection& db = ctx.db();
  std::int64_t me = ctx.me().id;
  std::int64_t now = now_seconds();
  std::int64_t week = now - 7 * kDay;
  std::int64_t two_weeks = now - 14 * kDay;

  auto materials = count(db, "SELECT COUNT(*) FROM materials WHERE user_id = ?", me);
  auto materials_week =
      count(db, "SELECT COUNT(*) FROM materials WHERE user_id = ? AND created_at >= ?", me, week);
  auto materials_before =
      count(db,
            "SELECT COUNT(*) FROM materials WHERE user_id = ?1 AND created_at >= ?2"
            " AND created_at < ?2 + 604800",
            me, two_weeks);
  auto pending = count(db,
                       "SELECT COUNT(*) FROM tickets WHERE user_id = ?"
                       " AND status IN ('pending', 'processing')",
                       me);
  auto creations =
      count(db, "SELECT COUNT(*) FROM token_usage WHERE user_id = ? AND success = 1", me);
  auto week_tokens = count(db,
                           "SELECT COALESCE(SUM(total_tokens), 0) FROM token_usage WHERE user_id = "
                           "? AND created_at >= ?",
                           me, week);
  for (auto* r :
       {&materials, &materials_week, &materials_before, &pending, &creations, &week_tokens}) {
    if (!*r) return server_error(r->error());
  }

  // New materials per local day, oldest first, 30 days; the page shows 7 or 30 of them.
  constexpr int kTrendDays = 30;
  std::int64_t trend_since = local_midnight(now, kTrendDays - 1);
  auto stmt = db.prepare(
      "SELECT date(created_at, 'unixepoch', 'localtime'), COUNT(*) FROM materials"
      " WHERE user_id = ? AND created_at >= ? GROUP BY 1");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, me).bind(2, trend_since);
  std::map<std::string, std::int64_t> per_day;
  auto walked = for_each_row(*stmt, [&] { per_day[stmt->text(0)] = stmt->int64(1); });
  if (!walked) return server_error(walked.error());
  json trend = json::array();
  for (int back = kTrendDays - 1; back >= 0; --back) {
    std::string date = local_time(local_midnight(now, back) + 3600, "%Y-%m-%d");
    trend.push_back({{"date", date}, {"materials", per_day.contains(date) ? per_day[date] : 0}});
  }

  auto activities = today_activities(db, me, local_midnight(now, 0));
  if (!activities) return server_error(activities.error());

  // Leads, sharing and recruitment report zero until their areas keep records here.
  json kpi = {
      {"materials",
       {{"total", *materials},
        {"weekNew", *materials_week},
        {"trend", week_trend(*materials_week, *materials_before)}}},
      {"pendingTickets", *pending},
      {"aiUsage", {{"total", *creations}, {"weekTokens", *week_tokens}}},
      {"leads", {{"total", 0}, {"weekNew", 0}, {"converted", 0}, {"trend", 0}}},
      {"shares", {{"total", 0}, {"scans", 0}, {"conversions", 0}}},
      {"candidates", {{"total", 0}, {"weekNew", 0}, {"hired", 0}}},
  };
  return answer({{"kpi", std::move(kpi)},
                 {"trend", std::move(trend)},
                 {"recentActivities", std::move(*activities)},
                 {"generatedAt", iso_time(now)}});
}

}  // namespace

void register_routes(Router& router, App&) {
  auto anyone = Access::signed_in();
  router.get("/api/dashboard-stats/customer-summary", anyone, customer_summary);
  router.get("/api/token-stats/stats", anyone, token_stats);
  router.get("/api/token-stats/daily", anyone, token_daily);

  router.get("/api/materials", anyone, get_materials);
  router.post("/api/materials", anyone, create_material);
  router.get(R"(/api/materials/(\d+))", anyone, material_detail);
  router.put(R"(/api/materials/(\d+))", anyone, update_material);
  router.del(R"(/api/materials/(\d+))", anyone, delete_material);

  router.get("/api/notifications", anyone, list_notifications);
  router.put("/api/notifications/read-all", anyone, read_all_notifications);
  router.put(R"(/api/notifications/(\d+)/read)", anyone, read_notification);
  router.del(R"(/api/notifications/(\d+))", anyone, delete_notification);
}

constexpr Migration kSchema[] = {{2, schema::kWorkspace}};
extern const Area kArea{
    .name = "workspace", .schema = kSchema, .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::workspace
