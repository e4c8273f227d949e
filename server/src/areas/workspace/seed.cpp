// Demo materials, finished tickets, notifications and sign-ins of the workspace.
#include "areas/workspace/seed.hpp"

#include <sodium.h>

#include <array>

#include "areas/tickets/seed.hpp"
#include "areas/workspace/store.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform {
namespace {

// Fills a demo workspace with materials, tickets and their answers, notifications and sign-in
// logs. Times are counted back from the `now` handed in, so no clock is read here and ages stay
// consistent across the four steps. seed_demo maps the general demo users to WorkspaceDemoUsers,
// and seed_workspace_demo then runs the steps in turn, stopping at the first failure. No
// transaction is opened here, so rows written before a failure stay unless the caller rolls them
// back.
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

// A small picture made here, so the demo library shows images without any network.
std::string demo_picture(const char* from, const char* to, const char* label) {
  // The colours and the label are pasted into the markup unescaped: a colour must not contain a
  // single quote, nor a label `<` or `&`. The callers pass fixed literals that keep to this. The
  // xmlns attribute is required, since browsers do not draw a standalone SVG image without it.
  std::string svg =
      std::string("<svg xmlns='http://www.w3.org/2000/svg' width='640' height='640'>") +
      "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='" +
      from + "'/><stop offset='1' stop-color='" + to + "'/></linearGradient></defs>" +
      "<rect width='640' height='640' fill='url(#g)'/>" +
      "<text x='320' y='340' font-size='56' text-anchor='middle' fill='white' "
      "font-family='sans-serif'>" +
      label + "</text></svg>";
  // The length macro counts the terminating zero, so 3 input bytes give 4 characters and a size of
  // 5. The macro and the encoder must be given the same variant, because padding changes the
  // length and libsodium aborts when the buffer is too small.
  std::string encoded(sodium_base64_ENCODED_LEN(svg.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(svg.data()), svg.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);  // the terminating zero
  return "data:image/svg+xml;base64," + encoded;
}

// Inserts one material at time `at`, then marks it downloaded in a second statement if asked. If
// that second statement fails, the material is already in the table.
Result<void> add_material(Connection& db, std::int64_t user_id, workspace::MaterialInput in,
                          std::int64_t at, bool downloaded) {
  auto id = workspace::insert_material(db, user_id, in, at);
  // The insert yields an id and this function yields nothing, so the two result types differ and
  // the error has to be wrapped again.
  if (!id) return fail(id.error());
  if (!downloaded) return {};
  // The download is dated one hour after `at`, so a downloaded material must be at least an hour
  // old or its mark lies in the future. The poster, for example, is written at now - 27 h and
  // marked at now - 26 h.
  auto marked =
      sql::exec(db, "UPDATE materials SET downloaded_at = ? WHERE id = ?", at + kHour, *id);
  if (!marked) return fail(marked.error());
  return {};
}

// The ages run from 2 hours to 9 days so that the dashboard has something to compare. Counted
// alone, five materials fall in the last 7 days and one in the 7 days before, which week_trend
// turns into (5 - 1) * 100 / 1 = 400.
Result<void> seed_materials(Connection& db, std::int64_t user_id, std::int64_t now) {
  using workspace::MaterialInput;
  // The first notification in seed_notifications quotes this title, gives the picture count as 4
  // and has the same age of 2 hours. Change them together.
  MaterialInput note{
      .type = "xiaohongshu",
      .title = "秋冬护肤好物分享",
      .content = "换季皮肤干到起皮？这三款面霜我用空了两罐……\n#护肤 #秋冬好物",
      .images = std::vector<std::string>{demo_picture("#ff2442", "#ff8a65", "好物 1"),
                                         demo_picture("#ec407a", "#ffb74d", "好物 2"),
                                         demo_picture("#ab47bc", "#ff80ab", "好物 3"),
                                         demo_picture("#7e57c2", "#f06292", "好物 4")}};
  if (auto ok = add_material(db, user_id, note, now - 2 * kHour, false); !ok) return ok;

  // Older writers listed the pictures in `usagePlatforms`; the library still reads them.
  json pictures = {demo_picture("#ff8c00", "#ffd54f", "门头"),
                   demo_picture("#fb8c00", "#6d28d9", "菜品")};
  // `images` stays unset here, so the pictures exist only as JSON text in `usage_platforms`. A
  // braced list of plain strings becomes a JSON array, and dump() gives the text that the column
  // takes.
  MaterialInput poster{.type = "image-generation",
                       .title = "新店开业海报",
                       .content = "暖色调门店海报，突出开业折扣",
                       .usage_platforms = pictures.dump()};
  if (auto ok = add_material(db, user_id, poster, now - 1 * kDay - 3 * kHour, true); !ok) return ok;

  MaterialInput detail{
      .type = "ecommerce-detail",
      .title = "保温杯详情页文案",
      .content =
          "【一杯暖到晚】316 不锈钢内胆，12 小时保温……\n卖点一：轻至 280g\n卖点二：一键开盖"};
  if (auto ok = add_material(db, user_id, detail, now - 3 * kDay, true); !ok) return ok;

  MaterialInput script{
      .type = "short-video",
      .title = "门店探访短视频脚本",
      .content =
          "镜头1：推门进店，店员微笑招呼。\n镜头2：特写招牌菜出锅。\n镜头3：顾客试吃的真实反应。",
      .file_type = "video"};
  if (auto ok = add_material(db, user_id, script, now - 4 * kDay, false); !ok) return ok;

  MaterialInput idea{.type = "content-creativity",
                     .title = "爆款选题灵感 10 条",
                     .content = "1. 老板亲自试吃差评菜\n2. 一天营业额揭秘\n3. 员工的隐藏技能"};
  if (auto ok = add_material(db, user_id, idea, now - 6 * kDay, false); !ok) return ok;

  // The picture goes into `file_url` as a data address, with `file_type` saying how to show it. At
  // 9 days old this is the one material outside the current week.
  MaterialInput cartoon{.type = "cartoon-video",
                        .title = "萌宠带你逛新品",
                        .content = "小橘猫化身店长，带大家逛一圈秋季新品。",
                        .file_url = demo_picture("#eb2f96", "#13c2c2", "萌宠"),
                        .file_type = "image"};
  return add_material(db, user_id, cartoon, now - 9 * kDay, false);
}

// Demo tickets handled by the agent: the last change two hours after filing.
Result<std::int64_t> add_ticket(Connection& db, std::int64_t user_id, std::int64_t agent_id,
                                const char* title, const char* content, const char* category,
                                const char* priority, const char* status, std::int64_t at) {
  // The fields are filled by position, and several neighbours share a type, so a swapped pair
  // would still compile. A ticket filed at now - 3 days gets its last change at now - 3 days + 2
  // h.
  return insert_demo_ticket(db, {user_id, agent_id, title, content, category, priority, status, at,
                                 at + 2 * kHour, agent_id});
}

// The author's name is copied from `users` when the row is written, while the role is taken from
// the caller as given. Numbered placeholders let the user id be bound once and used twice.
// `is_internal` is 0, which the dashboard requires before it lists an answer among today's
// activities.
Result<void> add_response(Connection& db, std::int64_t ticket_id, std::int64_t user_id,
                          const char* role, const char* content, std::int64_t at) {
  auto added = sql::exec(db,
                         "INSERT INTO ticket_responses (ticket_id, user_id, user_name, user_role,"
                         " content, is_internal, created_at)"
                         " VALUES (?1, ?2, (SELECT name FROM users WHERE id = ?2), ?3, ?4, 0, ?5)",
                         ticket_id, user_id, role, content, at);
  if (!added) return fail(added.error());
  return {};
}

// The states the older demo tickets do not show yet: resolved, closed, rejected.
Result<void> seed_tickets(Connection& db, const WorkspaceDemoUsers& u, std::int64_t now) {
  // The ticket goes in first because its answers need the new id. The check that follows must come
  // before `*resolved` is used.
  auto resolved =
      add_ticket(db, u.customer_id, u.agent_id, "小红书图文无法保存到内容中心",
                 "生成成功后点保存没有反应。", "media", "medium", "resolved", now - 3 * kDay);
  if (!resolved) return fail(resolved.error());
  if (auto ok = add_response(db, *resolved, u.agent_id, "agent", "已修复保存接口，请刷新后重试。",
                             now - 3 * kDay + 4 * kHour);
      !ok) {
    return ok;
  }
  // The customer's thanks is dated an hour after the agent's answer, so the conversation reads in
  // order by time.
  if (auto ok = add_response(db, *resolved, u.customer_id, "user", "可以了，谢谢！",
                             now - 3 * kDay + 5 * kHour);
      !ok) {
    return ok;
  }
  auto closed =
      add_ticket(db, u.customer_id, u.agent_id, "发票抬头修改", "上月发票抬头写错了，麻烦重开。",
                 "other", "low", "closed", now - 8 * kDay);
  if (!closed) return fail(closed.error());
  if (auto ok = add_response(db, *closed, u.agent_id, "agent", "已重开并发送至您的邮箱。",
                             now - 7 * kDay);
      !ok) {
    return ok;
  }
  auto rejected =
      add_ticket(db, u.customer_id, u.agent_id, "申请免费延长试用", "希望试用期再延长一个月。",
                 "subscription", "low", "rejected", now - 5 * kDay);
  if (!rejected) return fail(rejected.error());
  return add_response(db, *rejected, u.agent_id, "agent",
                      "抱歉，试用期已延长过一次，无法再次延长。", now - 5 * kDay + 6 * kHour);
}

Result<void> seed_notifications(Connection& db, const WorkspaceDemoUsers& u, std::int64_t now) {
  using workspace::NotificationInput;
  // `age` is seconds before `now`, so a larger age means an older notification.
  struct Entry {
    std::int64_t user_id;
    NotificationInput in;
    std::int64_t age;
    bool read;
  };
  // The size must match the list: with too few entries the rest would be zeroed and the loop would
  // try to add a notification for user id 0. The customer has six entries, the three newest
  // unread, so the notification page shows an `unreadCount` of 3 and an `allCount` of 6 if nothing
  // else was added. The doubled braces around a single key and value make a JSON object; single
  // braces would make an array of two strings.
  const std::array<Entry, 9> entries{{
      {u.customer_id,
       {"content", "AI创作完成", "您的小红书图文「秋冬护肤好物分享」已生成并保存到内容中心。",
        json{{"类型", "小红书图文"}, {"图片数量", 4}}},
       2 * kHour,
       false},
      {u.customer_id,
       {"message", "工单有新回复", "您的工单「申请开通年度会员」收到了客服回复。",
        json{{"工单", "申请开通年度会员"}}},
       20 * kHour,
       false},
      {u.customer_id,
       {"chat", "商业助手对话已保存", "您与商业助手关于“门店运营优化”的对话已完成。", std::nullopt},
       kDay,
       false},
      {u.customer_id,
       {"payment", "套餐即将到期", "您的专业版套餐将在 7 天后到期，请及时续费。",
        json{{"套餐", "专业版"}, {"到期时间", "7 天后"}}},
       2 * kDay,
       true},
      {u.customer_id,
       {"recruitment", "新的候选人投递", "职位「门店店长」收到 3 份新简历。", std::nullopt},
       3 * kDay,
       true},
      {u.customer_id,
       {"system", "欢迎使用 LumoraAI", "您的账号已开通，快去 AI创作工厂 体验一键生成爆款内容吧。",
        std::nullopt},
       10 * kDay,
       true},
      {u.direct_customer_id,
       {"system", "欢迎使用 LumoraAI", "您的账号已开通，快去 AI创作工厂 体验一键生成爆款内容吧。",
        std::nullopt},
       10 * kDay,
       false},
      {u.agent_id,
       {"system", "代理商后台已开通", "您可以在客户管理中为客户开通账号。", std::nullopt},
       10 * kDay,
       false},
      {u.agent_id,
       {"message", "客户提交了新工单", "演示客户提交了工单「视频生成一直排队」。",
        json{{"客户", "演示客户"}}},
       5 * kHour,
       false},
  }};
  for (const Entry& e : entries) {
    auto id = workspace::add_notification(db, e.user_id, e.in, now - e.age, e.read);
    if (!id) return fail(id.error());
  }
  return {};
}

Result<void> seed_sign_ins(Connection& db, std::int64_t user_id, std::int64_t now) {
  struct Entry {
    const char* action;
    const char* status;
    const char* device;
    const char* browser;
    const char* os;
    const char* ip;
    const char* location;
    const char* fail_reason;
    std::int64_t age;
  };
  // Entries run from oldest to newest, and each logout is younger than its login: the first
  // session starts 6 days ago and ends 3 hours later. The table can be constexpr because it holds
  // only pointers and integers.
  constexpr std::array<Entry, 6> entries{{
      {"login", "success", "desktop", "Chrome", "Windows", "127.0.0.1", "本地", nullptr, 6 * kDay},
      {"logout", "success", "desktop", "Chrome", "Windows", "127.0.0.1", "本地", nullptr,
       6 * kDay - 3 * kHour},
      {"login", "success", "mobile", "WebKit", "iOS", "127.0.0.1", "本地", nullptr, 4 * kDay},
      {"login", "failed", "desktop", "Firefox", "Linux", "203.0.113.45", "广东省深圳市", "密码错误",
       2 * kDay},
      {"login", "success", "desktop", "Edge", "Windows", "127.0.0.1", "本地", nullptr, kDay},
      {"logout", "success", "desktop", "Edge", "Windows", "127.0.0.1", "本地", nullptr,
       kDay - 2 * kHour},
  }};
  for (const Entry& e : entries) {
    // A std::string must not be built from a null pointer, so the reason is set only when the
    // entry has one, as the failed login does. For the others the optional stays empty.
    std::optional<std::string> reason;
    if (e.fail_reason) reason = e.fail_reason;
    // The ten values bind in the order of the ten columns. Most of them are plain text, so a
    // swapped pair would go unnoticed by the compiler.
    auto logged = sql::exec(db,
                            "INSERT INTO login_logs (user_id, action, status, device, browser, os,"
                            " ip, location, fail_reason, created_at)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            user_id, e.action, e.status, e.device, e.browser, e.os, e.ip,
                            e.location, reason, now - e.age);
    if (!logged) return fail(logged.error());
  }
  return {};
}

}  // namespace

// The users must exist beforehand, since materials and notifications refer to `users(id)` and
// ticket answers look up the author's name there. The steps pass no ids to each other; they share
// only `users` and `now`.
Result<void> seed_workspace_demo(Connection& db, const WorkspaceDemoUsers& users,
                                 std::int64_t now) {
  if (auto ok = seed_materials(db, users.customer_id, now); !ok) return ok;
  if (auto ok = seed_tickets(db, users, now); !ok) return ok;
  if (auto ok = seed_notifications(db, users, now); !ok) return ok;
  return seed_sign_ins(db, users.customer_id, now);
}

}  // namespace lumora::platform

namespace lumora::platform::workspace {
Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  // All three ids are the same integer type and are matched by position, so this order must follow
  // the declaration of WorkspaceDemoUsers: agent, customer, direct customer.
  return seed_workspace_demo(db, {u.agent, u.customer, u.direct_customer}, u.now);
}
}  // namespace lumora::platform::workspace
