// The administrators' AI service provider registry and the AI usage statistics.
#include "areas/providers/routes.hpp"

#include <string>
#include <vector>

#include "areas/ai_common/provider_http.hpp"
#include "areas/ai_common/provider_keys.hpp"
#include "areas/oplog/oplog.hpp"
#include "areas/providers/catalog.hpp"
#include "areas/providers/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::providers {
namespace {

constexpr const char* kMissing = "服务商不存在";

// Refuses spaces, control characters and anything over 512 bytes, for keys and for model names.
// The cast keeps bytes from 0x80 up from turning negative where `char` is signed, which would make
// them look like control characters. An empty string passes, so callers that need a value check
// that themselves.
bool printable_key(const std::string& key) {
  if (key.size() > 512) return false;
  for (char c : key) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Reads and checks the members; `creating` requires name and type. A type without a category
// takes the type's own category.
Result<ProviderInput> read_input(const Settings& settings, const json& body, bool creating) {
  // Members missing from the body stay unset, which is how an update tells "leave as it is" from
  // "set to empty". Errors in the members' types are looked at once, after all have been read.
  Fields f(body);
  ProviderInput in;
  in.name = f.optional_text("name", "服务商名称");
  in.type = f.optional_text("type", "类型编码");
  in.category = f.optional_text("category", "分类");
  in.base_url = f.optional_text("baseUrl", "API Base URL");
  in.model = f.optional_text("model", "模型");
  in.api_key = f.optional_text("apiKey", "API Key");
  in.remark = f.optional_text("remark", "备注");
  in.enabled = f.optional_flag("enabled", "总后台启用");
  in.client_visible = f.optional_flag("clientVisible", "客户端可见");
  in.is_default = f.optional_flag("isDefault", "设为默认");
  in.priority = f.optional_integer("priority", "优先级");
  if (f.failed()) return fail(f.error());
  // Trimming comes before the checks, so a name made only of spaces counts as empty and is
  // refused.
  if (in.name) in.name = trimmed(*in.name);
  if (in.base_url) in.base_url = trimmed(*in.base_url);
  if (in.model) in.model = trimmed(*in.model);
  if (in.api_key) in.api_key = trimmed(*in.api_key);
  // An empty category counts as not given, so the type can supply it below.
  if (in.category && in.category->empty()) in.category.reset();
  if (creating && (!in.name || in.name->empty())) return fail("请输入服务商名称");
  if (creating && (!in.type || in.type->empty())) return fail("请选择类型编码");
  if (in.name && in.name->empty()) return fail("服务商名称不能为空");
  if (in.name && char_count(*in.name) > 64) return fail("服务商名称不能超过 64 个字符");
  if (in.type && !find_type(*in.type)) return fail("类型编码无效: " + in.type->substr(0, 64));
  if (in.category && !find_category(*in.category)) {
    return fail("分类无效: " + in.category->substr(0, 64));
  }
  // The type was checked above, so `find_type` cannot return null here. This also applies to
  // updates: changing only the type to "kling" moves the provider to "video".
  if (in.type && !in.category) in.category = std::string(find_type(*in.type)->category);
  // An empty address skips the check because it has a meaning of its own: a native type is then
  // called at the configured origin.
  if (in.base_url && !in.base_url->empty()) {
    if (auto refused = ai::base_url_refusal(settings, *in.base_url)) return fail(*refused);
  }
  // API paths begin with a slash, so an address ending in "/v1//" is stored ending in "/v1".
  if (in.base_url) {
    while (!in.base_url->empty() && in.base_url->back() == '/') in.base_url->pop_back();
  }
  if (in.model && (in.model->size() > 128 || !printable_key(*in.model))) {
    return fail("模型名称格式不正确");
  }
  if (in.api_key && !printable_key(*in.api_key)) return fail("API Key 格式不正确");
  if (in.priority && (*in.priority < 0 || *in.priority > 9999)) {
    return fail("优先级需为 0 到 9999 的整数");
  }
  if (in.remark && char_count(*in.remark) > 500) return fail("备注不能超过 500 个字符");
  return in;
}

// Turns a body that fails the checks into a bad request carrying the message from `read_input`.
// Each LUMORA_TRY returns early on failure, so handlers go on only with checked input.
ApiResult<ProviderInput> read_body(Ctx& ctx, bool creating) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(in, bad_request(read_input(ctx.app.settings, *body, creating)));
  return *in;
}

std::string target_of(const std::string& name) { return "AI 服务商 " + name; }

// What an update changed, by the members it named; the key only as "changed".
std::string change_detail(const ProviderInput& in) {
  // Lists the members that are set, whether or not their value differs from the stored one. A body
  // with only `type` gives "修改：类型编码、分类", because `read_input` filled in the category. An empty key
  // is not listed.
  std::vector<const char*> parts;
  if (in.name) parts.push_back("名称");
  if (in.type) parts.push_back("类型编码");
  if (in.category) parts.push_back("分类");
  if (in.base_url) parts.push_back("API Base URL");
  if (in.model) parts.push_back("模型");
  if (in.api_key && !in.api_key->empty()) parts.push_back("API Key");
  if (in.enabled) parts.push_back("总后台启用");
  if (in.client_visible) parts.push_back("客户端可见");
  if (in.is_default) parts.push_back("默认");
  if (in.priority) parts.push_back("优先级");
  if (in.remark) parts.push_back("备注");
  std::string out = "修改：";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "、";
    out += parts[i];
  }
  return parts.empty() ? "未修改内容" : out;
}

// A key box that cannot be had is reported as a server error, since nothing in the request could
// put it right.
ApiResult<std::shared_ptr<const ai::KeyBox>> box_of(Ctx& ctx) {
  auto box = ai::key_box(ctx.app.settings);
  if (!box) return server_error(box.error());
  return *box;
}

// Two outcomes are kept apart: a failed query is answered as a storage error, while a query that
// finds no row becomes a 404.
ApiResult<json> stored_provider(Ctx& ctx, std::int64_t id) {
  LUMORA_TRY(found, stored(load_provider(ctx.db(), id)));
  if (!*found) return refuse(404, kMissing);
  return std::move(**found);
}

Reply get_categories(Ctx&) {
  json list = json::array();
  for (const auto& c : categories()) list.push_back({{"key", c.key}, {"name", c.name}});
  return answer(std::move(list));
}

Reply get_types(Ctx&) {
  json list = json::array();
  for (const auto& t : types()) {
    list.push_back({{"code", t.code}, {"label", t.label}, {"category", t.category}});
  }
  return answer(std::move(list));
}

Reply get_providers(Ctx& ctx) { return answer_stored(list_providers(ctx.db())); }

// `read_input` has made sure that name and type are present, so both can be dereferenced below.
// The row is read back after the insert so that the answer shows what was stored, and the log
// entry is written only once that has worked.
Reply create_provider(Ctx& ctx) {
  LUMORA_TRY(in, read_body(ctx, true));
  LUMORA_TRY(box, box_of(ctx));
  LUMORA_TRY(id, stored(insert_provider(ctx.db(), **box, *in, ctx.now())));
  LUMORA_TRY(record, stored_provider(ctx, *id));
  // The log entry says only whether a key was given, never the key itself.
  bool has_key = in->api_key && !in->api_key->empty();
  oplog::note(ctx, {oplog::action::kCreate, target_of(*in->name),
                    "类型 " + *in->type + (has_key ? "，已配置 API Key" : "，未配置 API Key")});
  return answer(std::move(*record), "创建成功", 201);
}

// The name for the log comes from the record read back, because an update need not name it; after
// a rename it is the new name.
Reply change_provider(Ctx& ctx) {
  LUMORA_TRY(in, read_body(ctx, false));
  LUMORA_TRY(box, box_of(ctx));
  LUMORA_TRY(found, stored(update_provider(ctx.db(), **box, ctx.id_param(), *in, ctx.now())));
  if (!*found) return refuse(404, kMissing);
  LUMORA_TRY(record, stored_provider(ctx, ctx.id_param()));
  oplog::note(ctx, {oplog::action::kUpdate, target_of((*record)["name"].get<std::string>()),
                    change_detail(*in)});
  return answer(std::move(*record), "更新成功");
}

// The result has two layers: an empty optional means there is no such provider, otherwise the
// value inside is the state after the switch. It decides both the logged action and the message.
Reply toggle(Ctx& ctx) {
  LUMORA_TRY(state, stored(toggle_provider(ctx.db(), ctx.id_param(), ctx.now())));
  if (!*state) return refuse(404, kMissing);
  LUMORA_TRY(record, stored_provider(ctx, ctx.id_param()));
  std::string name = (*record)["name"].get<std::string>();
  bool on = **state;
  oplog::note(ctx, {on ? oplog::action::kEnable : oplog::action::kFreeze, target_of(name),
                    on ? "启用服务商" : "停用服务商"});
  return answer(std::move(*record), name + (on ? " 已启用" : " 已停用"));
}

// The record is loaded first because the log entry needs its name and type once the row is gone.
// The second check covers a row that disappeared between the load and the delete.
Reply remove_provider(Ctx& ctx) {
  LUMORA_TRY(record, stored_provider(ctx, ctx.id_param()));
  LUMORA_TRY(gone, stored(delete_provider(ctx.db(), ctx.id_param())));
  if (!*gone) return refuse(404, kMissing);
  oplog::note(ctx, {oplog::action::kDelete, target_of((*record)["name"].get<std::string>()),
                    "类型 " + (*record)["type"].get<std::string>()});
  return answer(nullptr, "已删除");
}

Reply get_usage(Ctx& ctx) { return answer_stored(usage_statistics(ctx.db(), ctx.now())); }

}  // namespace

// Every route is for administrators only. The digits captured in a path are what `id_param` gives
// the handlers, so a path with a non-numeric id matches none of them.
void register_routes(Router& router, App&) {
  auto admin = Access::only({Role::Admin});
  const std::string base = "/api/admin/api-providers";
  router.get(base + "/categories-list", admin, get_categories);
  router.get(base + "/types", admin, get_types);
  router.get(base + "/providers", admin, get_providers);
  router.post(base + "/providers", admin, create_provider);
  router.put(base + R"(/providers/(\d+))", admin, change_provider);
  router.patch(base + R"(/providers/(\d+)/toggle)", admin, toggle);
  router.del(base + R"(/providers/(\d+))", admin, remove_provider);
  router.get(base + "/usage", admin, get_usage);
}

}  // namespace lumora::platform::providers
