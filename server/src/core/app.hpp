// The app every handler reaches: settings, database, clock, services and the SMS outbox.
#pragma once

#include <httplib.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/database.hpp"
#include "core/feature_gate.hpp"
#include "core/http_api.hpp"
#include "core/lease.hpp"
#include "core/security.hpp"
#include "core/services.hpp"
#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform {

// Messages that an SMS gateway would deliver. Kept in memory, read only through
// the development outbox route, which is off unless LUMORA_DEV_OUTBOX is set.
struct OutboxMessage {
  std::string phone;
  std::string text;
  std::int64_t created_at = 0;
};

class Outbox {
 public:
  void push(OutboxMessage message);
  std::vector<OutboxMessage> for_phone(const std::string& phone);

 private:
  std::mutex mutex_;
  std::deque<OutboxMessage> messages_;
};

struct App {
  App(Settings s, std::unique_ptr<Clock> c)
      : settings(std::move(s)),
        clock(std::move(c)),
        services(*clock),
        hasher(settings.hash_cost),
        body_limits(settings.body_max_bytes),
        runner{lease::new_owner(), settings.lease_ttl.count(), clock.get()} {}
  Settings settings;
  std::unique_ptr<Clock> clock;
  // Declared after the clock and before the pool, so workers stop before either goes away.
  Services services;
  std::unique_ptr<ConnectionPool> pool;
  PasswordHasher hasher;
  Outbox outbox;
  BodyLimits body_limits;
  // The areas' gated prefixes, checked before a signed-in route's handler runs.
  FeatureGates gates;
  // This app's name and lease length when it claims background work.
  lease::Runner runner;
  // The initial password was generated at this start (it is printed once).
  bool initial_password_generated = false;
  // Generated at this start for administrators that still had the initial password; printed
  // once, kept nowhere.
  std::string generated_admin_password;
};

// Prepares the data folder, migrates and seeds the database, opens the pool and starts the
// areas' background services on `clock` (the system clock unless a test hands its own).
Result<std::unique_ptr<App>> open_app(Settings settings, std::unique_ptr<Clock> clock = nullptr);

// Every route of the server, grouped by area.
void register_routes(Routes& routes, App& app);

}  // namespace lumora::platform
