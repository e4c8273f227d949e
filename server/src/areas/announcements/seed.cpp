// Demo announcements: published ones for every audience and one draft.
#include "areas/announcements/seed.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "core/query.hpp"

namespace lumora::platform::announcements {
namespace {

// One row to insert; the texts are string literals, so the pointers stay valid for the whole run.
struct DemoAnnouncement {
  const char* title;
  const char* content;
  const char* type;
  const char* target;
  const char* status;
  std::int64_t age;  // seconds before now
};

// The array size must match the rows: with fewer rows the remaining entries would hold null
// pointers, which the string_view in seed_demo cannot take.
constexpr std::array<DemoAnnouncement, 5> kAnnouncements{{
    {"欢迎使用 LumoraAI 桌面版", "桌面版已支持本地视频合成与 AI 文案生成，欢迎体验。", "info",
     "all", "published", 3 * 86400},
    {"系统维护通知", "本周六 02:00 - 04:00 进行系统维护，期间部分功能可能短暂不可用。", "important",
     "all", "published", 86400},
    {"代理商分成政策更新", "自下月起，区级代理分成比例调整为 30%，详情请咨询渠道经理。", "warning",
     "agent", "published", 2 * 86400},
    {"AI创作工厂新增视频模板", "AI创作工厂新增 12 套短视频模板，进入工厂即可使用。", "info", "user",
     "published", 2 * 3600},
    {"春节活动预告", "春节期间套餐优惠活动筹备中。", "info", "all", "draft", 3600},
}};

}  // namespace

Result<void> seed_demo(Connection& db, const DemoUsers& users) {
  for (const DemoAnnouncement& a : kAnnouncements) {
    // Times are relative to the seeding moment, so an age of 2 * 3600 gives an announcement
    // created two hours before it.
    std::int64_t at = users.now - a.age;
    // Stays empty for the draft, whose published_at is then NULL; the readers' query asks for a
    // time as well as the published status.
    std::optional<std::int64_t> published;
    if (std::string_view(a.status) == "published") published = at;
    auto added = sql::exec(db,
                           "INSERT INTO announcements (title, content, type, target, status,"
                           " published_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           a.title, a.content, a.type, a.target, a.status, published, at, at);
    if (!added) return fail(added.error());
  }
  return {};
}

}  // namespace lumora::platform::announcements
