// Automatic comment tasks: their rows and the rounds that run them through the engine.
#include "areas/leads/comment_tasks.hpp"

#include "areas/leads/comment_engine.hpp"
#include "areas/social/platforms.hpp"
#include "core/dates.hpp"
#include "core/feature_gate.hpp"
#include "core/json_text.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::leads {
namespace {

constexpr const char* kTaskColumns =
    "id, user_id, name, platform, target_urls, interval_minutes, daily_limit, active,"
    " last_run_at, created_at";

CommentTask read_task(sql::Row& r) {
  CommentTask t;
  t.id = r.int64("id");
  t.user_id = r.int64("user_id");
  t.name = r.text("name");
  t.platform = r.text("platform");
  json urls = parse_json(r.text("target_urls"));
  if (urls.is_array()) {
    for (const auto& url : urls) {
      if (url.is_string()) t.target_urls.push_back(url.get<std::string>());
    }
  }
  t.interval_minutes = r.int64("interval_minutes");
  t.daily_limit = r.int64("daily_limit");
  t.active = r.flag("active");
  t.last_run_at = r.optional_int64("last_run_at");
  t.created_at = r.int64("created_at");
  return t;
}

void add_error(RoundResult& round, std::string text) {
  for (const auto& e : round.errors) {
    if (e == text) return;
  }
  round.errors.push_back(std::move(text));
}

}  // namespace

json task_json(const CommentTask& t) {
  return {{"id", t.id},
          {"name", t.name},
          {"platform", t.platform},
          {"platformName", social::platform_name(t.platform)},
          {"targetUrls", t.target_urls},
          {"intervalMinutes", t.interval_minutes},
          {"dailyLimit", t.daily_limit},
          {"active", t.active},
          {"lastRunAt", iso_time_or_null(t.last_run_at)},
          {"createdAt", iso_time(t.created_at)}};
}

Result<std::vector<CommentTask>> list_tasks(Connection& db, std::int64_t user_id) {
  return sql::all(db,
                  std::string("SELECT ") + kTaskColumns +
                      " FROM comment_tasks WHERE user_id = ? ORDER BY id DESC",
                  read_task, user_id);
}

Result<std::optional<CommentTask>> load_task(Connection& db, std::int64_t user_id,
                                             std::int64_t id) {
  return sql::one(
      db,
      std::string("SELECT ") + kTaskColumns + " FROM comment_tasks WHERE id = ? AND user_id = ?",
      read_task, id, user_id);
}

Result<std::int64_t> insert_task(Connection& db, const CommentTask& t, std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO comment_tasks (user_id, name, platform, target_urls,"
                     " interval_minutes, daily_limit, active, created_at, updated_at)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     t.user_id, t.name, t.platform, json(t.target_urls).dump(), t.interval_minutes,
                     t.daily_limit, t.active, now, now);
}

Result<bool> update_task(Connection& db, const CommentTask& t, std::int64_t now) {
  return sql::changed(db,
                      "UPDATE comment_tasks SET name = ?, platform = ?, target_urls = ?,"
                      " interval_minutes = ?, daily_limit = ?, active = ?, updated_at = ?"
                      " WHERE id = ? AND user_id = ?",
                      t.name, t.platform, json(t.target_urls).dump(), t.interval_minutes,
                      t.daily_limit, t.active, now, t.id, t.user_id);
}

Result<bool> delete_task(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::changed(db, "DELETE FROM comment_tasks WHERE id = ? AND user_id = ?", id, user_id);
}

Result<json> task_runs(Connection& db, std::int64_t task_id) {
  return sql::json_rows(
      db,
      "SELECT id, target_url, status, message, delivery_id, created_at FROM comment_task_runs"
      " WHERE task_id = ? ORDER BY id DESC LIMIT 500",
      [](sql::Row& r) {
        return json{{"id", r.int64("id")},
                    {"targetUrl", r.text("target_url")},
                    {"status", r.text("status")},
                    {"message", r.text("message")},
                    {"deliveryId", r.int64_or_null("delivery_id")},
                    {"createdAt", iso_time(r.int64("created_at"))}};
      },
      task_id);
}

json round_json(const RoundResult& r) {
  return {
      {"processed", r.processed}, {"sent", r.sent}, {"skipped", r.skipped}, {"errors", r.errors}};
}

Result<RoundResult> run_round(const Settings& settings, Connection& db, const CommentTask& task,
                              std::int64_t now) {
  RoundResult round;
  std::int64_t midnight = local_midnight(now, 0);
  auto posted_today = sql::value<std::int64_t>(
      db,
      "SELECT COUNT(*) FROM comment_task_runs WHERE task_id = ? AND posted = 1"
      " AND created_at >= ?",
      task.id, midnight);
  if (!posted_today) return fail(posted_today.error());
  std::int64_t used = posted_today->value_or(0);
  for (const auto& target : task.target_urls) {
    ++round.processed;
    auto done = sql::value<std::int64_t>(
        db,
        "SELECT COUNT(*) FROM comment_task_runs WHERE task_id = ? AND target_url = ?"
        " AND posted = 1 AND created_at >= ?",
        task.id, target, midnight);
    if (!done) return fail(done.error());
    if (done->value_or(0) > 0) {
      ++round.skipped;
      continue;
    }
    if (used >= task.daily_limit) {
      ++round.skipped;
      add_error(round, "已达每日发送上限 " + std::to_string(task.daily_limit) + " 条");
      continue;
    }
    auto run = sql::insert(db,
                           "INSERT INTO comment_task_runs (task_id, target_url, status, created_at)"
                           " VALUES (?, ?, 'processing', ?)",
                           task.id, target, now);
    if (!run) return fail(run.error());
    SendRequest request{task.platform, target, task.name, std::nullopt, task.id};
    auto sent = send_comment(settings, db, task.user_id, request, now);
    if (!sent) return fail(sent.error());
    std::string message =
        sent->sent ? "发送成功"
                   : sent->message +
                         (sent->blocked_reason.empty() ? "" : "（" + sent->blocked_reason + "）");
    auto saved =
        sql::exec(db,
                  "UPDATE comment_task_runs SET status = ?, posted = ?, message = ?,"
                  " delivery_id = ? WHERE id = ?",
                  sent->sent ? "sent" : "failed", sent->posted, message, sent->delivery_id, *run);
    if (!saved) return fail(saved.error());
    if (sent->posted) ++used;
    if (sent->sent) {
      ++round.sent;
    } else {
      add_error(round, message);
    }
  }
  auto stamped =
      sql::exec(db, "UPDATE comment_tasks SET last_run_at = ? WHERE id = ?", now, task.id);
  if (!stamped) return fail(stamped.error());
  return round;
}

Result<std::vector<CommentTask>> due_tasks(Connection& db, std::int64_t now) {
  // Nothing is posted for a customer who can no longer sign in or whose lead acquisition is
  // switched off.
  return sql::all(db,
                  std::string("SELECT ") + kTaskColumns +
                      " FROM comment_tasks WHERE active = 1 AND (last_run_at IS NULL"
                      " OR last_run_at + interval_minutes * 60 <= ?) AND " +
                      customer_may_use_sql("comment_tasks.user_id") + " ORDER BY id",
                  read_task, now, "leads");
}

}  // namespace lumora::platform::leads
