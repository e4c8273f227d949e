#include "areas/agent/stats.hpp"

#include <climits>

#include "areas/ledger/store.hpp"
#include "core/dates.hpp"

namespace lumora::platform::agent {
namespace {

// The owner's customers; parameter 1 is the owning agent (NULL: every customer).
#define LUMORA_OWNED_USERS \
  "(SELECT id FROM users WHERE role = 'customer' AND (?1 IS NULL OR agent_id = ?1))"

template <class... Args>
Result<std::int64_t> count_of(Connection& db, const std::string& text, const Args&... args) {
  auto n = sql::value<std::int64_t>(db, text, args...);
  if (!n) return fail(n.error());
  return n->value_or(0);
}

json metric(const char* label, std::int64_t value, const char* unit) {
  return {{"label", label}, {"value", value}, {"unit", unit}};
}

}  // namespace

std::optional<std::int64_t> period_start(const std::string& period, std::int64_t now) {
  if (period == "all") return 0;
  if (period == "today") return local_midnight(now, 0);
  if (period == "month") return local_month_start(now, 0);
  if (period == "week") return local_week_start(now);
  return std::nullopt;
}

Result<json> agent_statistics(Connection& db, Owner owner, std::int64_t since, std::int64_t now) {
  struct Figure {
    const char* key;
    const char* sql;
    bool since;  // takes the period start as parameter 2
  };
  static constexpr Figure kFigures[] = {
      {"totalCustomers", "SELECT COUNT(*) FROM users WHERE id IN " LUMORA_OWNED_USERS, false},
      {"activeCustomers",
       "SELECT COUNT(*) FROM users WHERE status = 'active' AND id IN " LUMORA_OWNED_USERS, false},
      {"disabledCustomers",
       "SELECT COUNT(*) FROM users WHERE status <> 'active' AND id IN " LUMORA_OWNED_USERS, false},
      {"pendingTickets",
       "SELECT COUNT(*) FROM tickets WHERE status IN ('pending', 'processing')"
       " AND user_id IN " LUMORA_OWNED_USERS,
       false},
      {"totalMaterials", "SELECT COUNT(*) FROM materials WHERE user_id IN " LUMORA_OWNED_USERS,
       false},
      {"periodNewCustomers",
       "SELECT COUNT(*) FROM users WHERE created_at >= ?2 AND id IN " LUMORA_OWNED_USERS, true},
      {"periodNewTickets",
       "SELECT COUNT(*) FROM tickets WHERE created_at >= ?2 AND user_id IN " LUMORA_OWNED_USERS,
       true},
  };
  json data = json::object();
  for (const Figure& f : kFigures) {
    auto n = f.since ? count_of(db, f.sql, owner, since) : count_of(db, f.sql, owner);
    if (!n) return fail(n.error());
    data[f.key] = *n;
  }
  auto month = count_of(
      db, "SELECT COUNT(*) FROM users WHERE created_at >= ?2 AND id IN " LUMORA_OWNED_USERS, owner,
      local_month_start(now, 0));
  if (!month) return fail(month.error());
  data["newCustomersThisMonth"] = *month;
  // No area records publications yet.
  data["totalPublished"] = 0;
  return data;
}

Result<json> business_lines(Connection& db, Owner owner, std::int64_t visitors_since) {
  struct Figure {
    const char* sql;
    std::int64_t value = 0;
  };
  // Each figure is what the customers' own boards show, summed over the owner's customers:
  // visitors are told apart per customer, as each customer's share board does.
  Figure figures[] = {
      {"SELECT COUNT(*) FROM token_usage WHERE success = 1 AND user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM materials WHERE user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM digital_humans WHERE user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM recruit_jobs WHERE status = 'recruiting' AND user_id "
       "IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM recruit_candidates WHERE user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM recruit_candidates WHERE contacted_at IS NOT NULL"
       " AND user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM leads WHERE user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM acquisition_tasks WHERE user_id IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM social_accounts WHERE status = 'active' AND user_id "
       "IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM share_codes WHERE deleted_at IS NULL AND user_id "
       "IN " LUMORA_OWNED_USERS},
      {"SELECT COUNT(*) FROM (SELECT DISTINCT s.user_id, s.visitor_id FROM share_scans s"
       " JOIN share_codes c ON c.id = s.code_id WHERE s.scanned_at >= ?2"
       " AND s.user_id IN " LUMORA_OWNED_USERS ")"},
      {"SELECT COUNT(*) FROM users WHERE referrer_id IN " LUMORA_OWNED_USERS},
  };
  for (Figure& f : figures) {
    auto n = count_of(db, f.sql, owner, visitors_since);
    if (!n) return fail(n.error());
    f.value = *n;
  }
  auto at = [&](int i) { return figures[i].value; };
  json lines = json::array({
      {{"icon", "sparkles"},
       {"name", "AI创作"},
       {"metrics", json::array({metric("AI 调用", at(0), "次"), metric("素材", at(1), "条"),
                                metric("数字人", at(2), "个")})}},
      {{"icon", "briefcase"},
       {"name", "智能招聘"},
       {"metrics", json::array({metric("在招职位", at(3), "个"), metric("候选人", at(4), "人"),
                                metric("已沟通", at(5), "人")})}},
      {{"icon", "thunderbolt"},
       {"name", "智能获客"},
       {"metrics", json::array({metric("潜在客户", at(6), "个"), metric("获客任务", at(7), "个"),
                                metric("授权账号", at(8), "个")})}},
      {{"icon", "share"},
       {"name", "推荐分享"},
       {"metrics", json::array({metric("分享码", at(9), "个"), metric("访客", at(10), "人"),
                                metric("推荐用户", at(11), "人")})}},
  });
  return json{{"lines", std::move(lines)}};
}

Result<json> usage_summary(Connection& db, Owner owner, std::int64_t now) {
  struct Figure {
    const char* key;
    const char* sql;
  };
  // Calls and tokens: every AI call the server made for the customers (failed tries included,
  // as they count against the providers too). Text and image: successful chat and picture
  // calls. Video: finished video clones and stored video materials. Voice: finished voice
  // clones and stored audio materials.
  static constexpr Figure kFigures[] = {
      {"totalCalls", "SELECT COUNT(*) FROM token_usage WHERE user_id IN " LUMORA_OWNED_USERS},
      {"totalTokens",
       "SELECT COALESCE(SUM(total_tokens), 0) FROM token_usage WHERE user_id "
       "IN " LUMORA_OWNED_USERS},
      {"textGenCount",
       "SELECT COUNT(*) FROM token_usage WHERE success = 1 AND feature = 'chat'"
       " AND user_id IN " LUMORA_OWNED_USERS},
      {"imageGenCount",
       "SELECT COUNT(*) FROM token_usage WHERE success = 1 AND feature = 'image'"
       " AND user_id IN " LUMORA_OWNED_USERS},
      {"videoGenCount",
       "SELECT (SELECT COUNT(*) FROM video_clones WHERE status = 'ready'"
       " AND user_id IN " LUMORA_OWNED_USERS ") + (SELECT COUNT(*) FROM materials"
       " WHERE file_type = 'video' AND user_id IN " LUMORA_OWNED_USERS ")"},
      {"voiceGenCount",
       "SELECT (SELECT COUNT(*) FROM voice_clones WHERE status = 'ready'"
       " AND user_id IN " LUMORA_OWNED_USERS ") + (SELECT COUNT(*) FROM materials"
       " WHERE file_type = 'audio' AND user_id IN " LUMORA_OWNED_USERS ")"},
  };
  json data = json::object();
  for (const Figure& f : kFigures) {
    auto n = count_of(db, f.sql, owner);
    if (!n) return fail(n.error());
    data[f.key] = *n;
  }

  // Thirty local days, oldest first, every day present.
  std::int64_t from = local_midnight(now, 29);
  struct Call {
    std::int64_t at, tokens;
  };
  auto calls = sql::all(
      db,
      "SELECT created_at, total_tokens FROM token_usage WHERE created_at >= ?2"
      " AND user_id IN " LUMORA_OWNED_USERS,
      [](sql::Row& r) {
        return Call{r.int64("created_at"), r.int64("total_tokens")};
      },
      owner, from);
  if (!calls) return fail(calls.error());
  json trend = json::array();
  for (int back = 29; back >= 0; --back) {
    std::int64_t start = local_midnight(now, back);
    std::int64_t end = back == 0 ? INT64_MAX : local_midnight(now, back - 1);
    std::int64_t tokens = 0, n = 0;
    for (const Call& c : *calls) {
      if (c.at >= start && c.at < end) {
        tokens += c.tokens;
        ++n;
      }
    }
    trend.push_back({{"date", local_date(now, back)}, {"tokens", tokens}, {"calls", n}});
  }
  data["monthlyTrend"] = std::move(trend);

  auto top = sql::json_rows(
      db,
      "SELECT u.id, u.name, u.phone, COALESCE(SUM(t.total_tokens), 0) AS tokens,"
      " COUNT(*) AS calls FROM token_usage t JOIN users u ON u.id = t.user_id"
      " WHERE t.user_id IN " LUMORA_OWNED_USERS
      " GROUP BY u.id, u.name, u.phone ORDER BY tokens DESC, calls DESC, u.id LIMIT 5",
      [](sql::Row& r) -> json {
        std::string name = r.text("name");
        return {{"id", r.int64("id")},
                {"name", name.empty() ? r.text("phone") : name},
                {"phone", r.text("phone")},
                {"tokens", r.int64("tokens")},
                {"calls", r.int64("calls")}};
      },
      owner);
  if (!top) return fail(top.error());
  data["topCustomers"] = std::move(*top);
  return data;
}

}  // namespace lumora::platform::agent
