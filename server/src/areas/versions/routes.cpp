// Mobile app versions (administered) and the latest one for the download page.
#include "areas/versions/routes.hpp"

#include "areas/versions/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::versions {
namespace {

// These two lists match the CHECK constraints of `app_versions`. Testing them here answers a bad
// value with a clear message before it reaches the table, so a new value has to be added in both
// places.
bool valid_platform(const std::string& p) { return p == "android" || p == "ios"; }
bool valid_status(const std::string& s) { return s == "active" || s == "inactive"; }

// Download links end up in pages as links: only web addresses or paths of this server.
bool valid_download_url(const std::string& url) {
  // An empty link is allowed and means the version has none; the column's default is empty too.
  if (url.empty()) return true;
  if (url.size() > 1000) return false;
  // Spaces, quotes and angle brackets could end an attribute or start a tag where the link is put
  // into a page.
  if (url.find_first_of(" \t\r\n\"'<>") != std::string::npos) return false;
  // "/files/app.apk" passes as a path of this server. "//host/app.apk" does not, since browsers
  // read it as an address on another host, and neither do other schemes such as "ftp:".
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ||
         (url.front() == '/' && url.rfind("//", 0) != 0);
}

// Reads and checks the members; `creating` makes the essential ones required.
Result<VersionInput> read_input(const json& body, bool creating) {
  Fields f(body);
  VersionInput in;
  in.platform = f.optional_text("platform", "平台", line(20));
  in.name = f.optional_text("versionName", "版本号", line(32));
  in.code = f.optional_integer("versionCode", "版本Code");
  in.url = f.optional_text("downloadUrl", "下载链接", line(1000));
  in.content = f.optional_text("updateContent", "更新内容", lines(20000));
  in.force = f.optional_flag("forceUpdate", "强制更新");
  in.status = f.optional_text("status", "状态", line(20));
  in.size = f.optional_text("size", "大小", line(32));
  // Checked once after all members are read, and before any of their values are used.
  if (f.failed()) return fail(f.error());
  // The three required members are the ones `insert_version` reads without checking. On update a
  // missing member passes and keeps its stored value.
  if (creating && !in.platform) return fail("请选择平台");
  if (creating && (!in.name || in.name->empty())) return fail("请输入版本号");
  if (creating && !in.code) return fail("请输入版本Code");
  if (in.platform && !valid_platform(*in.platform)) return fail("平台无效（可选 android、ios）");
  // An empty name is refused on update as well, so a name cannot be cleared. `size()` counts
  // bytes: eleven Chinese characters take 33 bytes in UTF-8 and are refused.
  if (in.name && (in.name->empty() || in.name->size() > 32)) return fail("版本号格式不正确");
  if (in.code && (*in.code < 0 || *in.code > 2000000000)) return fail("版本Code应为非负整数");
  if (in.url && !valid_download_url(*in.url)) return fail("下载链接格式不正确");
  if (in.status && !valid_status(*in.status)) return fail("状态无效（可选 active、inactive）");
  if (in.size && in.size->size() > 32) return fail("大小格式不正确");
  return in;
}

ApiResult<VersionInput> read_body(Ctx& ctx, bool creating) {
  // Each step returns its failure at once, so handlers only go on with input that passed
  // `read_input`.
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(in, bad_request(read_input(*body, creating)));
  return *in;
}

// The stored version as it now reads, answered with `message`.
Reply answer_version(Ctx& ctx, std::int64_t id, std::string_view message, int status = 200) {
  // The row is read again after the write, so the answer includes defaults and kept values that
  // the request did not contain.
  return answer_found(load_version(ctx.db(), id), "版本不存在", message, status);
}

Reply get_versions(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req));
  // The order becomes part of the SQL text, so it is only taken from `version_order`, and an
  // unusable sort is answered as a bad request.
  LUMORA_TRY(order, bad_request(version_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  auto found = list_versions(
      ctx.db(), {query(ctx.req, "platform"), query(ctx.req, "status"), std::move(*order)}, *page);
  if (!found) return server_error(found.error());
  // The version page's client hands it the payload, from which it reads `data` and `total`.
  Answer out = paged(json(std::move(found->rows)), *page, found->total);
  // The rows are copied, so the answer carries the same list under both names.
  out.data["data"] = out.data["list"];
  return out;
}

Reply create_version(Ctx& ctx) {
  // Passing `true` is what makes platform, name and code present for `insert_version`.
  LUMORA_TRY(in, read_body(ctx, true));
  auto id = insert_version(ctx.db(), *in, ctx.now());
  if (!id) return server_error(id.error());
  return answer_version(ctx, *id, "创建成功", 201);
}

Reply change_version(Ctx& ctx) {
  LUMORA_TRY(in, read_body(ctx, false));
  // False means that no row has this id, which is a 404 and not a server error.
  LUMORA_TRY(found, stored(update_version(ctx.db(), ctx.id_param(), *in, ctx.now())));
  if (!*found) return refuse(404, "版本不存在");
  return answer_version(ctx, ctx.id_param(), "更新成功");
}

Reply remove_version(Ctx& ctx) {
  return answer_if_found(delete_version(ctx.db(), ctx.id_param()), "版本不存在",
                         answer(nullptr, "删除成功"));
}

Reply get_latest(Ctx& ctx) {
  // Without a platform the Android version is returned.
  std::string platform = query(ctx.req, "platform").value_or("android");
  if (!valid_platform(platform)) return refuse(400, "平台无效（可选 android、ios）");
  auto found = latest_version(ctx.db(), platform);
  if (!found) return server_error(found.error());
  if (!*found) return refuse(404, "暂无版本信息");
  json data = std::move(**found);
  // The three values are repeated under second names, and the original members stay in the answer.
  data["version"] = data["versionName"];
  data["buildNumber"] = data["versionCode"];
  data["changelog"] = data["updateContent"];
  return answer(std::move(data));
}

}  // namespace

void register_routes(Router& router, App&) {
  // Managing versions is for administrators only. The latest version is open, so the download page
  // can read it without signing in.
  auto admin = Access::only({Role::Admin});
  router.get("/api/version/versions", admin, get_versions);
  router.post("/api/version/versions", admin, create_version);
  router.put(R"(/api/version/versions/(\d+))", admin, change_version);
  router.del(R"(/api/version/versions/(\d+))", admin, remove_version);
  router.get("/api/version/latest", Access::open(), get_latest);
}

}  // namespace lumora::platform::versions
