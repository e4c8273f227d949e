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

// Shared by the three queries that build tasks. `read_task` fetches columns by name, so a field
// added there needs its column here too.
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

constexpr std::string_view kLeaseKind = "comment_task";

// A target is taken for the day once a comment reached the platform or a runner has reserved it.
constexpr const char* kTakenToday = "(posted = 1 OR status = 'processing') AND created_at >= ?";

// Runs a holder left `processing` when its lease ran out: linked to the delivery it had begun,
// if any. One that reached the platform, or may have, keeps its target for the day; one that
// never began a delivery frees it for this round.
Result<void> settle_cut_runs(Connection& db, std::int64_t task_id) {
  auto linked = sql::exec(
      db,
      "UPDATE comment_task_runs SET delivery_id = (SELECT d.id FROM comment_deliveries d"
      " WHERE d.task_id = comment_task_runs.task_id AND d.target_url = comment_task_runs.target_url"
      " AND d.created_at >= comment_task_runs.created_at ORDER BY d.id LIMIT 1)"
      " WHERE task_id = ? AND status = 'processing'",
      task_id);
  if (!linked) return fail(linked.error());
  auto settled =
      sql::exec(db,
                "UPDATE comment_task_runs SET"
                " posted = CASE WHEN delivery_id IS NULL THEN 0 ELSE 1 END,"
                " status = CASE WHEN (SELECT status FROM comment_deliveries WHERE id = delivery_id)"
                " = 'success' THEN 'sent' ELSE 'failed' END,"
                " message = CASE WHEN delivery_id IS NULL THEN '执行中断，未发送'"
                " WHEN (SELECT status FROM comment_deliveries WHERE id = delivery_id) = 'success'"
                " THEN '发送成功' ELSE '执行中断，发送结果未知' END"
                " WHERE task_id = ? AND status = 'processing'",
                task_id);
  if (!settled) return fail(settled.error());
  return {};
}

// Keeps each text once, so twenty links stopped by the same limit give one error, while `skipped`
// still counts all twenty.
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

// `last_run_at` is not written; as long as it is NULL, `due_tasks` treats an active task as due at
// once.
Result<std::int64_t> insert_task(Connection& db, const CommentTask& t, std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO comment_tasks (user_id, name, platform, target_urls,"
                     " interval_minutes, daily_limit, active, created_at, updated_at)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     t.user_id, t.name, t.platform, json(t.target_urls).dump(), t.interval_minutes,
                     t.daily_limit, t.active, now, now);
}

// `last_run_at` stays as it was, so a new interval counts from the last round. Cutting 60 minutes
// to 10 when that round was 20 minutes ago makes the task due immediately.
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
                              std::int64_t now, const std::function<bool()>& still_held) {
  RoundResult round;
  std::int64_t midnight = local_midnight(now, 0);
  for (const auto& target : task.target_urls) {
    if (still_held && !still_held()) break;
    ++round.processed;
    // The checks and the reservation are one transaction: of two runners at one target, the
    // second finds it taken.
    auto tx = Transaction::begin(db);
    if (!tx) return fail(tx.error());
    auto done = sql::value<std::int64_t>(db,
                                         std::string("SELECT COUNT(*) FROM comment_task_runs"
                                                     " WHERE task_id = ? AND target_url = ? AND ") +
                                             kTakenToday,
                                         task.id, target, midnight);
    if (!done) return fail(done.error());
    if (done->value_or(0) > 0) {
      ++round.skipped;
      continue;
    }
    auto used = sql::value<std::int64_t>(
        db,
        std::string("SELECT COUNT(*) FROM comment_task_runs WHERE task_id = ? AND ") + kTakenToday,
        task.id, midnight);
    if (!used) return fail(used.error());
    if (used->value_or(0) >= task.daily_limit) {
      ++round.skipped;
      add_error(round, "已达每日发送上限 " + std::to_string(task.daily_limit) + " 条");
      continue;
    }
    auto run = sql::insert(db,
                           "INSERT INTO comment_task_runs (task_id, target_url, status, created_at)"
                           " VALUES (?, ?, 'processing', ?)",
                           task.id, target, now);
    if (!run) return fail(run.error());
    if (auto ok = tx->commit(); !ok) return fail(ok.error());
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

Result<std::optional<RoundResult>> run_claimed_round(const Settings& settings, Connection& db,
                                                     const lease::Runner& runner,
                                                     const CommentTask& task, std::int64_t now,
                                                     RoundStart start) {
  const lease::Unit unit{kLeaseKind, task.id};
  {
    auto tx = Transaction::begin(db);
    if (!tx) return fail(tx.error());
    auto claim = lease::claim(db, unit, runner, now);
    if (!claim) return fail(claim.error());
    if (!claim->held) return std::optional<RoundResult>();
    if (start == RoundStart::Scheduled) {
      // Read again under the claim: another runner may have run it since it was listed.
      auto due = sql::value<std::int64_t>(
          db,
          "SELECT id FROM comment_tasks WHERE id = ? AND active = 1 AND (? OR last_run_at IS NULL"
          " OR last_run_at + interval_minutes * 60 <= ?)",
          task.id, claim->abandoned, now);
      if (!due) return fail(due.error());
      if (!*due) return std::optional<RoundResult>();
    }
    if (claim->abandoned) {
      if (auto ok = settle_cut_runs(db, task.id); !ok) return fail(ok.error());
    }
    auto stamped =
        sql::exec(db, "UPDATE comment_tasks SET last_run_at = ? WHERE id = ?", now, task.id);
    if (!stamped) return fail(stamped.error());
    if (auto ok = tx->commit(); !ok) return fail(ok.error());
  }
  auto round =
      run_round(settings, db, task, now, [&] { return lease::still_held(db, unit, runner); });
  auto released = lease::release(db, unit, runner, now);
  if (!round) return fail(round.error());
  if (!released) return fail(released.error());
  return std::optional<RoundResult>(std::move(*round));
}

Result<std::vector<CommentTask>> due_tasks(Connection& db, std::int64_t now) {
  // Nothing is posted for a customer who can no longer sign in or whose lead acquisition is
  // switched off.
  return sql::all(db,
                  std::string("SELECT ") + kTaskColumns +
                      " FROM comment_tasks WHERE active = 1 AND (last_run_at IS NULL"
                      " OR last_run_at + interval_minutes * 60 <= ?1 OR " +
                      lease::abandoned_sql(kLeaseKind, "comment_tasks.id", "?1") + ") AND " +
                      customer_may_use_sql("comment_tasks.user_id") + " ORDER BY id",
                  read_task, now, "leads");
}

}  // namespace lumora::platform::leads
