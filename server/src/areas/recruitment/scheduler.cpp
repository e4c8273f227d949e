// The recruitment schedulers' passes: searches every 30 minutes, the sweep every 10.
#include "areas/recruitment/scheduler.hpp"

#include <spdlog/spdlog.h>

#include "areas/recruitment/search.hpp"
#include "core/app.hpp"

namespace lumora::platform::recruitment {

// Registers the two recurring recruitment jobs and runs their passes. Each firing borrows a
// connection from the pool, reads the clock and hands both to a pass, which calls the
// lease-guarded functions of the search module. Errors end in the log, and a configuration that
// fails does not keep the later ones from running.
void search_pass(const lease::Runner& runner, Connection& db, std::int64_t now) {
  auto configs = active_configs(db);
  if (!configs) {
    spdlog::error("search configurations unreadable: {}", configs.error());
    return;
  }
  for (const auto& config : *configs) {
    auto run =
        run_claimed_search(db, runner, config, now, std::chrono::seconds(kSearchInterval).count());
    // A run that is empty without an error means the lease or this period's round was not
    // obtained, so it passes without a log line.
    if (!run) {
      spdlog::error("search configuration {} failed: {}", config.id, run.error());
    } else if (*run && !(*run)->refusal.empty()) {
      spdlog::info("search configuration {} skipped: {}", config.id, (*run)->refusal);
    }
  }
}

void sweep_pass(const Settings& settings, const lease::Runner& runner, Connection& db,
                std::int64_t now) {
  auto swept = claimed_sweep(
      db, runner, now,
      std::chrono::duration_cast<std::chrono::seconds>(settings.recruit_expire).count());
  if (!swept) spdlog::error("candidate sweep failed: {}", swept.error());
}

Result<void> start_services(Services& services, App& app) {
  Clock& clock = services.clock();
  // The callback holds references, so the app and the clock must outlive the registered services.
  services.every(kSearchInterval, [&app, &clock] {
    auto db = app.pool->acquire();
    search_pass(app.runner, *db, clock.seconds());
  });
  services.every(kSweepInterval, [&app, &clock] {
    auto db = app.pool->acquire();
    sweep_pass(app.settings, app.runner, *db, clock.seconds());
  });
  return {};
}

}  // namespace lumora::platform::recruitment
