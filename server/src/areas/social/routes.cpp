// Social accounts: QR-code authorisation through the platform's connector, and the bound
// accounts of the caller. Only the owner sees or uses an account or a session.
#include "areas/social/routes.hpp"

#include <algorithm>

#include "areas/social/connector.hpp"
#include "areas/social/demo_platform.hpp"
#include "areas/social/platforms.hpp"
#include "areas/social/store.hpp"
#include "core/app.hpp"
#include "core/feature_gate.hpp"
#include "core/qr.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::social {
namespace {

// Lookups filter by the caller's id, so another user's account or session gets the same answer as
// one that does not exist.
constexpr const char* kNoAccount = "账号不存在";
constexpr const char* kNoSession = "授权会话不存在";

// Where a phone on the network reaches this server: the operator's public origin, else the
// address this request came to.
std::string public_origin(Ctx& ctx) {
  // The configured origin wins because the Host header only reflects how this one caller reached
  // the server; a desktop using localhost would otherwise produce a QR code that a phone cannot
  // open.
  if (!ctx.app.settings.public_origin.empty()) return ctx.app.settings.public_origin;
  return "http://" + ctx.req.get_header_value("Host");
}

Reply list(Ctx& ctx) {
  // The platform filter is optional; without it list_accounts returns the caller's accounts on
  // every platform.
  auto accounts = list_accounts(ctx.db(), ctx.me().id, query(ctx.req, "platform"));
  if (!accounts) return server_error(accounts.error());
  json out = json::array();
  for (const auto& a : *accounts) out.push_back(account_json(a));
  return answer(std::move(out));
}

Reply stats(Ctx& ctx) { return answer_stored(account_stats(ctx.db(), ctx.me().id)); }

// Who serves each platform, so pages can mark the demonstration platform before any account
// is bound.
Reply platforms(Ctx&) {
  json out = json::array();
  for (const auto& p : kPlatforms) {
    const Connector& connector = connector_for(p.id);
    out.push_back({{"platform", p.id},
                   {"platformName", p.name},
                   {"connector", connector.id()},
                   {"connectorName", connector.name()},
                   {"isDemo", connector.id() == "demo"}});
  }
  return answer(std::move(out));
}

Reply start_session(Ctx& ctx, const std::string& platform, std::optional<std::int64_t> account_id,
                    const char* started) {
  // The route is open to either feature; the platform's own one decides.
  if (auto allowed = check_feature(ctx.db(), ctx.me(), platform_feature(platform)); !allowed) {
    return std::unexpected(allowed.error());
  }
  Connector& connector = connector_for(platform);
  std::int64_t now = ctx.now();
  std::string reference = random_hex(16);
  auto start =
      connector.start_authorisation(ctx.db(), platform, reference, public_origin(ctx), now);
  if (!start) return server_error(start.error());
  auto image = qr::png_data_url(start->qr_payload);
  if (!image) return server_error(image.error());
  NewSession session{platform,   std::string(connector.id()), reference,
                     account_id, start->qr_payload,           now + start->lifetime_seconds};
  auto id = insert_session(ctx.db(), ctx.me().id, session, now);
  if (!id) return server_error(id.error());
  return answer({{"sessionId", *id},
                 {"platform", platform},
                 {"platformName", platform_name(platform)},
                 {"qrcodeImage", *image},
                 {"expiresIn", start->lifetime_seconds},
                 {"status", "waiting"},
                 // The address the QR code holds, for someone at the desktop without a phone.
                 {"authUrl", start->qr_payload},
                 // Without a public origin the code opens only on this computer.
                 {"publicOriginMissing", ctx.app.settings.public_origin.empty()},
                 {"connector", connector.id()},
                 {"connectorName", connector.name()}},
                started);
}

Reply create_session(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string platform = f.text("platform", "平台", line(20));
  if (f.failed()) return f.refusal();
  if (!find_platform(platform)) return refuse(400, "不支持的平台: " + platform);
  // `userId` in the body plays no part: the session belongs to the caller.
  return start_session(ctx, platform, std::nullopt, "授权会话已创建");
}

// The platform comes from the stored account, not from the request, so a renewal stays on the
// platform the account was bound on.
Reply renew(Ctx& ctx) {
  auto account = load_account(ctx.db(), ctx.me().id, ctx.id_param());
  if (!account) return server_error(account.error());
  if (!*account) return refuse(404, kNoAccount);
  return start_session(ctx, (*account)->platform, (*account)->id, "重新授权会话已创建");
}

// Remaining seconds are reported only while waiting and never fall below zero, even if the clock
// has passed expires_at.
json session_state(const Session& s, std::int64_t now) {
  return {{"sessionId", s.id},
          {"status", s.status},
          {"platform", s.platform},
          {"platformName", platform_name(s.platform)},
          {"message", s.message},
          {"accountId", s.account_id ? json(*s.account_id) : json(nullptr)},
          {"authUrl", s.auth_url},
          {"expiresIn", s.status == "waiting" ? std::max<std::int64_t>(0, s.expires_at - now) : 0}};
}

// Asks the platform how a waiting session stands and records the end once it has one.
Result<Session> settle(Connection& db, std::int64_t user_id, Session s, std::int64_t now) {
  if (s.status != "waiting") return s;
  auto check = connector_for(s.platform).authorisation_state(db, s.reference, now);
  if (!check) return fail(check.error());
  std::string status;
  std::string message;
  switch (check->state) {
    case AuthorisationState::Waiting:
      if (now <= s.expires_at) return s;
      status = "expired";
      message = "二维码已过期，请重新发起授权";
      break;
    case AuthorisationState::Expired:
      status = "expired";
      message = "二维码已过期，请重新发起授权";
      break;
    case AuthorisationState::Declined:
      status = "failed";
      message = "授权已被拒绝，请重新发起";
      break;
    case AuthorisationState::Cancelled:
      status = "cancelled";
      message = "授权已取消";
      break;
    case AuthorisationState::Confirmed: {
      auto tx = Transaction::begin(db);
      if (!tx) return fail(tx.error());
      auto bound = bind_account(db, user_id, s, *check, now);
      if (!bound) return fail(bound.error());
      auto done =
          finish_session(db, s.id, "success", "已绑定账号「" + check->account_name + "」", *bound);
      if (!done) return fail(done.error());
      if (auto ok = tx->commit(); !ok) return fail(ok.error());
      s.status = "success";
      s.message = "已绑定账号「" + check->account_name + "」";
      s.account_id = *bound;
      return s;
    }
  }
  auto done = finish_session(db, s.id, status, message, std::nullopt);
  if (!done) return fail(done.error());
  s.status = status;
  s.message = message;
  return s;
}

Reply status(Ctx& ctx) {
  auto session = load_session(ctx.db(), ctx.me().id, ctx.id_param());
  if (!session) return server_error(session.error());
  if (!*session) return refuse(404, kNoSession);
  std::int64_t now = ctx.now();
  auto settled = settle(ctx.db(), ctx.me().id, std::move(**session), now);
  if (!settled) return server_error(settled.error());
  return answer(session_state(*settled, now));
}

Reply cancel(Ctx& ctx) {
  auto session = load_session(ctx.db(), ctx.me().id, ctx.id_param());
  if (!session) return server_error(session.error());
  if (!*session) return refuse(404, kNoSession);
  const Session& s = **session;
  if (s.status == "waiting") {
    if (auto ok = connector_for(s.platform).cancel_authorisation(ctx.db(), s.reference); !ok) {
      return server_error(ok.error());
    }
    if (auto ok = finish_session(ctx.db(), s.id, "cancelled", "授权已取消", std::nullopt); !ok) {
      return server_error(ok.error());
    }
  }
  auto again = load_session(ctx.db(), ctx.me().id, s.id);
  if (!again || !*again) return server_error(again ? "session vanished" : again.error());
  return answer(session_state(**again, ctx.now()), "授权已取消");
}

Reply unbind(Ctx& ctx) {
  // unbind_account yields false both for an unknown id and for another user's account.
  return answer_if_found(unbind_account(ctx.db(), ctx.me().id, ctx.id_param()), kNoAccount,
                         answer(json{{"id", ctx.id_param()}}, "已解绑"));
}

}  // namespace

void register_routes(Router& router, App&) {
  router.get("/api/social/accounts", Access::signed_in(), list);
  router.get("/api/social/accounts/stats", Access::signed_in(), stats);
  router.get("/api/social/platforms", Access::signed_in(), platforms);
  router.post(R"(/api/social/accounts/(\d+)/refresh)", Access::signed_in(), renew);
  router.post("/api/social/session/create", Access::signed_in(), create_session);
  router.get(R"(/api/social/session/(\d+)/status)", Access::signed_in(), status);
  router.post(R"(/api/social/session/(\d+)/cancel)", Access::signed_in(), cancel);
  router.post(R"(/api/social/unbind/(\d+))", Access::signed_in(), unbind);
  register_sandbox_routes(router);
}

}  // namespace lumora::platform::social
