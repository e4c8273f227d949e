// Seeding a new database: demo accounts first, then each area's demo rows, in one transaction.
#include "core/seed.hpp"

#include <spdlog/spdlog.h>

#include <array>

#include "core/app.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform {
namespace {

// Puts the first accounts and the areas' rows into a database that lacks the 'seeded' mark, moves
// administrators off the initial password, and logs which credentials apply. Seeding stores a hash
// of settings.initial_password for each account, and settle_admin_passwords later recognises
// administrators by verifying their stored hash against that same setting. Both do their hashing
// before they open a transaction. The announcement touches no database: it works from flags and
// passwords already held in App.
struct DemoUser {
  const char* phone;
  const char* name;
  const char* company;
  const char* role;
  // Has to name an earlier entry, because ids holds just the rows inserted so far.
  int agent_index;  // index into the list, -1 for none
};

// Position matters: entry 0 becomes the referrer of direct customers, and the five ids are handed
// to the areas in this order.
constexpr std::array<DemoUser, 5> kUsers{{
    {"13800000001", "平台管理员", "LumoraAI", "admin", -1},
    {"13800000002", "演示代理商", "星海科技代理", "agent", -1},
    {"13800000003", "演示客户", "晨光文化传媒", "customer", 1},
    {"13800000004", "演示客户二", "青禾餐饮", "customer", 1},
    {"13800000005", "直属客户", "远山教育", "customer", -1},
}};

}  // namespace

Result<bool> seed_demo_data(Connection& db, PasswordHasher& hasher, const Settings& settings,
                            std::span<const Area* const> areas, std::int64_t now) {
  // The query selects a constant, so the row's presence decides and its stored time is not read.
  auto seeded = sql::value<std::int64_t>(db, "SELECT 1 FROM meta WHERE key = 'seeded'");
  if (!seeded) return fail(seeded.error());
  if (*seeded) return false;

  // Hash before taking the write lock: each hash takes a noticeable moment.
  std::vector<std::string> hashes;
  // One hash per account, in list order, so that hashes[i] belongs to kUsers[i] below.
  for (std::size_t i = 0; i < kUsers.size(); ++i) {
    auto hash = hasher.hash(settings.initial_password);
    if (!hash) return fail(hash.error());
    hashes.push_back(*hash);
  }

  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < kUsers.size(); ++i) {
    const DemoUser& user = kUsers[i];
    std::optional<std::int64_t> agent;
    if (user.agent_index >= 0) agent = ids[static_cast<std::size_t>(user.agent_index)];
    // Customers were opened by their agent, direct ones by the administrator.
    std::optional<std::int64_t> referrer = agent;
    // The last entry has no agent and gets ids[0]. The administrator and the agent keep a null
    // referrer, so ids[0] is not read while ids is still empty.
    if (!referrer && std::string_view(user.role) == "customer") referrer = ids[0];
    // Accounts are dated 30 days (2,592,000 seconds) before now, while the password change and the
    // update carry now itself.
    auto id = sql::insert(
        db,
        "INSERT INTO users (phone, name, email, company, role, status, agent_id, referrer_id,"
        " password_hash, password_changed_at, created_at, updated_at)"
        " VALUES (?, ?, '', ?, ?, 'active', ?, ?, ?, ?, ?, ?)",
        user.phone, user.name, user.company, user.role, agent, referrer, hashes[i], now,
        now - 30 * 86400, now);
    if (!id) return fail(id.error());
    ids.push_back(*id);
  }
  DemoUsers users{ids[0], ids[1], ids[2], ids[3], ids[4], kUsers[1].name, now, &settings};
  for (const Area* area : areas) {
    if (!area->seed) continue;
    // Areas write through the same connection, inside the open transaction; an error returns
    // before the mark and the commit.
    if (auto ok = area->seed(db, users); !ok) {
      return fail(std::string(area->name) + ": " + ok.error());
    }
  }
  // Written in the same transaction as the rows, so the mark cannot be committed without them.
  auto mark = sql::exec(db, "INSERT INTO meta (key, value) VALUES ('seeded', ?)", iso_time(now));
  if (!mark) return fail(mark.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return true;
}

Result<std::string> settle_admin_passwords(Connection& db, PasswordHasher& hasher,
                                           const Settings& settings, std::int64_t now) {
  auto admins =
      sql::all(db, "SELECT id, password_hash FROM users WHERE role = 'admin'", [](sql::Row& r) {
        return std::pair{r.int64("id"), r.text("password_hash")};
      });
  if (!admins) return fail(admins.error());
  std::vector<std::int64_t> shared;
  for (const auto& [id, hash] : *admins) {
    // With an empty initial password no administrator counts as sharing it, and nothing is
    // changed.
    if (!settings.initial_password.empty() && hasher.verify(hash, settings.initial_password)) {
      shared.push_back(id);
    }
  }
  if (shared.empty()) return std::string();
  // Stays empty when the operator chose the password; the update below and the return value both
  // rely on that.
  std::string generated = settings.admin_password.empty() ? new_password(16) : std::string();
  auto hash = hasher.hash(settings.admin_password.empty() ? generated : settings.admin_password);
  if (!hash) return fail(hash.error());
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  for (std::int64_t id : shared) {
    // Sessions opened with the shared password end with it. A generated password is one to
    // replace; one the operator chose is not.
    auto ok = sql::exec(db,
                        "UPDATE users SET password_hash = ?, password_initial = ?,"
                        " password_changed_at = ?, updated_at = ? WHERE id = ?",
                        *hash, generated.empty() ? 0 : 1, now, now, id);
    if (!ok) return fail(ok.error());
    // Sessions revoked earlier keep their original time.
    auto ended = sql::exec(
        db, "UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL", now, id);
    if (!ended) return fail(ended.error());
  }
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return generated;
}

// The two passwords are reported independently, each as newly generated, generated at an earlier
// start, or set by the operator.
void announce_demo_accounts(const App& app) {
  const Settings& s = app.settings;
  if (app.initial_password_generated) {
    // Shown once: the data folder keeps it for the account pages, the log does not.
    spdlog::info(
        "演示账号 13800000002（代理）/ 13800000003（客户），"
        "初始密码 {}（本数据目录首次启动时随机生成，仅显示这一次；可用 LUMORA_DEMO_PASSWORD 指定）",
        s.initial_password);
  } else if (s.initial_password_is_default) {
    spdlog::info(
        "演示账号 13800000002 / 13800000003，初始密码为本数据目录首次启动时显示的随机密码");
  } else {
    spdlog::info("演示账号 13800000002 / 13800000003，初始密码由 LUMORA_DEMO_PASSWORD 设定");
  }
  if (!app.generated_admin_password.empty()) {
    // Kept nowhere but in its hash: this line is the only place it is shown.
    spdlog::info(
        "管理员账号 13800000001，密码 {}（本数据目录首次启动时随机生成，仅显示这一次；"
        "可用 LUMORA_ADMIN_PASSWORD 指定）",
        app.generated_admin_password);
  } else if (s.admin_password.empty()) {
    spdlog::info("管理员账号 13800000001，密码为本数据目录首次启动时显示的随机密码");
  } else {
    spdlog::info("管理员账号 13800000001，密码由 LUMORA_ADMIN_PASSWORD 设定");
  }
}

}  // namespace lumora::platform
