// Shared record shapes: ISO times and the public form of a user.
#include "core/records.hpp"

#include <system_error>

#include "core/dates.hpp"
#include "core/security.hpp"

namespace lumora::platform {

// Builds the user record and times that API answers carry, decides whose data a caller may ask
// for, and logs sign-ins with a device, browser and system guessed from the user agent. A request
// for another user's data goes through requested_user, which relies on may_view_user for the
// decision. The remaining helpers check or measure text and prepare directories, and keep no state
// between calls.
std::string iso_time(std::int64_t seconds) { return utc_time(seconds, "%Y-%m-%dT%H:%M:%SZ"); }

json iso_time_or_null(std::optional<std::int64_t> seconds) {
  return seconds ? json(iso_time(*seconds)) : json(nullptr);
}

// An unknown id gives an empty optional, not an error. The LEFT JOIN keeps users who have no
// agent; their agent fields become JSON null.
Result<std::optional<json>> load_user(Connection& db, std::int64_t id) {
  auto stmt = db.prepare(
      "SELECT u.id, u.phone, u.name, u.email, u.company, u.role, u.target_role, u.status,"
      " u.agent_id, a.name, u.created_at, u.updated_at, u.password_initial"
      " FROM users u LEFT JOIN users a ON a.id = u.agent_id WHERE u.id = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<json>();
  // Columns are read by position, so a change to the SELECT list must shift these numbers too: 6
  // is target_role, 7 is status and 9 the agent's name.
  json user = {{"id", stmt->int64(0)},
               {"phone", stmt->text(1)},
               {"name", stmt->text(2)},
               {"username", stmt->text(2)},
               {"email", stmt->text(3)},
               {"company", stmt->text(4)},
               {"role", stmt->text(5)},
               {"status", stmt->text(7)},
               {"agentId", stmt->is_null(8) ? json(nullptr) : json(stmt->int64(8))},
               {"agentName", stmt->is_null(9) ? json(nullptr) : json(stmt->text(9))},
               {"createdAt", iso_time(stmt->int64(10))},
               {"updatedAt", iso_time(stmt->int64(11))},
               // The shell reminds the holder to choose a password of their own.
               {"passwordIsInitial", stmt->int64(12) != 0}};
  // Unlike the agent fields, this key is left out altogether when the column is NULL.
  if (!stmt->is_null(6)) user["targetRole"] = stmt->text(6);
  return std::optional<json>(std::move(user));
}

// Admins and callers asking about themselves are settled without a query. For an agent, the step
// result is itself the answer: a row exists only if that user's agent_id is the caller's id.
Result<bool> may_view_user(Ctx& ctx, std::int64_t user_id) {
  const AuthUser& me = ctx.me();
  if (me.role == Role::Admin || me.id == user_id) return true;
  if (me.role != Role::Agent) return false;
  auto stmt = ctx.db().prepare("SELECT 1 FROM users WHERE id = ? AND agent_id = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, user_id).bind(2, me.id);
  return stmt->step();
}

ApiResult<std::int64_t> requested_user(Ctx& ctx) {
  LUMORA_TRY(requested, query_id(ctx.req, "userId"));
  std::int64_t user_id = requested->value_or(ctx.me().id);
  // A failed lookup ends as a server error and a negative answer as 403; neither lets the id
  // through.
  auto allowed = may_view_user(ctx, user_id);
  if (!allowed) return server_error(allowed.error());
  if (!*allowed) return refuse(403, "没有权限访问");
  return user_id;
}

// A directory that already exists is no error here, and its permissions are then set as well.
Result<std::filesystem::path> private_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("无法创建目录 " + dir.string() + ": " + ec.message());
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  return dir;
}

// The length test comes first because the next tests index the first two characters. A number
// starting with 12 is refused, since its second digit is below 3.
bool valid_phone(std::string_view phone) {
  if (phone.size() != 11 || phone[0] != '1' || phone[1] < '3' || phone[1] > '9') return false;
  for (char c : phone) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

namespace {

// Tablets are tested first because an iPad's user agent can also contain "Mobile". An Android
// agent without "Tablet" counts as mobile, and an empty one as desktop.
std::string device_of(const std::string& agent) {
  if (agent.find("iPad") != std::string::npos || agent.find("Tablet") != std::string::npos) {
    return "tablet";
  }
  if (agent.find("Mobile") != std::string::npos || agent.find("Android") != std::string::npos) {
    return "mobile";
  }
  return "desktop";
}

// The order matters: Edge also names Chrome/ and Safari/, and Chrome also names Safari/, so the
// more specific marks must be tested first.
std::string browser_of(const std::string& agent) {
  if (agent.find("Edg/") != std::string::npos) return "Edge";
  if (agent.find("Chrome/") != std::string::npos) return "Chrome";
  if (agent.find("Firefox/") != std::string::npos) return "Firefox";
  if (agent.find("Safari/") != std::string::npos ||
      agent.find("AppleWebKit") != std::string::npos) {
    return "WebKit";
  }
  return "未知";
}

// Android agents usually mention Linux, and iPhone agents contain "like Mac OS X", so both must be
// matched before the desktop systems.
std::string os_of(const std::string& agent) {
  if (agent.find("Windows") != std::string::npos) return "Windows";
  if (agent.find("Android") != std::string::npos) return "Android";
  if (agent.find("iPhone") != std::string::npos || agent.find("iPad") != std::string::npos) {
    return "iOS";
  }
  if (agent.find("Mac OS") != std::string::npos) return "macOS";
  if (agent.find("Linux") != std::string::npos) return "Linux";
  return "未知";
}

}  // namespace

void record_login_event(Connection& db, std::optional<std::int64_t> user_id, const char* action,
                        const char* status, const std::string& user_agent, const std::string& ip,
                        const std::optional<std::string>& fail_reason, std::int64_t now) {
  auto stmt = db.prepare(
      "INSERT INTO login_logs (user_id, action, status, device, browser, os, ip, location,"
      " fail_reason, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!stmt) return;
  bool local = ip == "127.0.0.1" || ip == "::1" || ip.rfind("::ffff:127.", 0) == 0;
  stmt->bind(1, user_id)
      .bind(2, action)
      .bind(3, status)
      .bind(4, device_of(user_agent))
      .bind(5, browser_of(user_agent))
      .bind(6, os_of(user_agent))
      .bind(7, ip)
      .bind(8, local ? "本地" : "")
      .bind(9, fail_reason)
      .bind(10, now);
  (void)stmt->run();
}

}  // namespace lumora::platform

namespace lumora::platform {

// Text of nothing but blanks gives an empty string. For "  ab " begin is 2 and end is 3, so two
// characters are kept.
std::string trimmed(std::string text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Counts each byte that is not a UTF-8 continuation byte (binary 10xxxxxx): "é" is C3 A9 and
// counts once. The text is not validated, and a combining mark counts separately.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace lumora::platform
