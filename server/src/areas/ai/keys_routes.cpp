// Provider keys of a customer, sealed at rest; the AI calls read them back.
#include <httplib.h>
#include <sodium.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <set>

#include "areas/ai/provider_http.hpp"
#include "areas/ai/provider_keys.hpp"
#include "areas/ai/routes.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::ai {
namespace {

using ai::Provider;
using std::chrono::seconds;

constexpr seconds kTestLimit{15};

std::string mask_key(const std::string& key) {
  if (key.size() >= 16) return key.substr(0, 4) + "****" + key.substr(key.size() - 4);
  if (key.size() >= 8) return key.substr(0, 2) + "****" + key.substr(key.size() - 2);
  return "****";
}

// Keys travel in an HTTP header: printable ASCII without spaces only.
bool valid_key_text(const std::string& key) {
  if (key.empty() || key.size() > 512) return false;
  for (unsigned char c : key) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

struct KeyRow {
  std::int64_t id = 0;
  std::string provider;
  std::string sealed;
  std::string status;
  bool primary = false;
  bool secondary = false;
  std::int64_t usage = 0;
  std::optional<std::int64_t> limit;
  std::int64_t failures = 0;
  std::optional<std::int64_t> last_used;
  std::int64_t created = 0;
};

constexpr const char* kKeyColumns =
    "id, provider, api_key_sealed, status, is_primary, is_secondary, usage_count, usage_limit,"
    " fail_count, last_used_at, created_at";

KeyRow read_key_row(const Statement& stmt) {
  KeyRow row;
  row.id = stmt.int64(0);
  row.provider = stmt.text(1);
  row.sealed = stmt.text(2);
  row.status = stmt.text(3);
  row.primary = stmt.int64(4) != 0;
  row.secondary = stmt.int64(5) != 0;
  row.usage = stmt.int64(6);
  row.limit = stmt.optional_int64(7);
  row.failures = stmt.int64(8);
  row.last_used = stmt.optional_int64(9);
  row.created = stmt.int64(10);
  return row;
}

Result<std::vector<KeyRow>> key_rows(Connection& db, std::int64_t user_id) {
  auto stmt = db.prepare(std::string("SELECT ") + kKeyColumns +
                         " FROM provider_keys WHERE user_id = ? ORDER BY created_at, id");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, user_id);
  std::vector<KeyRow> rows;
  auto walked = for_each_row(*stmt, [&] { rows.push_back(read_key_row(*stmt)); });
  if (!walked) return fail(walked.error());
  return rows;
}

// The caller's own key, else nothing: another customer's key is "not found".
Result<std::optional<KeyRow>> own_key(Ctx& ctx) {
  auto stmt = ctx.db().prepare(std::string("SELECT ") + kKeyColumns +
                               " FROM provider_keys WHERE id = ? AND user_id = ?");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, ctx.id_param()).bind(2, ctx.me().id);
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<KeyRow>();
  return std::optional<KeyRow>(read_key_row(*stmt));
}

json key_entry(const KeyRow& row, const ai::KeyBox& box) {
  auto provider = ai::parse_provider(row.provider);
  auto clear = box.unseal(row.sealed);
  return {
      {"id", row.id},
      {"provider", row.provider},
      {"providerName", provider ? std::string(ai::provider_display_name(*provider)) : row.provider},
      {"apiKey", clear ? mask_key(*clear) : std::string("****")},
      {"status", row.status},
      {"isPrimary", row.primary},
      {"isSecondary", row.secondary},
      {"usage", row.usage},
      {"limit", row.limit ? json(*row.limit) : json(nullptr)},
      {"failCount", row.failures},
      {"lastUsedAt", iso_time_or_null(row.last_used)},
      {"createdAt", iso_time(row.created)}};
}

Reply list_keys(Ctx& ctx) {
  ctx.res.set_header("Cache-Control", "no-store");
  auto raw = query(ctx.req, "raw");
  if (raw && (*raw == "1" || *raw == "true")) {
    // The AI engine keeps one key per provider (the last it reads wins), so it gets the
    // key each provider should use: primary first, then the backup, then the newest.
    auto keys = ai::provider_keys_of(ctx.app.settings, ctx.db(), ctx.me().id);
    if (!keys) return server_error(keys.error());
    json list = json::array();
    std::set<Provider> seen;
    for (const auto& key : *keys) {
      if (!seen.insert(key.provider).second) continue;
      list.push_back({{"id", key.id},
                      // The canonical id: every spelling we accept maps to one the engine knows.
                      {"provider", ai::provider_id(key.provider)},
                      {"apiKey", key.api_key},
                      {"isPrimary", key.is_primary},
                      {"isSecondary", key.is_secondary}});
    }
    return answer(std::move(list));
  }
  auto box = ai::key_box(ctx.app.settings);
  if (!box) return server_error(box.error());
  auto rows = key_rows(ctx.db(), ctx.me().id);
  if (!rows) return server_error(rows.error());
  json list = json::array();
  for (const auto& row : *rows) list.push_back(key_entry(row, **box));
  return answer(std::move(list));
}

Reply add_key(Ctx& ctx) {
  auto body = parse_body(ctx.req);
  if (!body) return refuse(400, body.error());
  Fields fields(*body);
  std::string provider_name = trimmed(fields.text("provider", "服务商"));
  std::string api_key = trimmed(fields.text("apiKey", "API Key"));
  std::string secret_key = trimmed(fields.optional_text("secretKey", "Secret Key").value_or(""));
  bool secondary = fields.optional_flag("isSecondary", "isSecondary").value_or(false);
  if (fields.failed()) return refuse(400, fields.error());
  auto provider = ai::parse_provider(provider_name);
  if (!provider) return refuse(400, "不支持的服务商: " + provider_name);
  if (!valid_key_text(api_key)) {
    return refuse(400, "API Key 格式不正确（不能含空格或中文，最长 512 个字符）");
  }
  if (secret_key.empty()) secret_key = api_key;
  if (!valid_key_text(secret_key)) {
    return refuse(400, "Secret Key 格式不正确（不能含空格或中文，最长 512 个字符）");
  }
  auto box = ai::key_box(ctx.app.settings);
  if (!box) return server_error(box.error());

  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  auto rows = key_rows(ctx.db(), ctx.me().id);
  if (!rows) return server_error(rows.error());
  bool has_primary = false;
  for (const auto& row : *rows) {
    has_primary = has_primary || (row.primary && row.status == "active");
    auto existing = ai::parse_provider(row.provider);
    auto clear = (*box)->unseal(row.sealed);
    if (existing == provider && clear && *clear == api_key) {
      return refuse(400, "该 API Key 已添加");
    }
  }
  if (secondary) {
    auto clear = ctx.db().prepare("UPDATE provider_keys SET is_secondary = 0 WHERE user_id = ?");
    if (!clear) return server_error(clear.error());
    clear->bind(1, ctx.me().id);
    if (auto ok = clear->run(); !ok) return server_error(ok.error());
  }
  // The first key serves as the primary until the customer picks another.
  bool primary = !has_primary && !secondary;
  std::int64_t now = now_seconds();
  auto stmt = ctx.db().prepare(
      "INSERT INTO provider_keys (user_id, provider, api_key_sealed, secret_key_sealed,"
      " is_primary, is_secondary, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (!stmt) return server_error(stmt.error());
  stmt->bind(1, ctx.me().id)
      .bind(2, provider_name)
      .bind(3, (*box)->seal(api_key))
      .bind(4, (*box)->seal(secret_key))
      .bind(5, primary)
      .bind(6, secondary)
      .bind(7, now)
      .bind(8, now);
  if (auto ok = stmt->run(); !ok) return server_error(ok.error());
  std::int64_t id = ctx.db().last_insert_id();
  sodium_memzero(api_key.data(), api_key.size());
  sodium_memzero(secret_key.data(), secret_key.size());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  auto created =
      ctx.db().prepare(std::string("SELECT ") + kKeyColumns + " FROM provider_keys WHERE id = ?");
  if (!created) return server_error(created.error());
  created->bind(1, id);
  auto row = created->step();
  if (!row || !*row) return server_error("added key vanished");
  return answer(key_entry(read_key_row(*created), **box), "API Key 添加成功");
}

Reply delete_key(Ctx& ctx) {
  auto key = own_key(ctx);
  if (!key) return server_error(key.error());
  if (!*key) return refuse(404, "API Key 不存在");
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  auto del = ctx.db().prepare("DELETE FROM provider_keys WHERE id = ? AND user_id = ?");
  if (!del) return server_error(del.error());
  del->bind(1, (*key)->id).bind(2, ctx.me().id);
  if (auto ok = del->run(); !ok) return server_error(ok.error());
  if ((*key)->primary) {
    // Someone must stay primary: the backup moves up, else the oldest remaining key.
    auto promote = ctx.db().prepare(
        "UPDATE provider_keys SET is_primary = 1, is_secondary = 0 WHERE id ="
        " (SELECT id FROM provider_keys WHERE user_id = ? AND status = 'active'"
        "  ORDER BY is_secondary DESC, created_at, id LIMIT 1)");
    if (!promote) return server_error(promote.error());
    promote->bind(1, ctx.me().id);
    if (auto ok = promote->run(); !ok) return server_error(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  return answer({{"id", (*key)->id}}, "已删除");
}

Reply mark_key(Ctx& ctx, bool primary) {
  auto key = own_key(ctx);
  if (!key) return server_error(key.error());
  if (!*key) return refuse(404, "API Key 不存在");
  if (!primary && (*key)->primary) {
    return refuse(400, "主Key 不能设为备用，请先将其他 Key 设为主Key");
  }
  auto tx = Transaction::begin(ctx.db());
  if (!tx) return server_error(tx.error());
  const char* column = primary ? "is_primary" : "is_secondary";
  auto clear = ctx.db().prepare(std::string("UPDATE provider_keys SET ") + column +
                                " = 0 WHERE user_id = ?");
  if (!clear) return server_error(clear.error());
  clear->bind(1, ctx.me().id);
  if (auto ok = clear->run(); !ok) return server_error(ok.error());
  auto set = ctx.db().prepare(
      primary
          ? "UPDATE provider_keys SET is_primary = 1, is_secondary = 0, updated_at = ? WHERE id = ?"
          : "UPDATE provider_keys SET is_secondary = 1, updated_at = ? WHERE id = ?");
  if (!set) return server_error(set.error());
  set->bind(1, now_seconds()).bind(2, (*key)->id);
  if (auto ok = set->run(); !ok) return server_error(ok.error());
  if (auto ok = tx->commit(); !ok) return server_error(ok.error());
  return answer({{"id", (*key)->id}}, primary ? "已设置为主Key" : "已设为备用Key");
}

// The keys page reads `valid` next to `success`, so the envelope carries it at the top too.
Answer test_result(bool valid, const std::string& message) {
  Answer out = answer({{"valid", valid}, {"message", message}}, message);
  out.top["valid"] = valid;
  return out;
}

Reply test_key(Ctx& ctx) {
  auto key = own_key(ctx);
  if (!key) return server_error(key.error());
  if (!*key) return refuse(404, "API Key 不存在");
  auto provider = ai::parse_provider((*key)->provider);
  if (!provider) return test_result(false, "不支持的服务商: " + (*key)->provider);
  auto box = ai::key_box(ctx.app.settings);
  if (!box) return server_error(box.error());
  auto clear = (*box)->unseal((*key)->sealed);
  if (!clear) return test_result(false, clear.error());
  // Listing the models is the cheapest request that still checks the key.
  auto reply = ai::provider_request(ctx.app.settings, *provider, ai::models_path(*provider), *clear,
                                    std::nullopt, kTestLimit);
  if (!reply) return test_result(false, reply.error());
  if (reply->ok()) return test_result(true, "API Key 验证成功");
  if (reply->status == 401 || reply->status == 403) {
    return test_result(false, "API Key 无效或无权限（HTTP " + std::to_string(reply->status) + "）");
  }
  return test_result(false, ai::reply_failure(*provider, *reply));
}

Reply key_balance(Ctx& ctx) {
  auto key = own_key(ctx);
  if (!key) return server_error(key.error());
  if (!*key) return refuse(404, "API Key 不存在");
  // None of the three providers offers a balance query through its API key.
  return answer({{"balance", nullptr}, {"unit", nullptr}});
}

}  // namespace

void register_key_routes(Router& router, App& app) {
  // Create the key file at start, so a broken data folder shows at once.
  if (auto box = ai::key_box(app.settings); !box) spdlog::error("{}", box.error());

  router.get("/api/ai-config/keys", Access::signed_in(), list_keys);
  router.post("/api/ai-config/keys", Access::signed_in(), add_key);
  router.del(R"(/api/ai-config/keys/(\d+))", Access::signed_in(), delete_key);
  router.post(R"(/api/ai-config/keys/(\d+)/set-primary)", Access::signed_in(),
              [](Ctx& ctx) { return mark_key(ctx, true); });
  router.post(R"(/api/ai-config/keys/(\d+)/set-secondary)", Access::signed_in(),
              [](Ctx& ctx) { return mark_key(ctx, false); });
  router.post(R"(/api/ai-config/keys/(\d+)/test)", Access::signed_in(), test_key);
  router.get(R"(/api/ai-config/keys/(\d+)/balance)", Access::signed_in(), key_balance);
}

}  // namespace lumora::platform::ai
