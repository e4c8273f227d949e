// Mobile app versions (administered) and the latest one for the download page.
#include "areas/versions/seed.hpp"
#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::versions {
namespace {

constexpr const char* kColumns =
    "SELECT id, platform, version_name, version_code, download_url, update_content, force_update,"
    " status, size, created_at, updated_at FROM app_versions";

json version_json(const Statement& s) {
  return {{"id", s.int64(0)},
          {"platform", s.text(1)},
          {"versionName", s.text(2)},
          {"versionCode", s.int64(3)},
          {"downloadUrl", s.text(4)},
          {"updateContent", s.text(5)},
          {"forceUpdate", s.int64(6) != 0},
          {"status", s.text(7)},
          {"size", s.text(8)},
          {"createdAt", iso_time(s.int64(9))},
          {"updatedAt", iso_time(s.int64(10))}};
}

bool valid_platform(const std::string& p) { return p == "android" || p == "ios"; }
bool valid_status(const std::string& s) { return s == "active" || s == "inactive"; }

// Download links end up in pages as links: only web addresses or paths of this server.
bool valid_download_url(const std::string& url) {
  if (url.empty()) return true;
  if (url.size() > 1000) return false;
  if (url.find_first_of(" \t\r\n\"'<>") != std::string::npos) return false;
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ||
         (url.front() == '/' && url.rfind("//", 0) != 0);
}

struct VersionInput {
  std::optional<std::string> platform, name, url, content, status, size;
  std::optional<std::int64_t> code;
  std::optional<bool> force;
};

// Reads and checks the members; `creating` makes the essential ones required.
Result<VersionInput> read_input(const json& body, bool creating) {
  Fields f(body);
  VersionInput in;
  in.platform = f.optional_text("platform", "平台");
  in.name = f.optional_text("versionName", "版本号");
  in.code = f.optional_integer("versionCode", "版本Code");
  in.url = f.optional_text("downloadUrl", "下载链接");
  in.content = f.optional_text("updateContent", "更新内容");
  in.force = f.optional_flag("forceUpdate", "强制更新");
  in.status = f.optional_text("status", "状态");
  in.size = f.optional_text("size", "大小");
  if (f.failed()) return fail(f.error());
  if (creating && !in.platform) return fail("请选择平台");
  if (creating && (!in.name || in.name->empty())) return fail("请输入版本号");
  if (creating && !in.code) return fail("请输入版本Code");
  if (in.platform && !valid_platform(*in.platform)) return fail("平台无效（可选 android、ios）");
  if (in.name && (in.name->empty() || in.name->size() > 32)) return fail("版本号格式不正确");
  if (in.code && (*in.code < 0 || *in.code > 2000000000)) return fail("版本Code应为非负整数");
  if (in.url && !valid_download_url(*in.url)) return fail("下载链接格式不正确");
  if (in.content && in.content->size() > 20000) return fail("更新内容过长");
  if (in.status && !valid_status(*in.status)) return fail("状态无效（可选 active、inactive）");
  if (in.size && in.size->size() > 32) return fail("大小格式不正确");
  return in;
}

Result<std::optional<json>> load_version(Connection& db, std::int64_t id) {
  auto stmt = db.prepare(std::string(kColumns) + " WHERE id = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<json>();
  return std::optional<json>(version_json(*stmt));
}

Reply list_versions(Ctx& ctx) {
  auto page = read_page(ctx.req);
  if (!page) return refuse(400, page.error());
  auto platform = query(ctx.req, "platform");
  auto status = query(ctx.req, "status");
  constexpr const char* kFilter =
      " WHERE (?1 IS NULL OR platform = ?1) AND (?2 IS NULL OR status = ?2)";
  auto count = ctx.db().prepare(std::string("SELECT COUNT(*) FROM app_versions") + kFilter);
  if (!count) return server_error(count.error());
  count->bind(1, platform).bind(2, status);
  if (auto row = count->step(); !row) return server_error(row.error());
  std::int64_t total = count->int64(0);
  auto stmt = ctx.db().prepare(std::string(kColumns) + kFilter +
                               " ORDER BY created_at DESC, id DESC LIMIT ?3 OFFSET ?4");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, platform).bind(2, status).bind(3, page->size).bind(4, page->offset());
  json list = json::array();
  auto walked = for_each_row(*stmt, [&] { list.push_back(version_json(*stmt)); });
  if (!walked) return server_error(walked.error());
  return paged(std::move(list), *page, total);
}

Reply create_version(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  auto in = read_input(*body, true);
  if (!in) return refuse(400, in.error());
  std::int64_t now = now_seconds();
  auto stmt = ctx.db().prepare(
      "INSERT INTO app_versions (platform, version_name, version_code, download_url,"
      " update_content, force_update, status, size, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, *in->platform)
      .bind(2, *in->name)
      .bind(3, *in->code)
      .bind(4, in->url.value_or(""))
      .bind(5, in->content.value_or(""))
      .bind(6, in->force.value_or(false))
      .bind(7, in->status.value_or("active"))
      .bind(8, in->size.value_or(""))
      .bind(9, now)
      .bind(10, now);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  auto created = load_version(ctx.db(), ctx.db().last_insert_id());
  if (!created || !*created) return server_error("version vanished");
  return answer(std::move(**created), "创建成功", 201);
}

Reply update_version(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  auto in = read_input(*body, false);
  if (!in) return refuse(400, in.error());
  auto stmt = ctx.db().prepare(
      "UPDATE app_versions SET platform = COALESCE(?, platform),"
      " version_name = COALESCE(?, version_name), version_code = COALESCE(?, version_code),"
      " download_url = COALESCE(?, download_url), update_content = COALESCE(?, update_content),"
      " force_update = COALESCE(?, force_update), status = COALESCE(?, status),"
      " size = COALESCE(?, size), updated_at = ? WHERE id = ?");
  if (!stmt) return server_error(stmt.error());
  std::optional<std::int64_t> force;
  if (in->force) force = *in->force ? 1 : 0;
  stmt->bind(1, in->platform)
      .bind(2, in->name)
      .bind(3, in->code)
      .bind(4, in->url)
      .bind(5, in->content)
      .bind(6, force)
      .bind(7, in->status)
      .bind(8, in->size)
      .bind(9, now_seconds())
      .bind(10, id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "版本不存在");
  auto updated = load_version(ctx.db(), id);
  if (!updated || !*updated) return server_error("version vanished");
  return answer(std::move(**updated), "更新成功");
}

Reply delete_version(Ctx& ctx) {
  auto stmt = ctx.db().prepare("DELETE FROM app_versions WHERE id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.id_param());
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() == 0) return refuse(404, "版本不存在");
  return answer(nullptr, "删除成功");
}

Reply latest_version(Ctx& ctx) {
  std::string platform = query(ctx.req, "platform").value_or("android");
  if (!valid_platform(platform)) return refuse(400, "平台无效（可选 android、ios）");
  auto stmt = ctx.db().prepare(std::string(kColumns) +
                               " WHERE platform = ? AND status = 'active'"
                               " ORDER BY version_code DESC, id DESC LIMIT 1");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, platform);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  if (!*row) return refuse(404, "暂无版本信息");
  json v = version_json(*stmt);
  json data = v;
  data["version"] = v["versionName"];
  data["buildNumber"] = v["versionCode"];
  data["changelog"] = v["updateContent"];
  return answer(std::move(data));
}

}  // namespace

void register_routes(Router& router, App&) {
  auto admin = Access::only({Role::Admin});
  router.get("/api/version/versions", admin, list_versions);
  router.post("/api/version/versions", admin, create_version);
  router.put(R"(/api/version/versions/(\d+))", admin, update_version);
  router.del(R"(/api/version/versions/(\d+))", admin, delete_version);
  router.get("/api/version/latest", Access::open(), latest_version);
}

extern const Area kArea{.name = "versions", .seed = seed_demo, .routes = register_routes};

}  // namespace lumora::platform::versions
