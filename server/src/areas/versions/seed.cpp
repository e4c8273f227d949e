// The demo's one released Android version.
#include "areas/versions/seed.hpp"

#include "core/query.hpp"

namespace lumora::platform::versions {

Result<void> seed_demo(Connection& db, const DemoUsers& users) {
  // Seven days of 86400 seconds put the version 604800 seconds before the seed's time, for both
  // creation and update. No existing row is looked for, so each call adds another.
  std::int64_t at = users.now - 7 * 86400;
  auto added =
      sql::exec(db,
                "INSERT INTO app_versions (platform, version_name, version_code, download_url,"
                " update_content, force_update, status, size, created_at, updated_at)"
                " VALUES ('android', '1.0.1', 101, '', ?, 0, 'active', '70.0 MB', ?, ?)",
                "紫色品牌视觉升级：APK 端 UI 全面与桌面安装版对齐，主色统一为品牌紫 "
                "#6D28D9；登录页与启动页 LOGO 更新为方案 B，修复 LOGO 圆角裁切问题。",
                at, at);
  if (!added) return fail(added.error());
  return {};
}

}  // namespace lumora::platform::versions
