// Sign-in, the caller's own account, sign-out and password reset.
#include <spdlog/spdlog.h>

#include "core/app.hpp"
#include "core/area.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::auth {
namespace {

constexpr std::size_t kPasswordMin = 6;
constexpr std::size_t kPasswordMax = 128;

std::optional<Role> role_for_login_type(std::string_view type) {
  if (type == "user" || type == "customer") return Role::Customer;
  if (type == "agent") return Role::Agent;
  if (type == "admin") return Role::Admin;
  return std::nullopt;
}

// Returns the problem with a new password, or an empty text.
std::string password_problem(const std::string& password) {
  if (password.size() < kPasswordMin) return "密码至少6位";
  if (password.size() > kPasswordMax) return "密码不能超过128位";
  return {};
}

// Pages that read these answers through the unwrapping client test `success` and read
// `message` on the payload, so the payload repeats them.
json outcome(std::string_view message) { return {{"success", true}, {"message", message}}; }

std::string masked(const std::string& phone) {
  if (phone.size() < 7) return "***";
  return phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4);
}

Result<void> revoke_sessions(Connection& db, std::int64_t user_id,
                             std::optional<std::int64_t> keep_session) {
  auto stmt = db.prepare(
      "UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL"
      " AND (? IS NULL OR id <> ?)");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, now_seconds()).bind(2, user_id).bind(3, keep_session).bind(4, keep_session);
  return stmt->run();
}

Result<void> store_password(Connection& db, std::int64_t user_id, const std::string& hash) {
  auto stmt = db.prepare(
      "UPDATE users SET password_hash = ?, password_changed_at = ?, updated_at = ? WHERE id = ?");
  if (!stmt) return fail(stmt.error());
  std::int64_t now = now_seconds();
  stmt->bind(1, hash).bind(2, now).bind(3, now).bind(4, user_id);
  return stmt->run();
}

Reply login(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string phone = f.text("phone", "手机号");
  std::string password = f.text("password", "密码");
  std::string login_type = f.optional_text("loginType", "账号类型").value_or("user");
  if (f.failed()) return refuse(400, f.error());
  auto wanted = role_for_login_type(login_type);
  if (!wanted) return refuse(400, "账号类型无效");
  if (phone.empty()) return refuse(400, "请输入手机号");
  if (password.empty()) return refuse(400, "请输入密码");

  App& app = ctx.app;
  std::int64_t now = now_seconds();
  if (std::int64_t wait = app.login_limiter.locked_for(phone, now); wait > 0) {
    std::int64_t minutes = (wait + 59) / 60;
    return refuse(429, "登录失败次数过多，请" + std::to_string(minutes) + "分钟后再试");
  }

  auto stmt = ctx.db().prepare("SELECT id, role, status, password_hash FROM users WHERE phone = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, phone);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  std::string user_agent = ctx.req.get_header_value("User-Agent");

  if (!*row) {
    app.hasher.verify_dummy(password);
    app.login_limiter.record_failure(phone, now);
    return refuse(401, "手机号或密码错误");
  }
  std::int64_t user_id = stmt->int64(0);
  std::string role = stmt->text(1);
  std::string status = stmt->text(2);
  std::string hash = stmt->text(3);
  stmt = fail("");  // release the read before writing

  if (!app.hasher.verify(hash, password)) {
    app.login_limiter.record_failure(phone, now);
    record_login_event(ctx.db(), user_id, "login", "failed", user_agent, ctx.req.remote_addr,
                       std::string("密码错误"));
    return refuse(401, "手机号或密码错误");
  }
  app.login_limiter.record_success(phone);
  if (parse_role(role) != wanted) {
    record_login_event(ctx.db(), user_id, "login", "failed", user_agent, ctx.req.remote_addr,
                       std::string("账号类型不匹配"));
    return refuse(400, "账号类型不匹配，请选择正确的账号类型后登录");
  }
  if (status != "active") {
    record_login_event(ctx.db(), user_id, "login", "failed", user_agent, ctx.req.remote_addr,
                       std::string("账号已冻结"));
    return refuse(403, "账号已被冻结，请联系管理员");
  }

  std::string token = new_token();
  std::int64_t expires = now + app.settings.token_ttl_seconds;
  auto insert = ctx.db().prepare(
      "INSERT INTO sessions (user_id, token_hash, created_at, expires_at) VALUES (?, ?, ?, ?)");
  if (!insert) return server_error(insert.error());
  insert->bind(1, user_id).bind(2, digest(token)).bind(3, now).bind(4, expires);
  if (auto ok = insert->run(); !ok) return server_error(ok.error());
  record_login_event(ctx.db(), user_id, "login", "success", user_agent, ctx.req.remote_addr,
                     std::nullopt);

  auto user = load_user(ctx.db(), user_id);
  if (!user || !*user) return server_error(user ? "user vanished" : user.error());
  return answer({{"token", token}, {"user", **user}, {"expiresAt", iso_time(expires)}}, "登录成功");
}

Reply me(Ctx& ctx) {
  auto user = load_user(ctx.db(), ctx.me().id);
  if (!user) return server_error(user.error());
  if (!*user) return refuse(401, "登录已过期，请重新登录");
  return answer(**user);
}

Reply update_me(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  auto name = f.optional_text("name", "姓名");
  if (!name) name = f.optional_text("username", "姓名");
  auto email = f.optional_text("email", "邮箱");
  auto company = f.optional_text("company", "公司");
  if (f.failed()) return refuse(400, f.error());
  if (name && name->size() > 64) return refuse(400, "姓名不能超过64个字符");
  if (company && company->size() > 128) return refuse(400, "公司名称过长");
  if (email && !email->empty() &&
      (email->size() > 128 || email->find('@') == std::string::npos ||
       email->find_first_of(" \t\r\n") != std::string::npos)) {
    return refuse(400, "邮箱格式不正确");
  }
  auto stmt = ctx.db().prepare(
      "UPDATE users SET name = COALESCE(?, name), email = COALESCE(?, email),"
      " company = COALESCE(?, company), updated_at = ? WHERE id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, name).bind(2, email).bind(3, company).bind(4, now_seconds()).bind(5, ctx.me().id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  auto user = load_user(ctx.db(), ctx.me().id);
  if (!user || !*user) return server_error(user ? "user vanished" : user.error());
  json data = std::move(**user);
  data["success"] = true;  // the profile page tests `success` on the payload it is handed
  return answer(std::move(data), "个人信息更新成功");
}

Reply change_password(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string old_password = f.text("oldPassword", "原密码");
  std::string new_password = f.text("newPassword", "新密码");
  if (f.failed()) return refuse(400, f.error());
  if (auto problem = password_problem(new_password); !problem.empty()) {
    return refuse(400, problem);
  }
  auto stmt = ctx.db().prepare("SELECT password_hash FROM users WHERE id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  if (!*row) return refuse(401, "登录已过期，请重新登录");
  std::string hash = stmt->text(0);
  stmt = fail("");
  // 400, not 401: a wrong old password must not end the caller's session in the client.
  if (!ctx.app.hasher.verify(hash, old_password)) return refuse(400, "原密码错误");
  auto new_hash = ctx.app.hasher.hash(new_password);
  if (!new_hash) return server_error(new_hash.error());

  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  if (auto ok = store_password(ctx.db(), ctx.me().id, *new_hash); !ok) {
    return server_error(ok.error());
  }
  // Every other sign-in of this account ends; the session that changed it stays.
  if (auto ok = revoke_sessions(ctx.db(), ctx.me().id, ctx.me().session_id); !ok) {
    return server_error(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  return answer(outcome("密码修改成功"), "密码修改成功");
}

Reply logout(Ctx& ctx) {
  auto stmt = ctx.db().prepare("UPDATE sessions SET revoked_at = ? WHERE id = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, now_seconds()).bind(2, ctx.me().session_id);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  record_login_event(ctx.db(), ctx.me().id, "logout", "success",
                     ctx.req.get_header_value("User-Agent"), ctx.req.remote_addr, std::nullopt);
  return answer(nullptr, "已退出登录");
}

Reply send_reset_code(Ctx& ctx, const std::string& phone) {
  if (!valid_phone(phone)) return refuse(400, "请输入正确的手机号");
  App& app = ctx.app;
  std::int64_t now = now_seconds();
  if (!app.reset_gate.try_pass(phone, now)) {
    return refuse(429, "验证码发送过于频繁，请稍后再试");
  }
  // The answer is the same whether or not the phone has an account.
  constexpr std::string_view kSent = "验证码已发送";
  auto stmt = ctx.db().prepare("SELECT id FROM users WHERE phone = ?");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, phone);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  if (!*row) return answer(outcome(kSent), kSent);
  std::int64_t user_id = stmt->int64(0);
  stmt = fail("");

  std::string code = new_reset_code();
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  // A new code replaces any earlier one.
  auto retire =
      ctx.db().prepare("UPDATE reset_codes SET used_at = ? WHERE user_id = ? AND used_at IS NULL");
  if (!retire) return server_error(retire.error());
  retire->bind(1, now).bind(2, user_id);
  if (auto ok = retire->run(); !ok) return server_error(ok.error());
  auto insert = ctx.db().prepare(
      "INSERT INTO reset_codes (user_id, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?)");
  if (!insert) return server_error(insert.error());
  insert->bind(1, user_id)
      .bind(2, digest(code))
      .bind(3, now)
      .bind(4, now + app.settings.reset_code_ttl_seconds);
  if (auto ok = insert->run(); !ok) return server_error(ok.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());

  std::int64_t minutes = app.settings.reset_code_ttl_seconds / 60;
  std::string text = "【LumoraAI】您的密码重置验证码为 " + code + "，" + std::to_string(minutes) +
                     " 分钟内有效。如非本人操作请忽略。";
  // No SMS gateway here: the code is shown only in development mode.
  if (app.settings.dev_outbox) {
    spdlog::info("[开发发件箱] {} {}", masked(phone), text);
    app.outbox.push({phone, text, now});
  } else {
    spdlog::info("已为 {} 生成密码重置验证码（未配置短信网关；开启 LUMORA_DEV_OUTBOX 可查看）",
                 masked(phone));
  }
  return answer(outcome(kSent), kSent);
}

Reply send_reset_code_route(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string phone = f.text("phone", "手机号");
  if (f.failed()) return refuse(400, f.error());
  return send_reset_code(ctx, phone);
}

Reply send_code(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string phone = f.text("phone", "手机号");
  std::string type = f.optional_text("type", "类型").value_or("register");
  if (f.failed()) return refuse(400, f.error());
  if (type == "reset" || type == "reset-password") return send_reset_code(ctx, phone);
  return refuse(403, "暂不支持自主注册，请联系服务代理商或平台管理员开通账号");
}

Reply reset_password(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields f(*body);
  std::string phone = f.text("phone", "手机号");
  std::string code = f.text("code", "验证码");
  std::string new_password = f.text("newPassword", "新密码");
  if (f.failed()) return refuse(400, f.error());
  if (!valid_phone(phone)) return refuse(400, "请输入正确的手机号");
  if (auto problem = password_problem(new_password); !problem.empty()) {
    return refuse(400, problem);
  }
  constexpr std::string_view kRefused = "验证码错误或已过期";
  std::int64_t now = now_seconds();
  auto stmt = ctx.db().prepare(
      "SELECT c.id, c.code_hash, u.id FROM reset_codes c JOIN users u ON u.id = c.user_id"
      " WHERE u.phone = ? AND c.used_at IS NULL AND c.expires_at > ?"
      " ORDER BY c.id DESC LIMIT 1");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, phone).bind(2, now);
  auto row = stmt->step();
  if (!row) return server_error(row.error());
  if (!*row) return refuse(400, kRefused);
  std::int64_t code_id = stmt->int64(0);
  std::string code_hash = stmt->text(1);
  std::int64_t user_id = stmt->int64(2);
  stmt = fail("");

  if (!constant_time_equal(code_hash, digest(code))) {
    // Five wrong guesses use the code up.
    auto count = ctx.db().prepare(
        "UPDATE reset_codes SET attempts = attempts + 1,"
        " used_at = CASE WHEN attempts + 1 >= 5 THEN ? ELSE used_at END WHERE id = ?");
    if (!count) return server_error(count.error());
    count->bind(1, now).bind(2, code_id);
    if (auto ok = count->run(); !ok) return server_error(ok.error());
    return refuse(400, kRefused);
  }
  auto hash = ctx.app.hasher.hash(new_password);
  if (!hash) return server_error(hash.error());

  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  // Taking the code inside the write lock lets only one of two racing resets use it.
  auto take =
      ctx.db().prepare("UPDATE reset_codes SET used_at = ? WHERE id = ? AND used_at IS NULL");
  if (!take) return server_error(take.error());
  take->bind(1, now).bind(2, code_id);
  if (auto ok = take->run(); !ok) return server_error(ok.error());
  if (ctx.db().changes() != 1) return refuse(400, kRefused);
  if (auto ok = store_password(ctx.db(), user_id, *hash); !ok) {
    return server_error(ok.error());
  }
  if (auto ok = revoke_sessions(ctx.db(), user_id, std::nullopt); !ok) {
    return server_error(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  ctx.app.login_limiter.record_success(phone);
  return answer(outcome("密码重置成功"), "密码重置成功");
}

Reply login_logs(Ctx& ctx) {
  auto requested = requested_user(ctx);
  if (!requested) return std::unexpected(requested.error());
  std::int64_t user_id = *requested;
  auto action = query(ctx.req, "action");
  auto status = query(ctx.req, "status");
  if (action && *action != "login" && *action != "logout") {
    return refuse(400, "参数 action 无效（可选 login、logout）");
  }
  if (status && *status != "success" && *status != "failed") {
    return refuse(400, "参数 status 无效（可选 success、failed）");
  }
  auto stmt = ctx.db().prepare(
      "SELECT id, action, status, device, browser, os, ip, location, fail_reason, created_at"
      " FROM login_logs WHERE user_id = ?1 AND (?2 IS NULL OR action = ?2)"
      " AND (?3 IS NULL OR status = ?3) ORDER BY created_at DESC, id DESC LIMIT 200");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, user_id).bind(2, action).bind(3, status);
  json logs = json::array();
  auto walked = for_each_row(*stmt, [&] {
    logs.push_back({{"id", stmt->int64(0)},
                    {"action", stmt->text(1)},
                    {"status", stmt->text(2)},
                    {"device", stmt->text(3)},
                    {"browser", stmt->text(4)},
                    {"os", stmt->text(5)},
                    {"ip", stmt->text(6)},
                    {"location", stmt->text(7)},
                    {"failReason", stmt->is_null(8) ? json(nullptr) : json(stmt->text(8))},
                    {"createdAt", iso_time(stmt->int64(9))}});
  });
  if (!walked) return server_error(walked.error());
  return answer({{"logs", std::move(logs)}});
}

Reply register_account(Ctx&) {
  return refuse(403, "暂不支持自主注册，请联系服务代理商或平台管理员开通账号");
}

}  // namespace

void register_routes(Router& router, App&) {
  router.post("/api/auth/login", Access::open(), login);
  router.post("/api/auth/register", Access::open(), register_account);
  router.post("/api/auth/send-code", Access::open(), send_code);
  router.post("/api/auth/send-reset-code", Access::open(), send_reset_code_route);
  router.post("/api/auth/reset-password", Access::open(), reset_password);
  router.get("/api/auth/me", Access::signed_in(), me);
  router.put("/api/auth/me", Access::signed_in(), update_me);
  router.put("/api/auth/password", Access::signed_in(), change_password);
  router.put("/api/account/password", Access::signed_in(), change_password);
  router.post("/api/auth/logout", Access::signed_in(), logout);
  router.get("/api/auth/login-logs", Access::signed_in(), login_logs);
}

extern const Area kArea{.name = "auth", .routes = register_routes};

}  // namespace lumora::platform::auth
