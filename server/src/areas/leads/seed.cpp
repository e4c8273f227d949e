// Demo deliveries, a comment task with its records, leads and a running acquisition task.
#include "areas/leads/seed.hpp"

#include "areas/leads/acquisition.hpp"
#include "areas/social/store.hpp"
#include "core/query.hpp"

namespace lumora::platform::leads {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

Result<std::optional<social::Account>> first_account(Connection& db, std::int64_t user,
                                                     const char* platform) {
  auto list = social::list_accounts(db, user, std::string(platform));
  if (!list) return fail(list.error());
  if (list->empty()) return std::optional<social::Account>();
  return std::optional<social::Account>(list->front());
}

}  // namespace

Result<void> seed_demo(Connection& db, const DemoUsers& u) {
  const std::int64_t now = u.now;
  auto douyin = first_account(db, u.customer, "douyin");
  auto xhs = first_account(db, u.customer, "xiaohongshu");
  if (!douyin) return fail(douyin.error());
  if (!xhs) return fail(xhs.error());
  if (!*douyin || !*xhs) return fail("demo platform accounts missing");

  auto task =
      sql::insert(db,
                  "INSERT INTO comment_tasks (user_id, name, platform, target_urls,"
                  " interval_minutes, daily_limit, active, last_run_at, created_at,"
                  " updated_at) VALUES (?, 'AI 行业内容跟评', 'douyin', ?, 60, 20, 1, ?, ?, ?)",
                  u.customer,
                  json::array({"https://www.douyin.com/video/7301000000000000001",
                               "https://www.douyin.com/video/7301000000000000002"})
                      .dump(),
                  now - 2 * kDay, now - 6 * kDay, now - 2 * kDay);
  if (!task) return fail(task.error());

  // Failures lie more than a day back, so the demo accounts start below their breaker.
  struct Delivery {
    const social::Account* account;
    const char* target;
    const char* content;
    const char* status;
    const char* message;
    std::int64_t at;
    bool by_task;
  };
  const social::Account& d = **douyin;
  const social::Account& x = **xhs;
  const Delivery deliveries[] = {
      {&d, "https://www.douyin.com/video/7301000000000000001",
       "干货满满，关于AI 工具的思路讲得很清楚，期待更新！", "success", "评论已发布", now - 2 * kDay,
       true},
      {&d, "https://www.douyin.com/video/7301000000000000002",
       "很有启发，AI 工具这部分正是我最近在琢磨的，已转给同事。", "failed", "平台拒绝了该评论",
       now - 2 * kDay, true},
      {&x, "https://www.xiaohongshu.com/explore/64f000000000000000000001",
       "收藏了，把职场干货讲得通俗易懂，受益匪浅。", "success", "评论已发布", now - 5 * kHour,
       false},
      {&x, "https://www.xiaohongshu.com/explore/64f000000000000000000002",
       "学到了，对效率工具的分析很实在，点赞关注了。", "pending", "", now - 3 * kDay, false},
      {&d, "https://www.douyin.com/video/7301000000000000003",
       "支持一下，短视频运营的案例很有参考价值，继续加油！", "deleted", "评论已被平台删除",
       now - 3 * kDay, false},
      {&d, "https://www.douyin.com/video/7301000000000000004",
       "认真看完了，直播带货这个角度很新颖，求出续集～", "limited",
       "评论已提交，但被平台限流不展示", now - 4 * kDay, false},
      {&x, "https://www.xiaohongshu.com/explore/64f000000000000000000003",
       "这期质量很高，关于护肤的思路讲得很清楚，期待更新！", "folded", "评论已发布", now - 4 * kDay,
       false},
  };
  for (const auto& item : deliveries) {
    auto id =
        sql::insert(db,
                    "INSERT INTO comment_deliveries (user_id, account_id, task_id, platform,"
                    " connector, account_name, target_url, content, status, message,"
                    " created_at, updated_at) VALUES (?, ?, ?, ?, 'demo', ?, ?, ?, ?, ?, ?, ?)",
                    u.customer, item.account->id,
                    item.by_task ? std::optional<std::int64_t>(*task) : std::nullopt,
                    item.account->platform, item.account->account_name, item.target, item.content,
                    item.status, item.message, item.at, item.at);
    if (!id) return fail(id.error());
    if (item.by_task) {
      bool sent = std::string_view(item.status) == "success";
      auto run = sql::insert(db,
                             "INSERT INTO comment_task_runs (task_id, target_url, status, posted,"
                             " message, delivery_id, created_at) VALUES (?, ?, ?, 1, ?, ?, ?)",
                             *task, item.target, sent ? "sent" : "failed",
                             sent ? "发送成功" : "发送失败：平台拒绝了该评论（平台拒绝发布）", *id,
                             item.at);
      if (!run) return fail(run.error());
    }
    if (std::string_view(item.status) == "success" || std::string_view(item.status) == "folded") {
      auto shown = sql::insert(db,
                               "INSERT INTO sandbox_feed (platform, account_name, target_url,"
                               " content, created_at) VALUES (?, ?, ?, ?, ?)",
                               item.account->platform, item.account->account_name, item.target,
                               item.content, item.at);
      if (!shown) return fail(shown.error());
    }
  }

  struct Task {
    const char* title;
    const char* channel;
    std::int64_t target;
    const char* status;
    std::int64_t created;
  };
  const Task tasks[] = {{"抖音美妆类KOL获客", "douyin", 50, "running", now - 12 * kDay},
                        {"小红书探店引流", "xiaohongshu", 4, "completed", now - 20 * kDay},
                        {"微信社群裂变", "wechat", 30, "paused", now - 9 * kDay}};
  std::vector<std::int64_t> task_ids;
  for (const auto& t : tasks) {
    auto id = sql::insert(db,
                          "INSERT INTO acquisition_tasks (user_id, title, channel, target_count,"
                          " status, collected_until, created_at, updated_at)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          u.customer, t.title, t.channel, t.target, t.status, now, t.created, now);
    if (!id) return fail(id.error());
    task_ids.push_back(*id);
  }

  struct Lead {
    const char* name;
    const char* phone;
    const char* email;
    const char* notes;
    const char* status;
    int task;  // index into `tasks`, -1 for none
    std::int64_t age;
  };
  const Lead leads[] = {
      {"王小雨", "13812345601", "", "想了解产品价格和套餐", "new", 0, 2 * kHour},
      {"李子涵", "13912345602", "zihan@example.com", "咨询代理合作方式", "new", 0, 1 * kDay},
      {"张浩然", "13712345603", "", "关注了账号并点赞多条内容", "contacted", 0, 2 * kDay},
      {"刘思琪", "13612345604", "siqi@example.com", "询问能否上门演示", "qualified", 0, 3 * kDay},
      {"陈梓萱", "15012345605", "", "想要一份详细资料", "converted", 1, 6 * kDay},
      {"杨俊杰", "15112345606", "", "私信咨询售后服务", "invalid", 1, 8 * kDay},
      {"赵雅婷", "15212345607", "yating@example.com", "咨询代理合作方式", "converted", 1,
       15 * kDay},
      {"黄明轩", "15312345608", "", "想了解产品价格和套餐", "contacted", 2, 5 * kDay},
      {"周欣怡", "18812345609", "", "关注了账号并点赞多条内容", "new", 2, 20 * kDay},
      {"吴志强", "18912345610", "zhiqiang@example.com", "询问能否上门演示", "qualified", 1,
       40 * kDay},
  };
  std::vector<std::int64_t> counts(task_ids.size(), 0);
  std::int64_t first_lead = 0;
  for (const auto& l : leads) {
    NewLead lead;
    lead.user_id = u.customer;
    if (l.task >= 0) {
      lead.task_id = task_ids[static_cast<std::size_t>(l.task)];
      lead.channel = tasks[l.task].channel;
      ++counts[static_cast<std::size_t>(l.task)];
    } else {
      lead.channel = "other";
    }
    lead.name = l.name;
    lead.phone = l.phone;
    lead.email = l.email;
    lead.notes = l.notes;
    lead.status = l.status;
    lead.source = lead.channel == "wechat"        ? "微信私信"
                  : lead.channel == "xiaohongshu" ? "小红书评论区"
                                                  : "抖音评论区";
    auto id = insert_lead(db, lead, rule_score(lead), now - l.age);
    if (!id) return fail(id.error());
    if (!first_lead) first_lead = *id;
  }
  for (std::size_t i = 0; i < task_ids.size(); ++i) {
    auto done = sql::exec(db, "UPDATE acquisition_tasks SET actual_count = ? WHERE id = ?",
                          counts[i], task_ids[i]);
    if (!done) return fail(done.error());
  }
  auto followup = sql::insert(db,
                              "INSERT INTO lead_followups (lead_id, content, next_date, created_at)"
                              " VALUES (?, '电话沟通，客户希望下周看演示', '2026-12-22', ?)",
                              first_lead + 3, now - 2 * kDay);
  if (!followup) return fail(followup.error());
  return {};
}

}  // namespace lumora::platform::leads
