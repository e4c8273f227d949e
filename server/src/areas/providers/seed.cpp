// Demo providers across the categories and a week of AI usage over several models.
#include "areas/providers/seed.hpp"

#include "areas/ai_common/store.hpp"
#include "areas/providers/catalog.hpp"
#include "areas/providers/store.hpp"
#include "core/query.hpp"

namespace lumora::platform::providers {
namespace {

// One row of the demo registry. `type` has to be a code from the catalog, because `seed_demo`
// dereferences the result of `find_type` without a null check.
struct DemoProvider {
  const char* name;
  const char* type;
  const char* base_url;
  const char* key;  // made up; empty: none
  bool enabled;
  bool visible;
  bool is_default;
  std::int64_t priority;
  const char* remark;
};

// Enabled chat and image providers carry no key: a platform call of a customer without own
// keys is then refused instead of sent with a made-up key.
constexpr DemoProvider kProviders[] = {
    {"DeepSeek 官方", "deepseek", "https://api.deepseek.com/v1", "", true, true, true, 10,
     "填写 API Key 后，没有自有 Key 的客户对话走这里"},
    {"腾讯云 TokenHub", "tokenhub", "", "", true, true, true, 20, "使用服务器配置的 TokenHub 地址"},
    {"OpenRouter", "openrouter", "https://openrouter.ai/api/v1", "sk-or-demo-7f3a91c2e5", false,
     true, false, 100, "备用聚合通道"},
    {"月之暗面 Kimi", "moonshot", "https://api.moonshot.cn/v1", "sk-demo-moonshot-4b8e2d", false,
     false, false, 50, ""},
    {"通义万相", "tongyi-wanxiang", "", "", true, true, true, 10, "图片生成"},
    {"Midjourney 代理", "midjourney", "https://mj-proxy.example.com/v1", "mj-demo-51c0a7", false,
     false, false, 100, "测试中"},
    {"可灵 AI", "kling", "https://api.klingai.com", "kling-demo-9e27b4", true, true, true, 10,
     "视频生成"},
    {"火山引擎语音", "volcengine-tts", "https://openspeech.bytedance.com", "volc-demo-3d61f8", true,
     true, true, 10, "配音与语音合成"},
    {"腾讯智影数字人", "tencent-zhiying", "https://zhiying.qq.com", "zy-demo-a42c90", true, false,
     true, 10, "数字人播报"},
    {"自定义网关", "custom", "http://127.0.0.1:3000/v1", "", false, false, false, 200,
     "内网 OpenAI 兼容网关"},
};

// A template for repeated calls. The token counts apply to successful calls only, and the latency
// is a base to which `seed_demo` adds some variation.
struct DemoCall {
  ai::Provider provider;
  const char* model;
  const char* feature;
  std::int64_t prompt, completion;
  std::int64_t latency_ms;
};

constexpr DemoCall kCalls[] = {
    {ai::Provider::Alibaba, "qwen3.7-plus", "chat", 820, 460, 1830},
    {ai::Provider::Tencent, "deepseek-v4-pro-202606", "chat", 1260, 910, 3420},
    {ai::Provider::Volcano, "doubao-seed-2-1-pro-260628", "chat", 640, 380, 2210},
    {ai::Provider::Tencent, "hy-image-v3.0", "image", 0, 0, 14800},
    {ai::Provider::Alibaba, "qwen-turbo", "text", 210, 60, 640},
};

}  // namespace

// The order matters: the providers come first because later calls refer to one of them by id, and
// the fill-in of older rows comes last so that it can tell them by their zero latency. The
// settings are required for both the key box and the prices.
Result<void> seed_demo(Connection& db, const DemoUsers& users) {
  if (!users.settings) return fail("演示数据缺少服务器设置");
  auto box = ai::key_box(*users.settings);
  if (!box) return fail(box.error());
  // Remembers the row id of the "deepseek" provider; 0 means none was inserted, and the registry
  // calls below are then left out.
  std::int64_t deepseek = 0;
  for (const auto& p : kProviders) {
    ProviderInput in;
    in.name = p.name;
    in.type = p.type;
    in.category = std::string(find_type(p.type)->category);
    in.base_url = p.base_url;
    in.api_key = p.key;
    in.enabled = p.enabled;
    in.client_visible = p.visible;
    in.is_default = p.is_default;
    in.priority = p.priority;
    in.remark = p.remark;
    // Dates the providers 20 days back, well before the week of calls that follows.
    auto id = insert_provider_row(db, **box, in, users.now - 20 * 86400);
    if (!id) return fail(id.error());
    if (std::string_view(p.type) == "deepseek") deepseek = *id;
  }

  // A week of calls, a few a day, with the odd failure, all by the customer whose workspace
  // has a history (the others' pages start empty).
  int n = 0;
  // Goes from six days ago to today. `n` runs on across days and models, so the variations derived
  // from it do not start again each day, and the same numbers come out on every run.
  for (int day = 6; day >= 0; --day) {
    for (std::size_t i = 0; i < std::size(kCalls); ++i) {
      // Gives one to three calls per model and day: on day 6 the first model gets (6 + 0) % 3 + 1
      // = 1 call and the second (6 + 1) % 3 + 1 = 2.
      for (int repeat = 0; repeat <= (day + static_cast<int>(i)) % 3; ++repeat, ++n) {
        const DemoCall& c = kCalls[i];
        // Calls 7, 18, 29 and so on fail, one in eleven. They record no tokens but still have a
        // latency.
        bool success = n % 11 != 7;
        ai::UsageRecord record{users.customer,
                               c.provider,
                               c.model,
                               c.feature,
                               success ? c.prompt : 0,
                               success ? c.completion : 0,
                               success ? c.prompt + c.completion : 0,
                               success};
        // Adds 0 to 899 to the base latency: call 7 adds 959 % 900 = 59. The result is never 0,
        // which keeps these rows out of the fill-in below.
        record.latency_ms = c.latency_ms + (n * 137) % 900;
        record.cost = ai::usage_cost(*users.settings, c.model, record.prompt_tokens,
                                     record.completion_tokens, success);
        // Places a call one to nine hours before the same time of its day, and each repeat a
        // minute earlier. Call 10 has 10 % 9 = 1 and so lies two hours back.
        std::int64_t at = users.now - day * 86400 - 3600 * (1 + (n % 9)) - 60 * repeat;
        if (at > users.now) at = users.now;
        if (auto ok = ai::record_usage(db, record, at); !ok) return ok;
      }
    }
    // The registry's chat provider served customers without own keys on some days.
    if (deepseek && day % 2 == 0) {
      // Runs on days 6, 4, 2 and 0. The `registry_` members set below tie the call to the provider
      // row inserted above.
      ai::UsageRecord record{
          users.customer, ai::Provider::Tencent, "deepseek-chat", "chat", 730, 520, 1250, true};
      record.latency_ms = 2600 + day * 40;
      record.cost = ai::usage_cost(*users.settings, "deepseek-chat", 730, 520, true);
      record.registry_id = deepseek;
      record.registry_type = "deepseek";
      record.registry_name = "DeepSeek 官方";
      if (auto ok = ai::record_usage(db, record, users.now - day * 86400 - 5400); !ok) return ok;
    }
  }

  // Usage rows other areas seeded before these columns had values.
  struct Old {
    std::int64_t id;
    std::string model, provider_name;
    std::int64_t prompt, completion, cost_micros, at;
    bool success;
  };
  // The rows are gathered into a list first, so the updates below do not change the table while it
  // is being read.
  auto old = sql::all(db,
                      "SELECT id, model, provider_name, prompt_tokens, completion_tokens,"
                      " cost_micros, created_at, success FROM token_usage WHERE latency_ms = 0",
                      [](sql::Row& r) {
                        return Old{r.int64("id"),
                                   r.text("model"),
                                   r.text("provider_name"),
                                   r.int64("prompt_tokens"),
                                   r.int64("completion_tokens"),
                                   r.int64("cost_micros"),
                                   r.int64("created_at"),
                                   r.flag("success")};
                      });
  if (!old) return fail(old.error());
  for (const auto& row : *old) {
    double cost =
        ai::usage_cost(*users.settings, row.model, row.prompt, row.completion, row.success);
    // Derives a latency between 800 and 3199 from the row id: id 20 gives 800 + 2740 % 2400 =
    // 1140. As it is never 0, a filled row would not be selected again.
    std::int64_t latency = 800 + (row.id * 137) % 2400;
    // Converts the cost to whole millionths, with the added half rounding to the nearest: 0.00125
    // becomes 1250.
    auto micros = static_cast<std::int64_t>(cost * 1e6 + 0.5);
    auto ok = sql::exec(db, "UPDATE token_usage SET latency_ms = ?, cost_micros = ? WHERE id = ?",
                        latency, micros, row.id);
    if (!ok) return fail(ok.error());
    // The daily sums already include these calls, so the change carries zeros for the counts and
    // only the difference in cost: a row going from 400 to 1000 adds 600. The latency goes in
    // whole because it was 0 before. Using the row's own time puts the change on the day where the
    // call was counted.
    ai::UsageSum change{row.at, row.provider_name,        row.model, 0, 0,
                        0,      micros - row.cost_micros, latency};
    if (auto summed = ai::sum_usage(db, change); !summed) return summed;
  }
  return {};
}

}  // namespace lumora::platform::providers
