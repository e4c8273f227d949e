// Automatic comment tasks: a list of target addresses commented on every interval through the
// comment engine, each target at most once a local day and at most `dailyLimit` posts a day.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/http_api.hpp"
#include "core/lease.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

struct CommentTask {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  std::string name;
  std::string platform;
  std::vector<std::string> target_urls;
  std::int64_t interval_minutes = 60;
  std::int64_t daily_limit = 20;
  bool active = true;
  std::optional<std::int64_t> last_run_at;
  std::int64_t created_at = 0;
};

json task_json(const CommentTask& task);

Result<std::vector<CommentTask>> list_tasks(Connection& db, std::int64_t user_id);
Result<std::optional<CommentTask>> load_task(Connection& db, std::int64_t user_id, std::int64_t id);
Result<std::int64_t> insert_task(Connection& db, const CommentTask& task, std::int64_t now);
Result<bool> update_task(Connection& db, const CommentTask& task, std::int64_t now);
Result<bool> delete_task(Connection& db, std::int64_t user_id, std::int64_t id);
Result<json> task_runs(Connection& db, std::int64_t task_id);

struct RoundResult {
  std::int64_t processed = 0;
  std::int64_t sent = 0;
  std::int64_t skipped = 0;
  std::vector<std::string> errors;
};
json round_json(const RoundResult& result);

// One round over the task's targets now. Each target's slot is reserved before its comment is
// posted, so no runner posts to a target another has taken today. `still_held` is asked before
// each target; a round whose claim was lost stops there.
Result<RoundResult> run_round(const Settings& settings, Connection& db, const CommentTask& task,
                              std::int64_t now, const std::function<bool()>& still_held = {});

// A round under the task's lease, stamped when claimed and released when done. Scheduled: only
// while the task is still due (or its last round was cut short). Nothing when another runner
// holds the task or it is no longer due.
enum class RoundStart { Scheduled, Manual };
Result<std::optional<RoundResult>> run_claimed_round(const Settings& settings, Connection& db,
                                                     const lease::Runner& runner,
                                                     const CommentTask& task, std::int64_t now,
                                                     RoundStart start);

// Active tasks of every user whose interval has passed or whose last round was cut short.
Result<std::vector<CommentTask>> due_tasks(Connection& db, std::int64_t now);

}  // namespace lumora::platform::leads
