// Provider keys of a customer, sealed at rest; the AI calls read them back.
#include <httplib.h>
#include <sodium.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <set>

#include "areas/ai/routes.hpp"
#include "areas/ai_common/provider_http.hpp"
#include "areas/ai_common/provider_keys.hpp"
#include "areas/ai_common/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::ai {
namespace {

using ai::Provider;
using std::chrono::seconds;

// Serves a signed-in customer's provider keys: listing, adding, deleting, choosing the primary or
// secondary one, testing, and a balance reply. The handlers with an id in their path start from
// path_key, which looks the row up under the caller's user id and ends the request with 404 when
// there is none. A new key is checked, sealed by insert_key with the box from key_box, read back
// and shown masked. Clear text comes back out in three places: key_entry masks it, test_key sends
// it to the provider, and the raw listing returns it.
constexpr seconds kTestLimit{15};

// Works on byte length. "abcdefghijklmnop" (16) becomes "abcd****mnop", "abcdefgh" (8) becomes
// "ab****gh", and anything shorter shows none of its characters. The number of stars is fixed, so
// the mask does not tell how long the key is.
std::string mask_key(const std::string& key) {
  if (key.size() >= 16) return key.substr(0, 4) + "****" + key.substr(key.size() - 4);
  if (key.size() >= 8) return key.substr(0, 2) + "****" + key.substr(key.size() - 2);
  return "****";
}

// Keys travel in an HTTP header: printable ASCII without spaces only.
bool valid_key_text(const std::string& key) {
  if (key.empty() || key.size() > 512) return false;
  for (unsigned char c : key) {
    // This also refuses CR and LF, which would end the header line early, and Chinese text, whose
    // UTF-8 bytes are all 0x80 or above.
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

// A row that cannot be opened, or whose provider name is not recognised, still gets an entry, with
// "****" or the stored name in place of the missing value. One bad row therefore does not break
// the page, and the customer can still find it and delete it.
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
  // Set before the two branches part, because the raw one returns clear keys that no cache may
  // keep.
  ctx.res.set_header("Cache-Control", "no-store");
  auto raw = query(ctx.req, "raw");
  if (raw && (*raw == "1" || *raw == "true")) {
    // The AI engine keeps one key per provider (the last it reads wins), so it gets the
    // key each provider should use: primary first, then the backup, then the newest.
    auto keys = ai::provider_keys_of(ctx.app.settings, ctx.db(), ctx.me().id);
    // Only a key file or database failure ends up here. Rows that cannot be opened were already
    // left out by provider_keys_of.
    if (!keys) return server_error(keys.error());
    json list = json::array();
    std::set<Provider> seen;
    for (const auto& key : *keys) {
      // insert reports false for a provider already in the set, so the first key in the incoming
      // order wins. Volcano key 7, Alibaba key 3 and Volcano key 9 give entries 7 and 3.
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
  LUMORA_TRY(rows, stored(key_rows(ctx.db(), ctx.me().id)));
  json list = json::array();
  for (const auto& row : *rows) list.push_back(key_entry(row, **box));
  return answer(std::move(list));
}

Reply add_key(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields fields(*body);
  std::string provider_name = trimmed(fields.text("provider", "服务商", line(50)));
  std::string api_key = trimmed(fields.text("apiKey", "API Key"));
  std::string secret_key = trimmed(fields.optional_text("secretKey", "Secret Key").value_or(""));
  bool secondary = fields.optional_flag("isSecondary", "isSecondary").value_or(false);
  // Asked once after all four reads, so nothing below works with a field that was refused.
  if (fields.failed()) return fields.refusal();
  auto provider = ai::parse_provider(provider_name);
  if (!provider) return refuse(400, "不支持的服务商: " + provider_name);
  if (!valid_key_text(api_key)) {
    return refuse(400, "API Key 格式不正确（不能含空格或中文，最长 512 个字符）");
  }
  // Without a separate secret the API key fills both places, so the secret is never empty from
  // here on and its check below passes.
  if (secret_key.empty()) secret_key = api_key;
  if (!valid_key_text(secret_key)) {
    return refuse(400, "Secret Key 格式不正确（不能含空格或中文，最长 512 个字符）");
  }
  auto box = ai::key_box(ctx.app.settings);
  if (!box) return server_error(box.error());
  NewKey key{*provider, provider_name, std::move(api_key), std::move(secret_key), secondary};
  auto id = insert_key(ctx.db(), **box, ctx.me().id, key, ctx.now());
  // Wiped before the result of insert_key is looked at, so the early returns below come after the
  // wipe too.
  sodium_memzero(key.api_key.data(), key.api_key.size());
  sodium_memzero(key.secret_key.data(), key.secret_key.size());
  if (!id) return server_error(id.error());
  // The result has two layers: an outer error is a storage failure, while a success without an id
  // means the customer already has this key.
  if (!*id) return refuse(400, "该 API Key 已添加");
  // Read back so the answer is built by key_entry from the stored row, just like an entry of the
  // list.
  LUMORA_TRY(created, stored(own_key(ctx.db(), ctx.me().id, **id)));
  if (!*created) return server_error("added key vanished");
  return answer(key_entry(**created, **box), "API Key 添加成功");
}

// The caller's own key named by the path, else 404.
ApiResult<KeyRow> path_key(Ctx& ctx) {
  LUMORA_TRY(key, stored(own_key(ctx.db(), ctx.me().id, ctx.id_param())));
  if (!*key) return refuse(404, "API Key 不存在");
  return std::move(**key);
}

Reply remove_key(Ctx& ctx) {
  LUMORA_TRY(key, path_key(ctx));
  if (auto ok = delete_key(ctx.db(), ctx.me().id, *key); !ok) return server_error(ok.error());
  return answer({{"id", key->id}}, "已删除");
}

Reply set_key_role(Ctx& ctx, bool primary) {
  LUMORA_TRY(key, path_key(ctx));
  // Turning the primary into a backup would leave no primary, so another key has to be promoted
  // first. Making the primary key primary again is not refused.
  if (!primary && key->primary) {
    return refuse(400, "主Key 不能设为备用，请先将其他 Key 设为主Key");
  }
  if (auto ok = mark_key(ctx.db(), ctx.me().id, key->id, primary, ctx.now()); !ok) {
    return server_error(ok.error());
  }
  return answer({{"id", key->id}}, primary ? "已设置为主Key" : "已设为备用Key");
}

// The keys page reads `valid` next to `success`, so the envelope carries it at the top too.
Answer test_result(bool valid, const std::string& message) {
  Answer out = answer({{"valid", valid}, {"message", message}}, message);
  // Both copies come from the same argument, so they cannot disagree.
  out.top["valid"] = valid;
  return out;
}

// A key that fails its test is still a normal answer with valid set to false, and so are an
// unreachable provider and a sealed value that does not open. Only a missing row, a database
// failure or an unusable key file ends the request as an error.
Reply test_key(Ctx& ctx) {
  LUMORA_TRY(key, path_key(ctx));
  auto provider = ai::parse_provider(key->provider);
  if (!provider) return test_result(false, "不支持的服务商: " + key->provider);
  auto box = ai::key_box(ctx.app.settings);
  if (!box) return server_error(box.error());
  auto clear = (*box)->unseal(key->sealed);
  if (!clear) return test_result(false, clear.error());
  // Listing the models is the cheapest request that still checks the key.
  auto reply = ai::provider_request(ctx.app.settings, *provider, ai::models_path(*provider), *clear,
                                    std::nullopt, kTestLimit);
  if (!reply) return test_result(false, reply.error());
  if (reply->ok()) return test_result(true, "API Key 验证成功");
  // These two statuses are about the key itself, so they get their own wording. Others, such as
  // 429 or 503, go through reply_failure.
  if (reply->status == 401 || reply->status == 403) {
    return test_result(false, "API Key 无效或无权限（HTTP " + std::to_string(reply->status) + "）");
  }
  return test_result(false, ai::reply_failure(*provider, *reply));
}

Reply key_balance(Ctx& ctx) {
  // The row is not used afterwards, but the lookup keeps the 404 for an id the caller does not
  // have.
  LUMORA_TRY(key, path_key(ctx));
  // None of the three providers offers a balance query through its API key.
  return answer({{"balance", nullptr}, {"unit", nullptr}});
}

}  // namespace

// A key file that cannot be opened is only logged and the routes are still registered. The
// handlers that need the box ask key_box again on each request and report the error there.
void register_key_routes(Router& router, App& app) {
  // Create the key file at start, so a broken data folder shows at once.
  if (auto box = ai::key_box(app.settings); !box) spdlog::error("{}", box.error());

  router.get("/api/ai-config/keys", Access::signed_in(), list_keys);
  router.post("/api/ai-config/keys", Access::signed_in(), add_key);
  router.del(R"(/api/ai-config/keys/(\d+))", Access::signed_in(), remove_key);
  router.post(R"(/api/ai-config/keys/(\d+)/set-primary)", Access::signed_in(),
              [](Ctx& ctx) { return set_key_role(ctx, true); });
  router.post(R"(/api/ai-config/keys/(\d+)/set-secondary)", Access::signed_in(),
              [](Ctx& ctx) { return set_key_role(ctx, false); });
  router.post(R"(/api/ai-config/keys/(\d+)/test)", Access::signed_in(), test_key);
  router.get(R"(/api/ai-config/keys/(\d+)/balance)", Access::signed_in(), key_balance);
}

}  // namespace lumora::platform::ai
