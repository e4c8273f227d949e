#include "core/seed.hpp"

#include <array>

#include "areas/tickets/demo_ticket.hpp"
#include "core/records.hpp"
#include "areas/account/seed.hpp"
#include "areas/workspace/seed.hpp"

namespace lumora::platform {
namespace {

struct DemoUser {
  const char* phone;
  const char* name;
  const char* company;
  const char* role;
  int agent_index;  // index into the list, -1 for none
};

constexpr std::array<DemoUser, 5> kUsers{{
    {"13800000001", "平台管理员", "LumoraAI", "admin", -1},
    {"13800000002", "演示代理商", "星海科技代理", "agent", -1},
    {"13800000003", "演示客户", "晨光文化传媒", "customer", 1},
    {"13800000004", "演示客户二", "青禾餐饮", "customer", 1},
    {"13800000005", "直属客户", "远山教育", "customer", -1},
}};

struct DemoAnnouncement {
  const char* title;
  const char* content;
  const char* type;
  const char* target;
  const char* status;
  std::int64_t age;  // seconds before now
};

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

Result<std::int64_t> insert_user(Connection& db, const DemoUser& user,
                                 std::optional<std::int64_t> agent_id, const std::string& hash,
                                 std::int64_t now) {
  auto stmt = db.prepare(
      "INSERT INTO users (phone, name, email, company, role, status, agent_id, password_hash,"
      " password_changed_at, created_at, updated_at)"
      " VALUES (?, ?, '', ?, ?, 'active', ?, ?, ?, ?, ?)");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, user.phone)
      .bind(2, user.name)
      .bind(3, user.company)
      .bind(4, user.role)
      .bind(5, agent_id)
      .bind(6, hash)
      .bind(7, now)
      .bind(8, now - 30 * 86400)
      .bind(9, now);
  if (auto ok = stmt->run(); !ok) return fail(ok.error());
  return db.last_insert_id();
}

}  // namespace

Result<std::int64_t> insert_demo_ticket(Connection& db, const DemoTicket& t) {
  auto stmt = db.prepare(
      "INSERT INTO tickets (user_id, agent_id, title, content, category, priority, status,"
      " assignee_id, assignee_name, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, (SELECT name FROM users WHERE id = ?), ?, ?)");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, t.user_id)
      .bind(2, t.agent_id)
      .bind(3, t.title)
      .bind(4, t.content)
      .bind(5, t.category)
      .bind(6, t.priority)
      .bind(7, t.status)
      .bind(8, t.assignee_id)
      .bind(9, t.assignee_id)
      .bind(10, t.created_at)
      .bind(11, t.updated_at);
  if (auto ok = stmt->run(); !ok) return fail(ok.error());
  std::int64_t id = db.last_insert_id();
  auto number = db.prepare("UPDATE tickets SET ticket_no = ? WHERE id = ?");
  if (!number) return fail(number.error());
  number->bind(1, ticket_number(t.created_at, id)).bind(2, id);
  if (auto ok = number->run(); !ok) return fail(ok.error());
  return id;
}

Result<bool> seed_demo_data(Connection& db, PasswordHasher& hasher, const Settings& settings) {
  auto seeded = db.prepare("SELECT 1 FROM meta WHERE key = 'seeded'");
  if (!seeded) return fail(seeded.error());
  auto done = seeded->step();
  if (!done) return fail(done.error());
  if (*done) return false;

  // Hash before taking the write lock: each hash takes a noticeable moment.
  std::vector<std::string> hashes;
  for (std::size_t i = 0; i < kUsers.size(); ++i) {
    auto hash = hasher.hash(settings.initial_password);
    if (!hash) return fail(hash.error());
    hashes.push_back(*hash);
  }

  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  std::int64_t now = now_seconds();
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < kUsers.size(); ++i) {
    std::optional<std::int64_t> agent;
    if (kUsers[i].agent_index >= 0) agent = ids[static_cast<std::size_t>(kUsers[i].agent_index)];
    auto id = insert_user(db, kUsers[i], agent, hashes[i], now);
    if (!id) return fail(id.error());
    ids.push_back(*id);
  }
  const std::int64_t agent_id = ids[1];
  const std::int64_t customer_id = ids[2];
  const std::int64_t direct_customer_id = ids[4];

  // The second customer has no referral module; the rest keep the default (on).
  auto feature = db.prepare("INSERT INTO user_features (user_id, code, enabled) VALUES (?, ?, 0)");
  if (!feature) return fail(feature.error());
  feature->bind(1, ids[3]).bind(2, "referral");
  if (auto ok = feature->run(); !ok) return fail(ok.error());

  for (const DemoAnnouncement& a : kAnnouncements) {
    auto stmt = db.prepare(
        "INSERT INTO announcements (title, content, type, target, status, published_at,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!stmt) return fail(stmt.error());
    std::int64_t at = now - a.age;
    std::optional<std::int64_t> published;
    if (std::string_view(a.status) == "published") published = at;
    stmt->bind(1, a.title)
        .bind(2, a.content)
        .bind(3, a.type)
        .bind(4, a.target)
        .bind(5, a.status)
        .bind(6, published)
        .bind(7, at)
        .bind(8, at);
    if (auto ok = stmt->run(); !ok) return fail(ok.error());
  }

  auto first =
      insert_demo_ticket(db, {customer_id, agent_id, "视频生成一直排队",
                              "AI创作工厂里提交的视频任务半小时还在排队，请帮忙看看。", "media",
                              "high", "pending", now - 5 * 3600, now - 5 * 3600, std::nullopt});
  if (!first) return fail(first.error());
  auto second = insert_demo_ticket(
      db,
      {customer_id, agent_id, "申请开通年度会员", "公司准备长期使用，希望开通年度会员并开具发票。",
       "subscription", "medium", "processing", now - 26 * 3600, now - 26 * 3600, std::nullopt});
  if (!second) return fail(second.error());
  auto third =
      insert_demo_ticket(db, {direct_customer_id, std::nullopt, "API Key 配置咨询",
                              "请问腾讯云 TokenHub 的 Key 应该在哪里填写？", "api_access", "low",
                              "pending", now - 3 * 3600, now - 3 * 3600, std::nullopt});
  if (!third) return fail(third.error());
  auto assign = db.prepare("UPDATE tickets SET assignee_id = ?, assignee_name = ? WHERE id = ?");
  if (!assign) return fail(assign.error());
  assign->bind(1, agent_id).bind(2, kUsers[1].name).bind(3, *second);
  if (auto ok = assign->run(); !ok) return fail(ok.error());
  auto reply = db.prepare(
      "INSERT INTO ticket_responses (ticket_id, user_id, user_name, user_role, content,"
      " is_internal, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (!reply) return fail(reply.error());
  reply->bind(1, *second)
      .bind(2, agent_id)
      .bind(3, kUsers[1].name)
      .bind(4, "agent")
      .bind(5, "您好，已收到申请，今天内为您开通并寄出发票。")
      .bind(6, false)
      .bind(7, now - 20 * 3600);
  if (auto ok = reply->run(); !ok) return fail(ok.error());

  if (auto ok = seed_workspace_demo(db, {agent_id, customer_id, direct_customer_id}, now); !ok) {
    return fail(ok.error());
  }

  auto version = db.prepare(
      "INSERT INTO app_versions (platform, version_name, version_code, download_url,"
      " update_content, force_update, status, size, created_at, updated_at)"
      " VALUES ('android', '1.0.1', 101, '', ?, 0, 'active', '70.0 MB', ?, ?)");
  if (!version) return fail(version.error());
  version
      ->bind(1,
             "紫色品牌视觉升级：APK 端 UI 全面与桌面安装版对齐，主色统一为品牌紫 "
             "#6D28D9；登录页与启动页 LOGO 更新为方案 B，修复 LOGO 圆角裁切问题。")
      .bind(2, now - 7 * 86400)
      .bind(3, now - 7 * 86400);
  if (auto ok = version->run(); !ok) return fail(ok.error());

  if (auto ok = seed_account_demo(db, customer_id, now); !ok) return fail(ok.error());

  auto mark = db.prepare("INSERT INTO meta (key, value) VALUES ('seeded', ?)");
  if (!mark) return fail(mark.error());
  mark->bind(1, iso_time(now));
  if (auto ok = mark->run(); !ok) return fail(ok.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return true;
}

}  // namespace lumora::platform
