#include "areas/oplog/oplog.hpp"

#include <spdlog/spdlog.h>

#include "areas/oplog/schema.hpp"
#include "core/area.hpp"
#include "core/query.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::oplog {

void note_as(Ctx& ctx, const AuthUser& actor, const Entry& entry) {
  auto ok = sql::exec(ctx.db(),
                      "INSERT INTO operation_logs (user_id, user_name, user_phone, role, action,"
                      " target, detail, ip, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      actor.id, actor.name, actor.phone, std::string(role_name(actor.role)),
                      std::string(entry.action), std::string(entry.target),
                      std::string(entry.detail), ctx.req.remote_addr, now_seconds());
  if (!ok) spdlog::warn("operation log not written: {}", ok.error());
}

void note(Ctx& ctx, const Entry& entry) {
  if (!ctx.user) {
    spdlog::warn("operation log: {} without a signed-in caller", entry.action);
    return;
  }
  note_as(ctx, *ctx.user, entry);
}

namespace {
constexpr Migration kSchema[] = {{29, schema::kOplog}};
}  // namespace

extern const Area kArea{.name = "oplog", .schema = kSchema};

}  // namespace lumora::platform::oplog
