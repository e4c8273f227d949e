// Leads and acquisition tasks: collection through the channel's connector, scoring, queries.
#include "areas/leads/acquisition.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "areas/leads/ai_text.hpp"
#include "areas/social/connector.hpp"
#include "core/dates.hpp"
#include "core/feature_gate.hpp"
#include "core/records.hpp"

namespace lumora::platform::leads {
namespace {

// Stores, scores, collects and reports a customer's leads, and keeps the acquisition tasks that
// bring them in. A collection pass runs from `collect_due_leads`, which takes a lease on one
// running task at a time and reads its progress again, into `collect_step`, which fetches people
// from the channel's connector, scores them and writes them. Scores come from the AI's reply when
// it is a plain number, else from the fixed rule, and the quality is derived from the score in
// both cases. A task's `actual_count` and `collected_until` are the shared state: they say how
// much is due and guard the write against a second runner. The remaining functions are queries
// bound to the owner's user id, where a missing record and another customer's record look the
// same.
constexpr const char* kLeadColumns =
    "l.id, l.name, l.phone, l.email, l.source, l.channel, l.status, l.ai_score, l.ai_quality,"
    " l.notes, l.task_id, t.title AS task_title, l.created_at, l.updated_at";
// The owner is fixed as ?1, so a caller adds its own conditions from ?2 on. The left join keeps
// leads that belong to no task.
constexpr const char* kLeadFrom =
    "FROM leads l LEFT JOIN acquisition_tasks t ON t.id = l.task_id WHERE l.user_id = ?1";

// Reads by column name, so a query using it must select everything in `kLeadColumns`, including
// the joined `task_title`.
json read_lead(sql::Row& r) {
  json task = nullptr;
  // A lead without a task id answers `task` as null rather than as an object with empty fields.
  if (!r.is_null("task_id")) {
    task = {{"id", r.int64("task_id")}, {"title", r.text("task_title")}};
  }
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"phone", r.text("phone")},
          {"email", r.text("email")},
          {"source", r.text("source")},
          {"channel", r.text("channel")},
          {"status", r.text("status")},
          {"aiScore", r.int64("ai_score")},
          {"aiQuality", r.text("ai_quality")},
          {"notes", r.text("notes")},
          {"taskId", r.int64_or_null("task_id")},
          {"task", task},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

constexpr const char* kTaskColumns =
    "id, title, channel, target_count, actual_count, status, created_at, updated_at";

// Depends on the names in `kTaskColumns`; a field added here has to be selected there too.
json read_task(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"title", r.text("title")},
          {"channel", r.text("channel")},
          {"targetCount", r.int64("target_count")},
          {"actualCount", r.int64("actual_count")},
          {"status", r.text("status")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

// A plain substring search on bytes: case matters, and an empty list of words gives false. One hit
// is enough, so several matching words count once.
bool mentions_any(const std::string& text, std::initializer_list<std::string_view> words) {
  for (auto word : words) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

// A reply that is nothing but a number from 0 to 100 (an optional "分" after it).
std::optional<int> score_reply(std::string text) {
  // Examples: "85" and " 85分 " both give 85, while "101", "-5", "85.5" and "约85" give nothing,
  // which sends the caller to the rule score.
  text = trimmed(std::move(text));
  // The character takes three bytes in UTF-8, hence the 3 in the length test and in both cuts.
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "分") == 0) {
    text = trimmed(text.substr(0, text.size() - 3));
  }
  // At most three characters, all digits by the loop below, means `std::stoi` can neither throw
  // nor overflow.
  if (text.empty() || text.size() > 3) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int n = std::stoi(text);
  if (n > 100) return std::nullopt;
  return n;
}

// A task as one collection step sees it. `actual` and `collected_until` are the values the step
// starts from, and its update later demands that the row still holds them. `collected_until` is
// the time up to which leads are already accounted for, with 0 standing for NULL.
struct RunningTask {
  std::int64_t id, user_id;
  std::string channel;
  std::int64_t target, actual, collected_until;
};

}  // namespace

// The bands are tested from the top, so 80 is already high and 79 still middle. AI scores and rule
// scores both pass through here, which keeps the stored quality in line with the stored score.
std::string quality_of(int score) {
  if (score >= 80) return "高意向";
  if (score >= 60) return "中意向";
  return "低意向";
}

// Example: a valid phone, notes containing "报价" and the source "评论" give 30 + 25 + 20 + 10 = 85,
// so "高意向". Each group of words adds its points once, however many of its words occur.
LeadScore rule_score(const NewLead& lead) {
  int score = 30;
  if (valid_phone(lead.phone)) score += 25;
  if (lead.email.find('@') != std::string::npos) score += 15;
  if (mentions_any(lead.notes, {"价格", "报价", "合作", "代理", "演示", "资料", "套餐"}))
    score += 20;
  if (mentions_any(lead.source, {"评论", "私信"})) score += 10;
  // The points add up to exactly 100 today, so the cap only takes effect once a weight is raised
  // or added.
  score = std::min(score, 100);
  return {score, quality_of(score)};
}

// Answers a score in every case and has no error to report: a reply that is absent or is not a
// bare number falls through to the rule.
LeadScore score_lead(const Settings& settings, Connection& db, const NewLead& lead,
                     std::int64_t now) {
  // Phone and e-mail go into the prompt only as present or absent ("有" or "无"), not as their
  // values; name, source and notes go in as they are.
  std::string prompt = "姓名：" + lead.name + "\n手机：" + (lead.phone.empty() ? "无" : "有") +
                       "\n邮箱：" + (lead.email.empty() ? "无" : "有") + "\n来源：" + lead.source +
                       "\n互动：" + lead.notes;
  auto reply =
      ask_ai(settings, db, lead.user_id, now,
             "你是销售线索评估助手。根据线索信息评估其购买意向，只回答一个 0 到 100 之间的整数。",
             prompt, std::chrono::seconds(10));
  if (reply) {
    if (auto score = score_reply(*reply)) return {*score, quality_of(*score)};
  }
  return rule_score(lead);
}

// `now` becomes the creation and update time, and also the conversion time when the lead arrives
// already converted; otherwise the CASE has no ELSE and leaves `converted_at` NULL. Collection
// passes the lead's own slot in time here, not the clock.
Result<std::int64_t> insert_lead(Connection& db, const NewLead& l, const LeadScore& score,
                                 std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO leads (user_id, task_id, name, phone, email, source, channel,"
                     " status, ai_score, ai_quality, notes, converted_at, created_at, updated_at)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
                     " CASE WHEN ?8 = 'converted' THEN ?12 END, ?12, ?12)",
                     l.user_id, l.task_id, l.name, l.phone, l.email, l.source, l.channel, l.status,
                     score.score, score.quality, l.notes, now);
}

// Newest first, with the id breaking ties between leads created in the same second, so that the
// order is the same from one page to the next.
Result<sql::PageOf<json>> lead_page(Connection& db, std::int64_t user_id, const LeadFilter& filter,
                                    const Page& page) {
  std::optional<std::string> like;
  if (filter.search) like = sql::like_contains(*filter.search);
  sql::Where where("FROM leads l WHERE l.user_id = ?", user_id);
  where.and_if_each(like, "(l.name LIKE ? ESCAPE '\\' OR l.phone LIKE ? ESCAPE '\\')", 2)
      .and_if(filter.status, "l.status = ?");
  // The page and the count read the customer's leads alone; only the page's leads join their
  // tasks (a task joins each lead at most once).
  return sql::select_page_by_ids(db, "l.id", where, "ORDER BY l.created_at DESC, l.id DESC",
                                 std::string("SELECT ") + kLeadColumns +
                                     " FROM leads l LEFT JOIN acquisition_tasks t"
                                     " ON t.id = l.task_id WHERE l.id IN"
                                     " (SELECT value FROM json_each(?))",
                                 page.size, page.offset(), read_lead);
}

// Three outcomes: an error, an empty optional when this customer has no such lead, or the lead
// with its follow-ups, newest first.
Result<std::optional<json>> load_lead(Connection& db, std::int64_t user_id, std::int64_t id) {
  auto lead =
      sql::one(db, std::string("SELECT ") + kLeadColumns + " " + kLeadFrom + " AND l.id = ?2",
               read_lead, user_id, id);
  // Hands on both the error and the empty result, so `**lead` below is only reached with a lead in
  // it.
  if (!lead || !*lead) return lead;
  // Selects by lead id alone; the query above has already established that the lead belongs to the
  // user.
  auto followups = sql::json_rows(
      db,
      "SELECT id, content, next_date, created_at FROM lead_followups WHERE lead_id = ?"
      " ORDER BY id DESC",
      [](sql::Row& r) {
        return json{{"id", r.int64("id")},
                    {"content", r.text("content")},
                    {"nextDate", r.text_or_null("next_date")},
                    {"createdAt", iso_time(r.int64("created_at"))}};
      },
      id);
  if (!followups) return fail(followups.error());
  (**lead)["followups"] = std::move(*followups);
  return lead;
}

// An absent field binds NULL and COALESCE keeps the old value, while an empty string does
// overwrite it. `converted_at` follows the status: converted at 1000 and set to converted again at
// 2000 it stays 1000; moved to "qualified" it becomes NULL; converted once more at 3000 it is
// 3000. SQL reads the old row on every right-hand side, so the order of the assignments does not
// matter.
Result<bool> update_lead(Connection& db, std::int64_t user_id, std::int64_t id,
                         const LeadChanges& c, std::int64_t now) {
  return sql::changed(
      db,
      "UPDATE leads SET name = COALESCE(?1, name), phone = COALESCE(?2, phone),"
      " email = COALESCE(?3, email), notes = COALESCE(?5, notes),"
      " converted_at = CASE WHEN ?4 IS NULL THEN converted_at"
      " WHEN ?4 = 'converted' THEN COALESCE(converted_at, ?6) ELSE NULL END,"
      " status = COALESCE(?4, status), updated_at = ?6 WHERE id = ?7 AND user_id = ?8",
      c.name, c.phone, c.email, c.status, c.notes, now, id, user_id);
}

// The owner is part of the condition, so another customer's id matches no row and answers false.
Result<bool> delete_lead(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::changed(db, "DELETE FROM leads WHERE id = ? AND user_id = ?", id, user_id);
}

Result<std::optional<std::int64_t>> add_followup(Connection& db, std::int64_t user_id,
                                                 std::int64_t lead_id, const std::string& content,
                                                 const std::optional<std::string>& next_date,
                                                 std::int64_t now) {
  // The insert below carries no user id, so ownership has to be settled first. An empty optional
  // tells the caller that the lead is not this customer's.
  auto owned = sql::value<std::int64_t>(db, "SELECT id FROM leads WHERE id = ? AND user_id = ?",
                                        lead_id, user_id);
  if (!owned) return fail(owned.error());
  if (!*owned) return std::optional<std::int64_t>();
  auto id = sql::insert(db,
                        "INSERT INTO lead_followups (lead_id, content, next_date, created_at)"
                        " VALUES (?, ?, ?, ?)",
                        lead_id, content, next_date, now);
  if (!id) return fail(id.error());
  // A follow-up counts as a change to the lead, so its update time moves along.
  auto touched = sql::exec(db, "UPDATE leads SET updated_at = ? WHERE id = ?", now, lead_id);
  if (!touched) return fail(touched.error());
  return std::optional<std::int64_t>(*id);
}

Result<sql::PageOf<json>> task_page(Connection& db, std::int64_t user_id, const Page& page) {
  return sql::page(db,
                   {kTaskColumns, "FROM acquisition_tasks WHERE user_id = ?", "ORDER BY id DESC"},
                   page.size, page.offset(), read_task, user_id);
}

Result<std::optional<json>> load_acquisition_task(Connection& db, std::int64_t user_id,
                                                  std::int64_t id) {
  return sql::one(db,
                  std::string("SELECT ") + kTaskColumns +
                      " FROM acquisition_tasks WHERE id = ? AND user_id = ?",
                  read_task, id, user_id);
}

// Status, collected count and `collected_until` are not named in the insert and take the defaults
// of their columns.
Result<std::int64_t> insert_acquisition_task(Connection& db, std::int64_t user_id,
                                             const std::string& title, const std::string& channel,
                                             std::int64_t target_count, std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO acquisition_tasks (user_id, title, channel, target_count,"
                     " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                     user_id, title, channel, target_count, now, now);
}

// Leaves the status alone. Example: a task completed at 10 of 10 and raised to 15 stays completed
// until `set_task_state` starts it, and then collects up to 5 more. A running task lowered to its
// count or below is completed by its next collection step.
Result<bool> update_acquisition_task(Connection& db, std::int64_t user_id, std::int64_t id,
                                     const TaskFields& f, std::int64_t now) {
  // A higher target lets a completed task run again when started.
  return sql::changed(db,
                      "UPDATE acquisition_tasks SET title = COALESCE(?1, title),"
                      " channel = COALESCE(?2, channel), target_count = COALESCE(?3, target_count),"
                      " updated_at = ?4 WHERE id = ?5 AND user_id = ?6",
                      f.title, f.channel, f.target_count, now, id, user_id);
}

Result<bool> set_task_state(Connection& db, std::int64_t user_id, std::int64_t id,
                            const std::string& status, std::int64_t now) {
  // Starting moves `collected_until` to now, so that time spent paused is not made up for. At a
  // pace of 60 seconds, a task paused for an hour would otherwise have 60 leads due at once.
  // Starting a task that already runs also restarts its current interval.
  if (status == "running") {
    return sql::changed(db,
                        "UPDATE acquisition_tasks SET status = 'running', collected_until = ?,"
                        " updated_at = ? WHERE id = ? AND user_id = ?",
                        now, now, id, user_id);
  }
  return sql::changed(db,
                      "UPDATE acquisition_tasks SET status = ?, updated_at = ? WHERE id = ?"
                      " AND user_id = ?",
                      status, now, id, user_id);
}

Result<bool> delete_acquisition_task(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::changed(db, "DELETE FROM acquisition_tasks WHERE id = ? AND user_id = ?", id,
                      user_id);
}

namespace {

// One task's collection step under its claim. Leads are written only if the task still stands
// where this step began (no other runner collected it meanwhile): a lead is never added twice.
Result<std::int64_t> collect_step(const Settings& settings, Connection& db, const RunningTask& task,
                                  std::int64_t now) {
  // The seconds between two leads; it divides in the next line, so it must not be zero.
  const std::int64_t pace = settings.lead_collect_pace.count();
  // Whole intervals only. With a pace of 60, `collected_until` 1000 and now 1190, 190 / 60 gives 3
  // leads due. With 8 of 10 collected, the next line cuts that to 2. A clock behind
  // `collected_until` gives 0.
  std::int64_t due = std::max<std::int64_t>(0, (now - task.collected_until) / pace);
  std::int64_t n = std::min(due, std::max<std::int64_t>(0, task.target - task.actual));
  std::vector<std::pair<NewLead, LeadScore>> found;
  if (n > 0) {
    // The last argument is the same when a step is repeated from the same count and changes once
    // the count has moved: task 2 at count 5 passes 2000011.
    auto people =
        social::connector_for(task.channel)
            .collect_leads(db, task.channel, static_cast<int>(n), task.id * 1000003 + task.actual);
    if (!people) return fail(people.error());
    for (auto& p : *people) {
      NewLead lead{task.user_id, task.id,      p.name,  p.phone, p.email,
                   p.source,     task.channel, p.notes, "new"};
      // Scoring may wait for the AI, so it is done before the transaction opens.
      LeadScore score = score_lead(settings, db, lead, now);
      found.emplace_back(std::move(lead), score);
    }
  }
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // Advances by the leads actually found, not to `now`: in the example two leads move it from 1000
  // to 1120. The part of an interval left over, and leads the connector did not deliver, stay due
  // for the next step.
  std::int64_t at = task.collected_until + pace * static_cast<std::int64_t>(found.size());
  std::int64_t count = static_cast<std::int64_t>(found.size());
  // Also true with nothing found when the target has been lowered to the count or below; that is
  // why the update runs even for zero leads.
  bool complete = task.actual + count >= task.target;
  // The WHERE clause compares the row with the values the step began from, with NULL read as 0
  // just as in `RunningTask`. A task paused, restarted or collected by someone else in the
  // meantime matches no row. The update comes before the inserts, so the leads are written only
  // after this check.
  auto moved = sql::changed(db,
                            "UPDATE acquisition_tasks SET actual_count = actual_count + ?,"
                            " collected_until = ?, status = CASE WHEN ? THEN 'completed'"
                            " ELSE status END, updated_at = ? WHERE id = ? AND status = 'running'"
                            " AND actual_count = ? AND COALESCE(collected_until, 0) = ?",
                            count, at, complete, now, task.id, task.actual, task.collected_until);
  if (!moved) return fail(moved.error());
  // The task has moved on, so the leads found in this step are dropped and count as none.
  if (!*moved) return 0;
  // Starts over from the old mark to date each lead one pace after the last: 1060 and 1120 in the
  // example. The last lead's time equals the new `collected_until`.
  at = task.collected_until;
  for (const auto& [lead, score] : found) {
    at += pace;
    if (auto id = insert_lead(db, lead, score, at); !id) return fail(id.error());
  }
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return count;
}

}  // namespace

// Takes the tasks one after another in order of id. An error ends the pass and is returned in
// place of the count; leads committed for earlier tasks stay.
Result<std::int64_t> collect_due_leads(const Settings& settings, const lease::Runner& runner,
                                       Connection& db, std::int64_t now) {
  auto running = sql::all(
      db,
      "SELECT id, user_id, channel, target_count, actual_count, collected_until"
      " FROM acquisition_tasks WHERE status = 'running' AND " +
          customer_may_use_sql("acquisition_tasks.user_id") + " ORDER BY id",
      [](sql::Row& r) {
        return RunningTask{
            r.int64("id"),           r.int64("user_id"),
            r.text("channel"),       r.int64("target_count"),
            r.int64("actual_count"), r.optional_int64("collected_until").value_or(0)};
      },
      "leads");
  if (!running) return fail(running.error());
  std::int64_t added = 0;
  for (const auto& listed : *running) {
    const lease::Unit unit{"lead_collect", listed.id};
    auto claim = lease::claim_alone(db, unit, runner, now);
    if (!claim) return fail(claim.error());
    // Another runner has this task, so it is passed over, not waited for.
    if (!claim->held) continue;
    // How far it has collected, read again under the claim.
    auto task = sql::one(
        db,
        "SELECT actual_count, collected_until FROM acquisition_tasks WHERE id = ?"
        " AND status = 'running'",
        [&](sql::Row& r) {
          // Only the progress is taken from the fresh row; owner, channel and target come from the
          // listing.
          RunningTask t = listed;
          t.actual = r.int64("actual_count");
          t.collected_until = r.optional_int64("collected_until").value_or(0);
          return t;
        },
        listed.id);
    // Stays 0 when the second read finds no running task, as after a pause or deletion since the
    // listing.
    Result<std::int64_t> step = 0;
    if (!task) {
      step = fail(task.error());
    } else if (*task) {
      step = collect_step(settings, db, **task, now);
    }
    // Released before the step's result is looked at, so a failed step does not keep the claim.
    auto released = lease::release(db, unit, runner, now);
    if (!step) return fail(step.error());
    if (!released) return fail(released.error());
    added += *step;
  }
  return added;
}

// The trend, its conversions and the new leads follow the period; the totals, conversion rate,
// channels, score ranges and task count cover everything the customer has. A period other than
// "quarter" or "month" gets 7 days, and its name is returned unchanged.
Result<json> board(Connection& db, std::int64_t user_id, const std::string& period,
                   std::int64_t now) {
  struct Bucket {
    std::int64_t start, end;
  };
  std::vector<Bucket> buckets;
  if (period == "quarter") {
    // Thirteen weeks of seven days, oldest first, the last one ending at the coming midnight (-1
    // days back). Week 12 runs from 90 to 83 days back and week 11 starts at 83, so there are no
    // gaps or overlaps.
    for (int week = 12; week >= 0; --week) {
      buckets.push_back({local_midnight(now, week * 7 + 6), local_midnight(now, week * 7 - 1)});
    }
  } else {
    int days = period == "month" ? 30 : 7;
    for (int back = days - 1; back >= 0; --back) {
      buckets.push_back({local_midnight(now, back), local_midnight(now, back - 1)});
    }
  }
  std::int64_t since = buckets.front().start;
  std::int64_t until = buckets.back().end;
  // One range read per kind of time over the board's window, each time counted into its bucket
  // here: the buckets are contiguous, so a time belongs to the last bucket starting at or
  // before it.
  std::vector<std::int64_t> leads_in(buckets.size(), 0), conversions_in(buckets.size(), 0);
  auto count_into = [&](std::vector<std::int64_t>& counts, std::int64_t at) {
    // Finds the first bucket starting after the time and steps back one. With starts 100, 200 and
    // 300, the time 250 stops at 300 and lands in the bucket of 200. A time before the first start
    // has no bucket to step back to.
    auto after = std::upper_bound(buckets.begin(), buckets.end(), at,
                                  [](std::int64_t t, const Bucket& b) { return t < b.start; });
    if (after == buckets.begin()) return;
    const Bucket& b = *(after - 1);
    if (at < b.end) ++counts[static_cast<std::size_t>(after - 1 - buckets.begin())];
  };
  // Conversions are placed by when they happened, so a lead created before the window can still
  // count in it. Leads never converted have a NULL time, which fails both comparisons.
  for (auto [text, counts] :
       {std::pair{"SELECT created_at AS at FROM leads WHERE user_id = ?1 AND created_at >= ?2"
                  " AND created_at < ?3",
                  &leads_in},
        std::pair{"SELECT converted_at AS at FROM leads WHERE user_id = ?1 AND converted_at >= ?2"
                  " AND converted_at < ?3",
                  &conversions_in}}) {
    auto stmt = sql::prepare(db, text, user_id, since, until);
    if (!stmt) return fail(stmt.error());
    auto walked = sql::walk(*stmt, [&](sql::Row& r) { count_into(*counts, r.int64("at")); });
    if (!walked) return fail(walked.error());
  }
  json trend = json::array();
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    // An hour past the start still lies in the bucket's first day, so the label is that date; a
    // week is labelled by the day it begins.
    trend.push_back({{"label", local_time(buckets[i].start + 3600, "%m-%d")},
                     {"leads", leads_in[i]},
                     {"conversions", conversions_in[i]}});
  }
  // Totals, channels and score ranges in one grouped pass over the customer's index entries.
  struct Channel {
    std::string name;
    std::int64_t count;
  };
  std::vector<Channel> by_channel;
  std::int64_t total = 0, fresh = 0, converted = 0;
  std::array<std::int64_t, 5> dist{};
  // SQLite comparisons yield 0 or 1, so each SUM counts the matching rows. A customer without
  // leads yields no group at all, and the totals keep their zeros.
  auto grouped = sql::prepare(
      db,
      "SELECT channel, COUNT(*) AS n, SUM(created_at >= ?2) AS fresh,"
      " SUM(status = 'converted') AS converted, SUM(ai_score < 60) AS a,"
      " SUM(ai_score >= 60 AND ai_score < 70) AS b, SUM(ai_score >= 70 AND ai_score < 80) AS c,"
      " SUM(ai_score >= 80 AND ai_score < 90) AS d, SUM(ai_score >= 90) AS e"
      " FROM leads WHERE user_id = ?1 GROUP BY channel",
      user_id, since);
  if (!grouped) return fail(grouped.error());
  auto walked = sql::walk(*grouped, [&](sql::Row& r) {
    std::int64_t n = r.int64("n");
    by_channel.push_back({r.text("channel"), n});
    total += n;
    fresh += r.int64("fresh");
    converted += r.int64("converted");
    // The order of these aliases is the order of `dist`, and `kRanges` below must list its labels
    // in the same order.
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (std::size_t i = 0; i < dist.size(); ++i) dist[i] += r.int64(names[i]);
  });
  if (!walked) return fail(walked.error());
  // Largest channel first, equal counts by name, so the order does not depend on the query.
  std::stable_sort(by_channel.begin(), by_channel.end(), [](const Channel& x, const Channel& y) {
    return x.count != y.count ? x.count > y.count : x.name < y.name;
  });
  json channels = json::array();
  for (const auto& c : by_channel) channels.push_back({{"channel", c.name}, {"count", c.count}});
  auto tasks = sql::value<std::int64_t>(
      db, "SELECT COUNT(*) FROM acquisition_tasks WHERE user_id = ?", user_id);
  if (!tasks) return fail(tasks.error());
  constexpr std::array<const char*, 5> kRanges{"0-59", "60-69", "70-79", "80-89", "90-100"};
  json ranges = json::array();
  for (std::size_t i = 0; i < kRanges.size(); ++i) {
    ranges.push_back({{"range", kRanges[i]}, {"count", dist[i]}});
  }
  // A percentage to one decimal: 1 of 3 gives 333.3, rounded to 333, then 33.3. Without leads the
  // rate is 0 rather than a division by zero.
  double rate =
      total > 0
          ? std::round(static_cast<double>(converted) * 1000.0 / static_cast<double>(total)) / 10.0
          : 0.0;
  return json{{"period", period},
              {"totalLeads", total},
              {"newLeads", fresh},
              {"conversionRate", rate},
              {"totalTasks", tasks->value_or(0)},
              {"convertedLeads", converted},
              {"trend", std::move(trend)},
              {"channelBreakdown", std::move(channels)},
              {"aiScoreDist", std::move(ranges)}};
}

// The weeks here are rolling spans of 7 × 86400 seconds back from `now`, unlike the board's
// buckets, which start at local midnight. SUM over no rows is NULL, hence the COALESCE around each
// one.
Result<json> workbench_figures(Connection& db, std::int64_t user_id, std::int64_t now) {
  auto row = sql::one(
      db,
      "SELECT COUNT(*) AS total,"
      " COALESCE(SUM(CASE WHEN created_at >= ?2 THEN 1 ELSE 0 END), 0) AS week,"
      " COALESCE(SUM(CASE WHEN created_at >= ?3 AND created_at < ?2 THEN 1 ELSE 0 END), 0)"
      " AS before,"
      " COALESCE(SUM(CASE WHEN status = 'converted' THEN 1 ELSE 0 END), 0) AS converted"
      " FROM leads WHERE user_id = ?1",
      [](sql::Row& r) {
        return std::array<std::int64_t, 4>{r.int64("total"), r.int64("week"), r.int64("before"),
                                           r.int64("converted")};
      },
      user_id, now - 7 * 86400, now - 14 * 86400);
  // An aggregate without GROUP BY returns one row even for no leads, so a missing row is treated
  // as an error.
  if (!row || !*row) return fail(row ? "no figures" : row.error());
  auto [total, week, before, converted] = **row;
  std::int64_t trend = 0;
  // The same week-over-week rule as the workbench's other counters.
  if (before > 0) {
    // Integer division drops the fraction toward zero: 5 after 3 gives 66, and 1 after 3 gives
    // -66. With nothing in the week before, any new lead counts as 100, and two empty weeks as 0.
    trend = (week - before) * 100 / before;
  } else if (week > 0) {
    trend = 100;
  }
  return json{{"total", total}, {"weekNew", week}, {"converted", converted}, {"trend", trend}};
}

}  // namespace lumora::platform::leads
