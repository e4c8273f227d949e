// The workspace dashboard's figures: counters, token use and the trend by local day.
#include "areas/workspace/stats.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "areas/leads/acquisition.hpp"
#include "areas/recruitment/candidates.hpp"
#include "areas/referral/store.hpp"
#include "core/dates.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::workspace {
namespace {

constexpr std::int64_t kDay = 86400;

// One integer of the user (a count or a sum), bound with the user's id and optionally a time.
template <class... Args>
Result<std::int64_t> number(Connection& db, std::string_view text, const Args&... args) {
  auto value = sql::value<std::int64_t>(db, text, args...);
  if (!value) return fail(value.error());
  return value->value_or(0);
}

// Per local day ("YYYY-MM-DD" in column `day`) since `since`: the row's values by `map`.
template <class T, class Map>
Result<std::map<std::string, T>> by_day(Connection& db, std::string_view text, Map&& map,
                                        std::int64_t user_id, std::int64_t since) {
  auto rows = sql::all(
      db, text, [&](sql::Row& r) { return std::pair<std::string, T>(r.text("day"), map(r)); },
      user_id, since);
  if (!rows) return fail(rows.error());
  return std::map<std::string, T>(rows->begin(), rows->end());
}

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

std::string quoted(const std::string& title) { return "「" + title + "」"; }

// Each source of today's activities: its query (bound with user and start of day) and its text.
struct ActivitySource {
  const char* sql;
  Activity (*make)(sql::Row&);
};

constexpr ActivitySource kActivitySources[] = {
    {"SELECT created_at, title FROM materials WHERE user_id = ? AND created_at >= ?"
     " ORDER BY created_at DESC LIMIT 20",
     [](sql::Row& r) {
       return Activity{r.int64("created_at"), "material", "新增素材" + quoted(r.text("title"))};
     }},
    {"SELECT created_at, provider_name, model, total_tokens, success FROM token_usage"
     " WHERE user_id = ? AND created_at >= ? ORDER BY created_at DESC LIMIT 20",
     [](sql::Row& r) {
       std::string text = r.flag("success") ? "AI创作完成（" : "AI创作失败（";
       text += r.text("provider_name") + " · " + r.text("model") + "），消耗 " +
               std::to_string(r.int64("total_tokens")) + " tokens";
       return Activity{r.int64("created_at"), "ai", text};
     }},
    {"SELECT created_at, title FROM tickets WHERE user_id = ? AND created_at >= ?"
     " ORDER BY created_at DESC LIMIT 20",
     [](sql::Row& r) {
       return Activity{r.int64("created_at"), "ticket", "提交工单" + quoted(r.text("title"))};
     }},
    {"SELECT r.created_at AS created_at, t.title AS title FROM ticket_responses r"
     " JOIN tickets t ON t.id = r.ticket_id"
     " WHERE t.user_id = ?1 AND r.created_at >= ?2 AND r.is_internal = 0"
     " AND (r.user_id IS NULL OR r.user_id <> ?1) ORDER BY r.created_at DESC LIMIT 20",
     [](sql::Row& r) {
       return Activity{r.int64("created_at"), "ticket",
                       "工单" + quoted(r.text("title")) + "收到新回复"};
     }},
    {"SELECT created_at, action, status, browser, os FROM login_logs"
     " WHERE user_id = ? AND created_at >= ? ORDER BY created_at DESC LIMIT 20",
     [](sql::Row& r) {
       std::string what = r.text("action") == "login" ? "登录" : "退出登录";
       what += r.text("status") == "success" ? "成功" : "失败";
       return Activity{r.int64("created_at"), "login",
                       what + "（" + r.text("browser") + " / " + r.text("os") + "）"};
     }},
};

Result<json> today_activities(Connection& db, std::int64_t user_id, std::int64_t since) {
  std::vector<Activity> all;
  for (const ActivitySource& source : kActivitySources) {
    auto rows = sql::all(db, source.sql, source.make, user_id, since);
    if (!rows) return fail(rows.error());
    all.insert(all.end(), rows->begin(), rows->end());
  }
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

Result<json> grouped_tokens(Connection& db, std::int64_t user_id, const char* column,
                            const char* key) {
  return sql::json_rows(
      db,
      std::string("SELECT ") + column +
          " AS name, COALESCE(SUM(total_tokens), 0) AS tokens, COUNT(*) AS calls"
          " FROM token_usage WHERE user_id = ? GROUP BY 1 ORDER BY 2 DESC, 1",
      [key](sql::Row& r) -> json {
        return {{key, r.text("name")},
                {"totalTokens", r.int64("tokens")},
                {"callCount", r.int64("calls")}};
      },
      user_id);
}

}  // namespace

Result<json> token_stats(Connection& db, std::int64_t user_id) {
  auto total = sql::one(
      db,
      "SELECT COALESCE(SUM(total_tokens), 0) AS total, COALESCE(SUM(prompt_tokens), 0) AS prompt,"
      " COALESCE(SUM(completion_tokens), 0) AS completion, COUNT(*) AS calls,"
      " COALESCE(SUM(success = 1), 0) AS successes FROM token_usage WHERE user_id = ?",
      [](sql::Row& r) -> json {
        return {{"totalTokens", r.int64("total")},
                {"promptTokens", r.int64("prompt")},
                {"completionTokens", r.int64("completion")},
                {"callCount", r.int64("calls")},
                {"successCount", r.int64("successes")}};
      },
      user_id);
  if (!total) return fail(total.error());
  json out = {{"total", total->value_or(json::object())}};
  for (auto [column, key, member] :
       {std::tuple{"provider_name", "providerName", "byProvider"},
        std::tuple{"model", "model", "byModel"}, std::tuple{"feature", "feature", "byFeature"}}) {
    auto list = grouped_tokens(db, user_id, column, key);
    if (!list) return fail(list.error());
    out[member] = std::move(*list);
  }
  return out;
}

Result<json> token_daily(Connection& db, std::int64_t user_id, std::int64_t days,
                         std::int64_t now) {
  using Figures = std::pair<std::int64_t, std::int64_t>;
  auto per_day = by_day<Figures>(
      db,
      "SELECT date(created_at, 'unixepoch', 'localtime') AS day, SUM(total_tokens) AS tokens,"
      " COUNT(*) AS calls FROM token_usage WHERE user_id = ? AND created_at >= ? GROUP BY 1",
      [](sql::Row& r) {
        return Figures{r.int64("tokens"), r.int64("calls")};
      },
      user_id, local_midnight(now, static_cast<int>(days - 1)));
  if (!per_day) return fail(per_day.error());
  json list = json::array();
  for (std::int64_t back = days - 1; back >= 0; --back) {
    std::string date = local_date(now, static_cast<int>(back));
    auto found = per_day->find(date);
    Figures figures = found == per_day->end() ? Figures{0, 0} : found->second;
    list.push_back({{"date", date}, {"tokens", figures.first}, {"calls", figures.second}});
  }
  return list;
}

Result<json> customer_summary(Connection& db, std::int64_t me, std::int64_t now) {
  std::int64_t week = now - 7 * kDay;
  std::int64_t two_weeks = now - 14 * kDay;

  auto materials = number(db, "SELECT COUNT(*) FROM materials WHERE user_id = ?", me);
  auto materials_week =
      number(db, "SELECT COUNT(*) FROM materials WHERE user_id = ? AND created_at >= ?", me, week);
  auto materials_before =
      number(db,
             "SELECT COUNT(*) FROM materials WHERE user_id = ?1 AND created_at >= ?2"
             " AND created_at < ?2 + 604800",
             me, two_weeks);
  auto pending = number(db,
                        "SELECT COUNT(*) FROM tickets WHERE user_id = ?"
                        " AND status IN ('pending', 'processing')",
                        me);
  auto creations =
      number(db, "SELECT COUNT(*) FROM token_usage WHERE user_id = ? AND success = 1", me);
  auto week_tokens = number(db,
                            "SELECT COALESCE(SUM(total_tokens), 0) FROM token_usage"
                            " WHERE user_id = ? AND created_at >= ?",
                            me, week);
  for (auto* r :
       {&materials, &materials_week, &materials_before, &pending, &creations, &week_tokens}) {
    if (!*r) return fail(r->error());
  }

  // New materials per local day, oldest first, 30 days; the page shows 7 or 30 of them.
  constexpr int kTrendDays = 30;
  auto per_day = by_day<std::int64_t>(
      db,
      "SELECT date(created_at, 'unixepoch', 'localtime') AS day, COUNT(*) AS n FROM materials"
      " WHERE user_id = ? AND created_at >= ? GROUP BY 1",
      [](sql::Row& r) { return r.int64("n"); }, me, local_midnight(now, kTrendDays - 1));
  if (!per_day) return fail(per_day.error());
  json trend = json::array();
  for (int back = kTrendDays - 1; back >= 0; --back) {
    std::string date = local_date(now, back);
    auto found = per_day->find(date);
    trend.push_back({{"date", date}, {"materials", found == per_day->end() ? 0 : found->second}});
  }

  auto activities = today_activities(db, me, local_midnight(now, 0));
  if (!activities) return fail(activities.error());
  auto shares = referral::share_summary(db, me);
  if (!shares) return fail(shares.error());

  auto lead_figures = leads::workbench_figures(db, me, now);
  if (!lead_figures) return fail(lead_figures.error());
  auto candidate_figures = recruitment::candidate_figures(db, me, now);
  if (!candidate_figures) return fail(candidate_figures.error());

  // Recruitment reports zero until its area keeps records here.
  json kpi = {
      {"materials",
       {{"total", *materials},
        {"weekNew", *materials_week},
        {"trend", week_trend(*materials_week, *materials_before)}}},
      {"pendingTickets", *pending},
      {"aiUsage", {{"total", *creations}, {"weekTokens", *week_tokens}}},
      {"leads", std::move(*lead_figures)},
      {"shares",
       {{"total", shares->codes}, {"scans", shares->scans}, {"conversions", shares->conversions}}},
      {"candidates", std::move(*candidate_figures)},
  };
  return json{{"kpi", std::move(kpi)},
              {"trend", std::move(trend)},
              {"recentActivities", std::move(*activities)},
              {"generatedAt", iso_time(now)}};
}

}  // namespace lumora::platform::workspace
