// The lead area's scheduled pass on the services' clock.
#include "areas/leads/scheduler.hpp"

#include <spdlog/spdlog.h>

#include "areas/leads/acquisition.hpp"
#include "areas/leads/comment_tasks.hpp"
#include "areas/leads/comment_writer.hpp"
#include "core/app.hpp"

namespace lumora::platform::leads {

void scheduled_pass(const Settings& settings, const lease::Runner& runner, Connection& db,
                    std::int64_t now) {
  auto due = due_tasks(db, now);
  if (!due) {
    spdlog::error("comment tasks unreadable: {}", due.error());
  } else {
    for (const auto& task : *due) {
      auto round = run_claimed_round(settings, db, runner, task, now, RoundStart::Scheduled);
      if (!round) spdlog::error("comment task {} failed: {}", task.id, round.error());
    }
  }
  auto collected = collect_due_leads(settings, runner, db, now);
  if (!collected) spdlog::error("lead collection failed: {}", collected.error());
}

Result<void> start_services(Services& services, App& app) {
  if (auto ok = ensure_word_list(app.settings); !ok) spdlog::warn("{}", ok.error());
  Clock& clock = services.clock();
  services.every(app.settings.leads_tick, [&app, &clock] {
    auto db = app.pool->acquire();
    scheduled_pass(app.settings, app.runner, *db, clock.seconds());
  });
  return {};
}

}  // namespace lumora::platform::leads
