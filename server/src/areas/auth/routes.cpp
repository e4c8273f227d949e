// Sign-in, the caller's own account, sign-out and password reset.
#include "areas/auth/routes.hpp"

#include <spdlog/spdlog.h>

#include "areas/auth/limits.hpp"
#include "areas/auth/store.hpp"
#include "areas/oplog/oplog.hpp"
#include "core/app.hpp"
#include "core/dates.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/sort_order.hpp"
#include "core/stored.hpp"

namespace lumora::platform::auth {
namespace {

// Serves sign-in, the caller's profile, password change and reset, sign-out and the sign-in log,
// and binds the handlers to their paths at the end. A handler parses and checks its fields, calls
// the store, and turns a store error into a server error and a broken rule into a refusal. Sign-in
// takes a place with the shared limiter, holds it while the password is checked, and opens a
// session only after the role and status checks. A reset takes two requests: the first stores a
// code's digest, the second hands the typed code's digest and the new hash to one store call.
constexpr std::size_t kPasswordMin = 6;
constexpr std::size_t kPasswordMax = 128;

// `user` and `customer` both name the customer role. An unknown word gives no value, which login
// answers with 400.
std::optional<Role> role_for_login_type(std::string_view type) {
  if (type == "user" || type == "customer") return Role::Customer;
  if (type == "agent") return Role::Agent;
  if (type == "admin") return Role::Admin;
  return std::nullopt;
}

// Returns the problem with a new password, or an empty text.
std::string password_problem(const std::string& password) {
  if (char_count(password) < kPasswordMin) return "密码至少6位";
  if (char_count(password) > kPasswordMax) return "密码不能超过128位";
  return {};
}

// Agents read the initial password, so no administrator may take it.
constexpr const char* kAdminInitialText = "管理员不能使用初始密码，请设置其他密码";
bool shared_with_agents(const App& app, Role role, const std::string& password) {
  // With no initial password configured there is nothing to compare, so the rule is off. Other
  // roles may choose the initial password; only administrators are refused it.
  return role == Role::Admin && !app.settings.initial_password.empty() &&
         constant_time_equal(password, app.settings.initial_password);
}

// Pages that read these answers through the unwrapping client test `success` and read
// `message` on the payload, so the payload repeats them.
json outcome(std::string_view message) { return {{"success", true}, {"message", message}}; }

// Keeps the first three and last four bytes: 12345678901 becomes 123****8901. Shorter texts are
// hidden whole, which also keeps `size() - 4` from wrapping below zero.
std::string masked(const std::string& phone) {
  if (phone.size() < 7) return "***";
  return phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4);
}

// The limiter object holds only its rules, so building one per call loses no counts; those live in
// the database.
SharedLoginLimiter limiter_of(const App& app) {
  return {app.settings.login_max_failures, app.settings.login_lock_seconds};
}

// A sign-in try held against the limiter until its password is judged; one that ends
// before (a server failure) gives its place back.
class HeldTry {
 public:
  // Build it only after try_begin has let the same phone and address through, because the
  // destructor gives that place back.
  HeldTry(Ctx& ctx, std::string phone, std::int64_t now)
      : ctx_(ctx), limiter_(limiter_of(ctx.app)), phone_(std::move(phone)), now_(now) {}
  // A copy would give the same place back a second time when it is destroyed.
  HeldTry(const HeldTry&) = delete;
  HeldTry& operator=(const HeldTry&) = delete;
  ~HeldTry() {
    // Covers the returns that judge no password, such as a failed account lookup in login.
    if (!settled_) note(limiter_.release(ctx_.db(), phone_, ctx_.req.remote_addr, now_));
  }
  void failed(std::int64_t now) {
    note(limiter_.record_failure(ctx_.db(), phone_, ctx_.req.remote_addr, now));
    // Set even when the write failed, so that the destructor does not also release a try that was
    // judged.
    settled_ = true;
  }
  void passed() {
    note(limiter_.record_success(ctx_.db(), phone_, ctx_.req.remote_addr));
    settled_ = true;
  }

 private:
  // Limiter errors are logged and go no further: the password has already decided the answer, and
  // a destructor has no way to return one.
  static void note(const Result<void>& ok) {
    if (!ok) spdlog::error("sign-in limiter: {}", ok.error());
  }
  Ctx& ctx_;
  SharedLoginLimiter limiter_;
  std::string phone_;
  std::int64_t now_;
  bool settled_ = false;
};

Reply login(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string phone = f.text("phone", "手机号", line(20));
  std::string password = f.text("password", "密码", line(kPasswordMax));
  std::string login_type = f.optional_text("loginType", "账号类型", line(20)).value_or("user");
  if (f.failed()) return f.refusal();
  auto wanted = role_for_login_type(login_type);
  if (!wanted) return refuse(400, "账号类型无效");
  if (phone.empty()) return refuse(400, "请输入手机号");
  if (password.empty()) return refuse(400, "请输入密码");

  App& app = ctx.app;
  std::int64_t now = ctx.now();
  // The place is taken before the account is looked up, so tries running side by side are counted
  // while their passwords are still being checked.
  auto wait = limiter_of(app).try_begin(ctx.db(), phone, ctx.req.remote_addr, now);
  if (!wait) return server_error(wait.error());
  if (*wait > 0) {
    // Rounds up to whole minutes: 60 seconds gives 1 and 61 gives 2, so nobody is told to come
    // back too early.
    std::int64_t minutes = (*wait + 59) / 60;
    return refuse(429, "登录失败次数过多，请" + std::to_string(minutes) + "分钟后再试");
  }
  HeldTry held(ctx, phone, now);

  auto found = find_credentials(ctx.db(), phone);
  if (!found) return server_error(found.error());
  std::string user_agent = ctx.req.get_header_value("User-Agent");
  if (!*found) {
    // An unknown phone still goes through the hasher and gets the same answer as a wrong password,
    // so the reply does not tell the two apart. No login event is recorded, as there is no account
    // id to put it under.
    app.hasher.verify_dummy(password);
    held.failed(now);
    return refuse(401, "手机号或密码错误");
  }
  const Credentials& account = **found;
  if (!app.hasher.verify(account.password_hash, password)) {
    held.failed(now);
    record_login_event(ctx.db(), account.id, "login", "failed", user_agent, ctx.req.remote_addr,
                       std::string("密码错误"), ctx.now());
    return refuse(401, "手机号或密码错误");
  }
  // The password was right, so the limiter entry is cleared here even if the role or status check
  // below turns the sign-in away.
  held.passed();
  // Accounts opened before the flag existed are found out here, with the password at hand.
  if (!ctx.app.settings.initial_password.empty() &&
      constant_time_equal(password, ctx.app.settings.initial_password)) {
    if (auto ok = mark_initial_password(ctx.db(), account.id); !ok) {
      spdlog::warn("initial-password flag of user {} not kept: {}", account.id, ok.error());
    }
  }
  // Hashes made with weaker limits (older settings, test runs) are replaced while the
  // password is at hand; a failure here must not stop the sign-in.
  if (app.hasher.needs_rehash(account.password_hash)) {
    if (auto stronger = app.hasher.hash(password)) {
      if (auto ok = replace_hash(ctx.db(), account.id, *stronger); !ok) {
        spdlog::warn("rehash of user {} failed: {}", account.id, ok.error());
      }
    }
  }
  // The role and status checks come after the password check, so only someone who knows the
  // password learns that the account type is wrong or the account is frozen.
  if (parse_role(account.role) != wanted) {
    record_login_event(ctx.db(), account.id, "login", "failed", user_agent, ctx.req.remote_addr,
                       std::string("账号类型不匹配"), ctx.now());
    return refuse(400, "账号类型不匹配，请选择正确的账号类型后登录");
  }
  if (account.status != "active") {
    record_login_event(ctx.db(), account.id, "login", "failed", user_agent, ctx.req.remote_addr,
                       std::string("账号已冻结"), ctx.now());
    return refuse(403, "账号已被冻结，请联系管理员");
  }

  std::string token = new_token();
  std::int64_t expires = now + app.settings.token_ttl_seconds;
  // The database gets only the token's digest; the token itself leaves in the answer below. The
  // expiry counts from `now`, read before the password was checked.
  if (auto ok = create_session(ctx.db(), account.id, digest(token), now, expires); !ok) {
    return server_error(ok.error());
  }
  record_login_event(ctx.db(), account.id, "login", "success", user_agent, ctx.req.remote_addr,
                     std::nullopt, ctx.now());

  auto user = load_user(ctx.db(), account.id);
  // Two cases share this branch: the query failed and has its own error text, or the account's row
  // is gone since the lookup and needs a fixed one.
  if (!user || !*user) return server_error(user ? "user vanished" : user.error());
  // The route is open, so the context has no signed-in user yet. The operation log is given an
  // actor put together from the account just checked.
  AuthUser actor{account.id, *wanted, phone, (**user).value("name", ""), std::nullopt, 0};
  oplog::note_as(ctx, actor, {oplog::action::kSignIn, "账号 " + phone, "登录成功"});
  return answer({{"token", token}, {"user", **user}, {"expiresAt", iso_time(expires)}}, "登录成功");
}

Reply me(Ctx& ctx) {
  auto user = load_user(ctx.db(), ctx.me().id);
  if (!user) return server_error(user.error());
  // The session was accepted but its account no longer has a row, so the client is told to sign in
  // again.
  if (!*user) return refuse(401, "登录已过期，请重新登录");
  return answer(**user);
}

Reply update_me(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto name = f.optional_text("name", "姓名", line(64));
  // `username` is a second spelling of the same field, read only when `name` gives no value, so
  // `name` wins if both are sent.
  if (!name) name = f.optional_text("username", "姓名", line(64));
  auto email = f.optional_text("email", "邮箱", line(128));
  auto company = f.optional_text("company", "公司", line(100));
  if (f.failed()) return f.refusal();
  // An empty address passes. Otherwise the test asks only for an @ and no blanks or line breaks:
  // `a@b` passes, `a b@c` does not.
  if (email && !email->empty() &&
      (email->find('@') == std::string::npos ||
       email->find_first_of(" \t\r\n") != std::string::npos)) {
    return refuse(400, "邮箱格式不正确");
  }
  if (auto ok = update_profile(ctx.db(), ctx.me().id, {name, email, company}, ctx.now()); !ok) {
    return server_error(ok.error());
  }
  // Read back after the update, so the answer shows the stored profile and not just the fields
  // that were sent.
  auto user = load_user(ctx.db(), ctx.me().id);
  if (!user || !*user) return server_error(user ? "user vanished" : user.error());
  json data = std::move(**user);
  data["success"] = true;  // the profile page tests `success` on the payload it is handed
  return answer(std::move(data), "个人信息更新成功");
}

Reply change_password(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string old_password = f.text("oldPassword", "原密码", line(kPasswordMax));
  std::string new_password = f.text("newPassword", "新密码", line(kPasswordMax));
  if (f.failed()) return f.refusal();
  if (auto problem = password_problem(new_password); !problem.empty()) {
    return refuse(400, problem);
  }
  if (shared_with_agents(ctx.app, ctx.me().role, new_password)) {
    return refuse(400, kAdminInitialText);
  }
  auto stored = password_hash(ctx.db(), ctx.me().id);
  if (!stored) return server_error(stored.error());
  if (!*stored) return refuse(401, "登录已过期，请重新登录");
  const std::string& hash = **stored;
  // 400, not 401: a wrong old password must not end the caller's session in the client.
  if (!ctx.app.hasher.verify(hash, old_password)) return refuse(400, "原密码错误");
  // Hashing is slow on purpose, so it is finished before the transaction opens and does not hold
  // up other writers.
  auto new_hash = ctx.app.hasher.hash(new_password);
  if (!new_hash) return server_error(new_hash.error());

  // The new hash and the end of the other sessions are committed together, so the password does
  // not change while older sign-ins live on.
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  std::int64_t now = ctx.now();
  if (auto ok = store_password(ctx.db(), ctx.me().id, *new_hash, now, PasswordFrom::Holder); !ok) {
    return server_error(ok.error());
  }
  // Every other sign-in of this account ends; the session that changed it stays.
  if (auto ok = revoke_sessions(ctx.db(), ctx.me().id, ctx.me().session_id, now); !ok) {
    return server_error(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  return answer(outcome("密码修改成功"), "密码修改成功");
}

Reply logout(Ctx& ctx) {
  // Revoked first, so a sign-out is recorded only once the session has really ended.
  if (auto ok = revoke_session(ctx.db(), ctx.me().session_id, ctx.now()); !ok) {
    return server_error(ok.error());
  }
  record_login_event(ctx.db(), ctx.me().id, "logout", "success",
                     ctx.req.get_header_value("User-Agent"), ctx.req.remote_addr, std::nullopt,
                     ctx.now());
  oplog::note(ctx, {oplog::action::kSignOut, "账号 " + ctx.me().phone, "退出登录"});
  return answer(nullptr, "已退出登录");
}

Reply send_reset_code(Ctx& ctx, const std::string& phone) {
  if (!valid_phone(phone)) return refuse(400, "请输入正确的手机号");
  App& app = ctx.app;
  std::int64_t now = ctx.now();
  // The gate comes before the account lookup, so a phone without an account runs into the same 429
  // as one with an account.
  auto passed =
      pass_reset_send_gate(ctx.db(), phone, now, app.settings.reset_code_interval_seconds);
  if (!passed) return server_error(passed.error());
  if (!*passed) return refuse(429, "验证码发送过于频繁，请稍后再试");
  // The answer is the same whether or not the phone has an account.
  // Nothing is sent anywhere a user could read it, so the answer says the code was made.
  constexpr std::string_view kSent = "验证码已生成";
  auto user_id = user_id_by_phone(ctx.db(), phone);
  if (!user_id) return server_error(user_id.error());
  if (!*user_id) return answer(outcome(kSent), kSent);

  std::string code = new_reset_code();
  // Only the digest is stored, so reset_password has to digest the typed code in the same way
  // before handing it on.
  if (auto ok = replace_reset_code(ctx.db(), **user_id, digest(code), now,
                                   now + app.settings.reset_code_ttl_seconds);
      !ok) {
    return server_error(ok.error());
  }
  // Rounds down to whole minutes: 300 seconds reads as 5 and 90 as 1, so the text never promises
  // more time than the code has.
  std::int64_t minutes = app.settings.reset_code_ttl_seconds / 60;
  std::string text = "【LumoraAI】您的密码重置验证码为 " + code + "，" + std::to_string(minutes) +
                     " 分钟内有效。如非本人操作请忽略。";
  // There is no SMS gateway: the operator reads the code in the log and passes it on.
  spdlog::warn("未配置短信网关，{} 的密码重置验证码为 {}（{} 分钟内有效）", masked(phone), code,
               minutes);
  if (app.settings.dev_outbox) app.outbox.push({phone, text, now});
  return answer(outcome(kSent), kSent);
}

// How the reset page tells its reader where the code goes.
Reply reset_delivery(Ctx& ctx) {
  return answer({{"sms", false}, {"notice", ctx.app.settings.reset_code_notice}});
}

Reply send_reset_code_route(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string phone = f.text("phone", "手机号", line(20));
  if (f.failed()) return f.refusal();
  return send_reset_code(ctx, phone);
}

Reply send_code(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string phone = f.text("phone", "手机号", line(20));
  // A request without a type counts as a registration and ends in the refusal below; only the two
  // reset words lead to a code.
  std::string type = f.optional_text("type", "类型", line(20)).value_or("register");
  if (f.failed()) return f.refusal();
  if (type == "reset" || type == "reset-password") return send_reset_code(ctx, phone);
  return refuse(403, "暂不支持自主注册，请联系服务代理商或平台管理员开通账号");
}

Reply reset_password(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string phone = f.text("phone", "手机号", line(20));
  std::string code = f.text("code", "验证码", line(10));
  std::string new_password = f.text("newPassword", "新密码", line(kPasswordMax));
  if (f.failed()) return f.refusal();
  if (!valid_phone(phone)) return refuse(400, "请输入正确的手机号");
  if (auto problem = password_problem(new_password); !problem.empty()) {
    return refuse(400, problem);
  }
  constexpr std::string_view kRefused = "验证码错误或已过期";
  // A code of another length is refused before any hashing and does not reach try_reset, so it is
  // not handed over as a failed try. It gets the same text as a wrong code.
  if (code.size() != 6) return refuse(400, kRefused);
  if (!ctx.app.settings.initial_password.empty() &&
      constant_time_equal(new_password, ctx.app.settings.initial_password)) {
    // The caller is not signed in here, so the role has to be looked up by phone. This happens
    // only when the new password equals the initial one; a phone without an account passes on to
    // try_reset.
    auto holder = find_credentials(ctx.db(), phone);
    if (!holder) return server_error(holder.error());
    if (*holder && parse_role((*holder)->role) == Role::Admin) {
      return refuse(400, kAdminInitialText);
    }
  }
  // Hashed first: the check and the change then take one short write transaction.
  auto hash = ctx.app.hasher.hash(new_password);
  if (!hash) return server_error(hash.error());
  std::int64_t now = ctx.now();
  const std::int64_t window = ctx.app.settings.reset_address_window_seconds;
  ResetTry attempt{.phone = phone,
                   .address = ctx.req.remote_addr,
                   .code_hash = digest(code),
                   .new_password_hash = *hash,
                   .now = now,
                   .day = local_day_number(now),
                   .max_failures_per_day = ctx.app.settings.reset_max_failures_per_day,
                   .address_window = now / window,
                   .max_failures_per_address = ctx.app.settings.reset_max_failures_per_address};
  auto outcome_of_try = try_reset(ctx.db(), attempt);
  if (!outcome_of_try) return server_error(outcome_of_try.error());
  switch (*outcome_of_try) {
    case ResetOutcome::TooManyFailures:
      return refuse(429, "今日验证码错误次数过多，请明天再试");
    case ResetOutcome::AddressBusy: {
      // Seconds until the next window starts, rounded up to minutes. With a window of 3600 and now
      // at 7300, the next one starts at 10800, 3500 seconds away, and (3500 + 59) / 60 gives 59.
      std::int64_t minutes = ((now / window + 1) * window - now + 59) / 60;
      return refuse(429, "验证码错误次数过多，请" + std::to_string(minutes) + "分钟后再试");
    }
    case ResetOutcome::WrongCode:
      return refuse(400, kRefused);
    case ResetOutcome::Done:
      break;
  }
  // Lifts the sign-in locks that old wrong passwords left on this phone, whatever the address. The
  // new password is already stored, so a failure here is logged and the reset still counts as
  // done.
  if (auto cleared = limiter_of(ctx.app).clear_phone(ctx.db(), phone); !cleared) {
    spdlog::error("sign-in limiter: {}", cleared.error());
  }
  return answer(outcome("密码重置成功"), "密码重置成功");
}

constexpr SortColumn kLoginLogSort[] = {{"createdAt", "created_at"}};

// Treats an empty parameter as an absent one, so `?sort=` falls back to the default order.
std::optional<std::string> given(const Ctx& ctx, const char* key) {
  auto value = query(ctx.req, key);
  return value && !value->empty() ? value : std::nullopt;
}

Reply list_login_logs(Ctx& ctx) {
  LUMORA_TRY(requested, requested_user(ctx));
  std::int64_t user_id = *requested;
  auto action = query(ctx.req, "action");
  auto status = query(ctx.req, "status");
  // The filter may be left out but not left empty: `?action=` matches neither word and is refused.
  // The status filter below works the same way.
  if (action && *action != "login" && *action != "logout") {
    return refuse(400, "参数 action 无效（可选 login、logout）");
  }
  if (status && *status != "success" && *status != "failed") {
    return refuse(400, "参数 status 无效（可选 success、failed）");
  }
  LUMORA_TRY(page, read_page(ctx.req, 20));
  LUMORA_TRY(order, bad_request(order_by(given(ctx, "sort"), given(ctx, "order"), kLoginLogSort,
                                         "ORDER BY created_at DESC", "id DESC")));
  // The direction is read back from the end of the finished clause, so it depends on the exact
  // spelling of the `id DESC` tie-break passed above. A clause ending in `created_at ASC, id DESC`
  // gives true; the default order gives false.
  auth::LoginLogQuery q{action, status, order->ends_with("ASC, id DESC")};
  auto logs = auth::login_logs(ctx.db(), user_id, q, page->size, page->offset());
  if (!logs) return server_error(logs.error());
  // The paged answer with its list under `logs`, the name this list has always had.
  Answer out = paged(std::move(logs->page.rows), *page, logs->page.total);
  // The rows are moved to the new key first, and only then is the emptied old key erased.
  out.data["logs"] = std::move(out.data["list"]);
  out.data.erase("list");
  out.data["suspiciousCount"] = logs->suspicious;
  return out;
}

// What the agent and administrator pages show as the password of new and reset accounts.
Reply initial_password(Ctx& ctx) {
  // The body carries a password, and `no-store` tells browsers and proxies not to keep a copy.
  ctx.res.set_header("Cache-Control", "no-store");
  return answer({{"initialPassword", ctx.app.settings.initial_password}});
}

// Keeps the path answering with the reason, in the same words send_code uses for a registration.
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
  router.get("/api/auth/reset-delivery", Access::open(), reset_delivery);
  // The handlers for the profile, password and sign-out read `ctx.me()` without testing it, so
  // their routes must stay behind a signed-in access rule.
  router.get("/api/auth/me", Access::signed_in(), me);
  router.put("/api/auth/me", Access::signed_in(), update_me);
  router.put("/api/auth/password", Access::signed_in(), change_password);
  // A second path to the same handler, so a change to it reaches both.
  router.put("/api/account/password", Access::signed_in(), change_password);
  router.post("/api/auth/logout", Access::signed_in(), logout);
  router.get("/api/auth/login-logs", Access::signed_in(), list_login_logs);
  router.get("/api/auth/initial-password", Access::only({Role::Admin, Role::Agent}),
             initial_password);
}

}  // namespace lumora::platform::auth
