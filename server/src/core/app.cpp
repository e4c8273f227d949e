// Opening the app: settings, database, migrations, demo data, services and the routes.
#include "core/app.hpp"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <system_error>

#include "areas/areas.hpp"
#include "core/http_api.hpp"
#include "core/log_checkpoint.hpp"
#include "core/migrations.hpp"
#include "core/query.hpp"
#include "core/records.hpp"
#include "core/seed.hpp"

namespace lumora::platform {

// Keeps the latest 200 outgoing messages in memory and assembles the running app. open_app
// prepares the data folder, brings the database up to date over one setup connection, then opens
// the pool and starts the background services, each stage relying on the ones before it. Most
// failures there end the start with a message, but clean-up and area services may fail without
// stopping it. register_routes needs the finished app, since the areas' route functions receive a
// reference to it.
void Outbox::push(OutboxMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
  while (messages_.size() > 200) messages_.pop_front();
}

// Returns copies, oldest first, made under the lock, so the caller can read them while other
// threads push.
std::vector<OutboxMessage> Outbox::for_phone(const std::string& phone) {
  std::lock_guard lock(mutex_);
  std::vector<OutboxMessage> out;
  for (const auto& message : messages_) {
    if (message.phone == phone) out.push_back(message);
  }
  return out;
}

namespace {

// Without a password from the operator, each data folder gets its own random one, kept in the
// database so that later starts and the account pages use the same.
Result<void> settle_initial_password(Connection& db, App& app) {
  // A password from the operator wins, and a stored one is then neither read nor changed.
  if (!app.settings.initial_password.empty()) return {};
  auto stored =
      sql::value<std::string>(db, "SELECT value FROM meta WHERE key = 'initial_password'");
  if (!stored) return fail(stored.error());
  if (*stored) {
    app.settings.initial_password = **stored;
    return {};
  }
  std::string password = new_password(12);
  auto saved =
      sql::exec(db, "INSERT INTO meta (key, value) VALUES ('initial_password', ?)", password);
  if (!saved) return fail(saved.error());
  app.settings.initial_password = password;
  // Set only when the password was made at this start; one read back from the database returns
  // earlier and leaves the flag false.
  app.initial_password_generated = true;
  return {};
}

}  // namespace

Result<std::unique_ptr<App>> open_app(Settings settings, std::unique_ptr<Clock> clock) {
  // libsodium returns 1 when it is already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) return fail("无法初始化 libsodium");
  if (auto ok = private_dir(settings.data_dir); !ok) return fail(ok.error());

  if (!clock) clock = std::make_unique<SystemClock>();
  // `settings` is moved from here on; later steps must read app->settings.
  auto app = std::make_unique<App>(std::move(settings), std::move(clock));
  auto gates = FeatureGates::of(areas::all());
  if (!gates) return fail(gates.error());
  app->gates = std::move(*gates);
  {
    // This connection serves the start-up work alone and closes at the end of the block, before
    // the pool opens its own.
    auto setup = Connection::open(app->settings.database_path());
    if (!setup) return fail(setup.error());
    // Start-up work reads the app's clock once, as handlers do.
    const std::int64_t now = app->clock->seconds();
    auto plan = schema_plan(areas::all());
    if (auto ok = migrate(*setup, plan, now); !ok) return fail(ok.error());
    // Comes after the migration, because it uses the meta table, and before the two steps that
    // receive the settings holding the password.
    if (auto ok = settle_initial_password(*setup, *app); !ok) return fail(ok.error());
    auto seeded = seed_demo_data(*setup, app->hasher, app->settings, areas::all(), now);
    if (!seeded) return fail("写入演示数据失败: " + seeded.error());
    if (*seeded) spdlog::info("新数据库已写入演示数据");
    auto admins = settle_admin_passwords(*setup, app->hasher, app->settings, now);
    if (!admins) return fail("设置管理员密码失败: " + admins.error());
    app->generated_admin_password = std::move(*admins);
    // Old sessions and codes serve no one; drop them at start.
    auto prune = setup->prepare(
        "DELETE FROM sessions WHERE expires_at < ? OR revoked_at IS NOT NULL AND revoked_at < ?");
    if (prune) {
      // Sessions stay for 30 days (2,592,000 seconds) after they expire or are revoked. AND binds
      // tighter than OR in the statement, so either condition alone removes a row. An error here
      // is dropped and the start goes on.
      std::int64_t cutoff = now - 30 * 86400;
      prune->bind(1, cutoff).bind(2, cutoff);
      (void)prune->run();
    }
    auto codes = setup->prepare("DELETE FROM reset_codes WHERE expires_at < ?");
    if (codes) {
      // Reset codes go one day after they expire, again without failing the start.
      codes->bind(1, now - 86400);
      (void)codes->run();
    }
  }
  ConnectionOptions options;
  options.journal_size_limit = app->settings.wal_limit_bytes;
  auto pool =
      ConnectionPool::open(app->settings.database_path(), app->settings.worker_threads, options);
  if (!pool) return fail(pool.error());
  app->pool = std::move(*pool);
  // An interval of zero or less turns the checkpointer off. It holds on to the pool, so it is
  // added only once the pool exists.
  if (app->settings.checkpoint_interval.count() > 0) {
    app->services.add(std::make_unique<LogCheckpointer>(
        app->services.clock(), *app->pool, app->settings.database_path(),
        app->settings.wal_limit_bytes,
        std::chrono::duration_cast<Clock::Duration>(app->settings.checkpoint_interval)));
  }
  for (const Area* area : areas::all()) {
    if (!area->services) continue;
    // A service that cannot start leaves its area's routes working without it.
    if (auto ok = area->services(app->services, *app); !ok) spdlog::error("{}", ok.error());
  }
  return app;
}

void register_routes(Routes& routes, App& app) {
  Router router(routes, app);
  for (const Area* area : areas::all()) {
    if (area->routes) area->routes(router, app);
  }
}

}  // namespace lumora::platform
