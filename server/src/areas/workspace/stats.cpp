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

// Computes three JSON answers for one user: lifetime token totals, token use by day, and the
// dashboard summary. Figures are read afresh on each call, and the first failed read ends the call
// with its error instead of a partial answer. token_daily and customer_summary share per_day,
// which sorts rows into local calendar days, while the weekly figures use rolling windows of 7
// times 24 hours. The summary also merges today's activities from several tables and adds figures
// supplied by the referral, leads and recruitment areas.
constexpr std::int64_t kDay = 86400;

// One integer of the user (a count or a sum), bound with the user's id and optionally a time.
template <class... Args>
Result<std::int64_t> number(Connection& db, std::string_view text, const Args&... args) {
  // There are two layers here: a failed query is passed on as an error, while a query that
  // succeeds without a value counts as 0.
  auto value = sql::value<std::int64_t>(db, text, args...);
  if (!value) return fail(value.error());
  return value->value_or(0);
}

// Percentage change of this week's count against the week before.
std::int64_t week_trend(std::int64_t this_week, std::int64_t last_week) {
  // Growth from zero has no percentage, so it is shown as 100, and no materials in either week as
  // 0.
  if (last_week == 0) return this_week > 0 ? 100 : 0;
  // Multiplying first keeps the fraction: 5 against 4 gives 100 / 4 = 25, where dividing first
  // would give 0. The division drops the remainder towards zero, so 2 against 3 gives -33.
  return (this_week - last_week) * 100 / last_week;
}

// `at` stays a raw timestamp because rows from different sources are merged by it; it becomes a
// clock time only when the list is written out.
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

// A new source needs exactly two bound values, the user and then the start of the day, and must
// return whatever its function reads by name. The functions capture nothing, which lets them be
// stored as plain function pointers.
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
     // Today's answers to the user's few tickets, newest first once read (below).
     " AND (r.user_id IS NULL OR r.user_id <> ?1)",
     [](sql::Row& r) {
       // Comparing a null author with `<>` yields null and would drop the row, hence the separate
       // IS NULL test in the query. The user's own answers are left out, and so are internal
       // notes. This query has no LIMIT, so today_activities does the cutting.
       return Activity{r.int64("created_at"), "ticket",
                       "工单" + quoted(r.text("title")) + "收到新回复"};
     }},
    {"SELECT created_at, action, status, browser, os FROM login_logs"
     " WHERE user_id = ? AND created_at >= ? ORDER BY created_at DESC LIMIT 20",
     [](sql::Row& r) {
       // Any action other than "login" is worded as a sign-out, and any status other than
       // "success" as a failure. A successful logout from Edge on Windows reads 退出登录成功（Edge /
       // Windows）.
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
    // Each source gives its newest 20; a source read without an order is put in order here.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const Activity& a, const Activity& b) { return a.at > b.at; });
    // Cutting each source to 20 loses nothing: a row with 20 newer ones in its own source cannot
    // be among the newest 20 overall. The sort has to come first, or the wrong rows would be cut.
    if (rows->size() > 20) rows->resize(20);
    all.insert(all.end(), rows->begin(), rows->end());
  }
  // The sort is stable, so activities of the same second keep the order of kActivitySources, with
  // a new material ahead of an AI call.
  std::stable_sort(all.begin(), all.end(),
                   [](const Activity& a, const Activity& b) { return a.at > b.at; });
  json list = json::array();
  for (std::size_t i = 0; i < all.size() && i < 20; ++i) {
    // Hours and minutes are enough because customer_summary passes the start of the local day as
    // `since`.
    list.push_back({{"type", all[i].type},
                    {"content", all[i].content},
                    {"time", local_time(all[i].at, "%H:%M")}});
  }
  return list;
}

// Calls and tokens of one name (a provider, a model or a feature).
struct Tally {
  std::int64_t tokens = 0;
  std::int64_t calls = 0;
};

// Largest token count first, then by name, as the statistics page lists them.
json tally_list(const std::map<std::string, Tally>& tallies, const char* key) {
  // The map hands over its names in ascending order, and the stable sort keeps that order among
  // equal token counts. With a = 50, b = 90 and c = 50 the result is b, a, c.
  std::vector<std::pair<std::string, Tally>> rows(tallies.begin(), tallies.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.second.tokens > b.second.tokens; });
  // An explicit array makes a user without calls get `[]`; a default json value would be written
  // as null.
  json out = json::array();
  for (const auto& [name, t] : rows) {
    out.push_back({{key, name}, {"totalTokens", t.tokens}, {"callCount", t.calls}});
  }
  return out;
}

// Counts per local day of `days` days ending today, oldest first: each time read by `text`
// (bound with the user and the window's start and end) falls into the day it lies in.
Result<std::vector<std::vector<std::int64_t>>> per_day(Connection& db, std::string_view text,
                                                       std::size_t columns, std::int64_t user_id,
                                                       int days, std::int64_t now) {
  std::vector<std::int64_t> starts;
  // Collects one midnight more than there are days, because back = -1 is the start of tomorrow and
  // closes the window. Three days give four boundaries. Each midnight is asked for separately,
  // since a local day can last 23 or 25 hours when the clocks change.
  for (int back = days - 1; back >= -1; --back) starts.push_back(local_midnight(now, back));
  // Every day starts with zeros, so days without rows still appear in the result.
  std::vector<std::vector<std::int64_t>> out(static_cast<std::size_t>(days),
                                             std::vector<std::int64_t>(columns, 0));
  auto stmt = sql::prepare(db, text, user_id, starts.front(), starts.back());
  if (!stmt) return fail(stmt.error());
  auto walked = for_each_row(*stmt, [&] {
    std::int64_t at = stmt->int64(0);
    // Finds the first midnight later than `at`; the slot before it is the day. With midnights M0
    // to M3, a time exactly at M1 gives M2 and so lands in slot 1, the day that begins then.
    auto after = std::upper_bound(starts.begin(), starts.end(), at);
    // A time before the window would give index -1, and one after it an index past the last day.
    // The queries used here already limit the range, but the indexing must not depend on that.
    if (after == starts.begin() || after == starts.end()) return;
    auto& day = out[static_cast<std::size_t>(after - 1 - starts.begin())];
    // Slot 0 counts rows, and each further slot sums the query column of the same number. The
    // query must therefore select the time first and at least `columns` columns in total.
    day[0] += 1;
    for (std::size_t i = 1; i < columns; ++i) day[i] += stmt->int64(static_cast<int>(i));
  });
  if (!walked) return fail(walked.error());
  return out;
}

}  // namespace

Result<json> token_stats(Connection& db, std::int64_t user_id) {
  // One pass over the user's index entries; the lists are tallied here.
  std::int64_t total = 0, prompt = 0, completion = 0, calls = 0, successes = 0;
  std::map<std::string, Tally> providers, models, features;
  auto stmt = sql::prepare(db,
                           "SELECT total_tokens, prompt_tokens, completion_tokens, success,"
                           " provider_name, model, feature FROM token_usage WHERE user_id = ?",
                           user_id);
  if (!stmt) return fail(stmt.error());
  auto walked = for_each_row(*stmt, [&] {
    std::int64_t tokens = stmt->int64(0);
    total += tokens;
    prompt += stmt->int64(1);
    completion += stmt->int64(2);
    ++calls;
    // Counts the same rows as the `success = 1` condition in customer_summary, so both pages agree
    // on the number of successful calls.
    if (stmt->int64(3) == 1) ++successes;
    // The column numbers follow the SELECT list, so reordering it means changing them too. The
    // pairs hold pointers, so the copies made by the loop still update the real maps. Each row
    // goes into all three maps: two calls of 100 and 50 tokens from one provider on two models
    // give one provider row of 150 and two model rows.
    for (auto [tallies, column] : {std::pair{&providers, 4}, {&models, 5}, {&features, 6}}) {
      // A name seen for the first time gets a new Tally, which starts at zero.
      Tally& t = (*tallies)[stmt->text(column)];
      t.tokens += tokens;
      ++t.calls;
    }
  });
  if (!walked) return fail(walked.error());
  return json{{"total",
               {{"totalTokens", total},
                {"promptTokens", prompt},
                {"completionTokens", completion},
                {"callCount", calls},
                {"successCount", successes}}},
              {"byProvider", tally_list(providers, "providerName")},
              {"byModel", tally_list(models, "model")},
              {"byFeature", tally_list(features, "feature")}};
}

Result<json> token_daily(Connection& db, std::int64_t user_id, std::int64_t days,
                         std::int64_t now) {
  // Two columns give calls in slot 0 and tokens in slot 1. `days` is narrowed to int here, which
  // is harmless for the route's range of 1 to 366.
  auto counts = per_day(db,
                        "SELECT created_at, total_tokens FROM token_usage WHERE user_id = ?1"
                        " AND created_at >= ?2 AND created_at < ?3",
                        2, user_id, static_cast<int>(days), now);
  if (!counts) return fail(counts.error());
  json list = json::array();
  for (std::int64_t back = days - 1; back >= 0; --back) {
    // `back` runs down while the slots run up: for 30 days, back = 29 reads slot 0, the oldest
    // day, and back = 0 reads slot 29, today.
    const auto& day = (*counts)[static_cast<std::size_t>(days - 1 - back)];
    list.push_back(
        {{"date", local_date(now, static_cast<int>(back))}, {"tokens", day[1]}, {"calls", day[0]}});
  }
  return list;
}

Result<json> customer_summary(Connection& db, std::int64_t me, std::int64_t now) {
  // These limits move with the current second, unlike the trend below, which follows local
  // calendar days. The two can therefore count a material from seven days ago differently.
  std::int64_t week = now - 7 * kDay;
  std::int64_t two_weeks = now - 14 * kDay;

  auto materials = number(db, "SELECT COUNT(*) FROM materials WHERE user_id = ?", me);
  auto materials_week =
      number(db, "SELECT COUNT(*) FROM materials WHERE user_id = ? AND created_at >= ?", me, week);
  // 604800 is 7 * 86400, so this window ends exactly where the current week begins. A material
  // made at that very second counts only in the current week.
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
  // SUM over no rows is null, which COALESCE turns into 0. Tokens of failed calls are included,
  // while `creations` counts successful calls only.
  auto week_tokens = number(db,
                            "SELECT COALESCE(SUM(total_tokens), 0) FROM token_usage"
                            " WHERE user_id = ? AND created_at >= ?",
                            me, week);
  // All six results must pass this check, because the code below reads their values without
  // testing again.
  for (auto* r :
       {&materials, &materials_week, &materials_before, &pending, &creations, &week_tokens}) {
    if (!*r) return fail(r->error());
  }

  // New materials per local day, oldest first, 30 days; the page shows 7 or 30 of them.
  constexpr int kTrendDays = 30;
  auto counts = per_day(db,
                        "SELECT created_at FROM materials WHERE user_id = ?1 AND created_at >= ?2"
                        " AND created_at < ?3",
                        1, me, kTrendDays, now);
  if (!counts) return fail(counts.error());
  json trend = json::array();
  for (int back = kTrendDays - 1; back >= 0; --back) {
    trend.push_back({{"date", local_date(now, back)},
                     {"materials", (*counts)[static_cast<std::size_t>(kTrendDays - 1 - back)][0]}});
  }

  // The activities start at today's local midnight, not 24 hours ago, so the list is empty just
  // after midnight.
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
