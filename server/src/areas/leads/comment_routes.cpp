// Comment delivery and automatic comment tasks over HTTP. Refusals of a send answer normally
// and carry `code`, `message` and `blockedReason` inside `data`, as the comment centre reads
// them; only another user's account or record is a 404.
#include "areas/leads/comment_engine.hpp"
#include "areas/leads/comment_tasks.hpp"
#include "areas/leads/routes.hpp"
#include "core/app.hpp"
#include "core/records.hpp"
#include "core/stored.hpp"

namespace lumora::platform::leads {
namespace {

constexpr const char* kNoTask = "任务不存在";

bool web_address(const std::string& url) {
  return (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && url.size() > 8 &&
         url.size() <= 1000 && url.find_first_of(" \t\r\n") == std::string::npos;
}

// Ids arrive as numbers or as their text from select boxes.
std::optional<std::int64_t> optional_id(const json& body, const char* key, bool& bad) {
  // A missing key, null and an empty string all mean that no id was given, and none of them
  // touches `bad`. The flag is only ever set to true here, so the caller must start it at false
  // and test it before using the result. The `contains` test must stay first, because indexing a
  // const json with an absent key is undefined.
  if (!body.contains(key) || body[key].is_null()) return std::nullopt;
  const json& v = body[key];
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_string()) {
    const std::string text = v.get<std::string>();
    if (text.empty()) return std::nullopt;
    // Digits only, and at most 17 of them, so the value stays below the 19-digit maximum of int64
    // and `stoll` cannot throw. "007" gives 7; "-5", "1.5" or an 18-digit text falls through to
    // `bad`.
    if (text.find_first_not_of("0123456789") == std::string::npos && text.size() < 18) {
      return std::stoll(text);
    }
  }
  bad = true;
  return std::nullopt;
}

Reply limits(Ctx& ctx) { return answer(limits_json(ctx.app.settings)); }

Reply get_quota(Ctx& ctx) {
  auto platform = query(ctx.req, "platform");
  if (!platform) return answer({{"used", 0}, {"limit", 0}, {"remaining", 0}});
  return answer_stored(quota(ctx.app.settings, ctx.db(), ctx.me().id, *platform, ctx.now()));
}

Reply get_risk(Ctx& ctx) {
  return answer_stored(risk(ctx.app.settings, ctx.db(), ctx.me().id, ctx.now()));
}

struct CommentInput {
  std::string platform;
  std::string topic;
};

ApiResult<CommentInput> read_comment_input(Fields& f) {
  CommentInput in;
  in.platform = f.optional_text("platform", "平台", line(20)).value_or("");
  in.topic = trimmed(f.optional_text("topic", "主题词", line(30)).value_or(""));
  if (f.failed()) return f.refusal();
  if (in.platform.empty()) return refuse(400, "请选择平台");
  if (char_count(in.topic) > 30) return refuse(400, "主题词不能超过30个字符");
  return in;
}

Reply preview(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  LUMORA_TRY(in, read_comment_input(f));
  if (!limits_for(ctx.app.settings, in->platform))
    return refuse(400, "不支持的平台: " + in->platform);
  auto script =
      write_comment(ctx.app.settings, ctx.db(), ctx.me().id, in->platform, in->topic, ctx.now());
  if (!script) return server_error(script.error());
  if (!*script) return refuse(409, "近 7 天内该主题的话术均已发送过，请更换主题词");
  return answer({{"script", (*script)->text},
                 {"deduped", (*script)->deduped},
                 {"violations", (*script)->violations},
                 {"byAi", (*script)->by_ai}});
}

Reply send(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  LUMORA_TRY(in, read_comment_input(f));
  std::string target = trimmed(f.optional_text("targetUrl", "目标链接", line(1000)).value_or(""));
  if (f.failed()) return f.refusal();
  bool bad_id = false;
  auto account_id = optional_id(*body, "accountId", bad_id);
  if (bad_id) return refuse(400, "发送账号无效");
  if (target.empty()) return refuse(400, "请输入目标链接");
  if (!web_address(target)) return refuse(400, "目标链接需以 http:// 或 https:// 开头");
  if (!limits_for(ctx.app.settings, in->platform))
    return refuse(400, "不支持的平台: " + in->platform);

  SendRequest request{in->platform, target, in->topic, account_id, std::nullopt};
  auto result = send_comment(ctx.app.settings, ctx.db(), ctx.me().id, request, ctx.now());
  if (!result) return server_error(result.error());
  if (result->code == 404) return refuse(404, result->message);
  return answer(send_result_json(*result), result->message);
}

Reply records(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  auto found = delivery_page(ctx.db(), ctx.me().id, *page);
  if (!found) return server_error(found.error());
  return answer({{"total", found->total},
                 {"page", page->page},
                 {"pageSize", page->size},
                 {"records", std::move(found->rows)}});
}

Reply report(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string status = f.text("status", "状态", line(20));
  if (f.failed()) return f.refusal();
  if (status != "deleted" && status != "limited" && status != "folded") {
    return refuse(400, "反馈状态无效（可选 deleted、limited、folded）");
  }
  auto done = report_delivery(ctx.db(), ctx.me().id, ctx.id_param(), status, ctx.now());
  if (!done) return server_error(done.error());
  if (*done == ReportOutcome::Missing) return refuse(404, "发送记录不存在");
  if (*done == ReportOutcome::NotShown) return refuse(400, "只能反馈已发送成功的评论");
  return answer({{"id", ctx.id_param()}, {"status", status}}, "已上报，将自动调整风控策略");
}

// Lines of a text area or a list; blanks dropped.
std::vector<std::string> target_list(const json& value) {
  // Accepts one string with a link per line or an array of strings. Array items of another type
  // are dropped silently, a value of another type gives an empty list, and duplicates are kept in
  // order.
  std::vector<std::string> out;
  auto take = [&](std::string line) {
    line = trimmed(std::move(line));
    if (!line.empty()) out.push_back(std::move(line));
  };
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    std::size_t start = 0;
    // With "a\n\nb" the loop takes "a" from 0, an empty line from 2 and "b" from 3, then stops as
    // no newline is left. For "a\n" the start becomes 2, equal to the size; `substr` still allows
    // that and yields an empty line, which `take` drops.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      take(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } else if (value.is_array()) {
    for (const auto& item : value) {
      if (item.is_string()) take(item.get<std::string>());
    }
  }
  return out;
}

// Applies the members the body has onto `task` and checks the result.
ApiResult<CommentTask> read_task(const Settings& settings, const json& body, CommentTask task) {
  Fields f(body);
  if (f.has("name")) task.name = trimmed(f.text("name", "任务名称", line(50)));
  if (f.has("platform")) task.platform = f.text("platform", "目标平台", line(20));
  if (f.has("intervalMinutes"))
    task.interval_minutes = f.optional_integer("intervalMinutes", "执行间隔").value_or(0);
  if (f.has("dailyLimit"))
    task.daily_limit = f.optional_integer("dailyLimit", "每日发送上限").value_or(0);
  if (f.has("active")) task.active = f.optional_flag("active", "启用任务").value_or(task.active);
  if (f.failed()) return f.refusal();
  if (body.contains("targetUrls")) {
    if (!body["targetUrls"].is_string() && !body["targetUrls"].is_array()) {
      return refuse(400, "目标内容链接格式无效");
    }
    task.target_urls = target_list(body["targetUrls"]);
  }
  if (task.name.empty()) return refuse(400, "请输入任务名称");
  if (char_count(task.name) > 50) return refuse(400, "任务名称不能超过50个字符");
  if (!limits_for(settings, task.platform)) return refuse(400, "请选择目标平台");
  if (task.target_urls.empty()) return refuse(400, "请至少填写一个目标内容链接");
  if (task.target_urls.size() > 100) return refuse(400, "目标内容链接最多 100 条");
  for (const auto& url : task.target_urls) {
    if (!web_address(url)) return refuse(400, "目标内容链接无效: " + url);
  }
  if (task.interval_minutes < 5 || task.interval_minutes > 10080) {
    return refuse(400, "执行间隔需在 5 到 10080 分钟之间");
  }
  if (task.daily_limit < 1 || task.daily_limit > 200) {
    return refuse(400, "每日发送上限需在 1 到 200 条之间");
  }
  return task;
}

Reply tasks(Ctx& ctx) {
  auto list = list_tasks(ctx.db(), ctx.me().id);
  if (!list) return server_error(list.error());
  json out = json::array();
  for (const auto& t : *list) out.push_back(task_json(t));
  return answer({{"tasks", std::move(out)}});
}

Reply create_task(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  CommentTask blank;
  blank.user_id = ctx.me().id;
  blank.platform = "douyin";
  LUMORA_TRY(task, read_task(ctx.app.settings, *body, blank));
  if (!body->contains("platform")) return refuse(400, "请选择目标平台");
  auto id = insert_task(ctx.db(), *task, ctx.now());
  if (!id) return server_error(id.error());
  auto saved = load_task(ctx.db(), ctx.me().id, *id);
  if (!saved || !*saved) return server_error(saved ? "task vanished" : saved.error());
  return answer(task_json(**saved), "任务已创建，调度器将自动执行", 201);
}

Reply update(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  auto current = load_task(ctx.db(), ctx.me().id, ctx.id_param());
  if (!current) return server_error(current.error());
  if (!*current) return refuse(404, kNoTask);
  LUMORA_TRY(task, read_task(ctx.app.settings, *body, **current));
  auto saved = update_task(ctx.db(), *task, ctx.now());
  if (!saved) return server_error(saved.error());
  const char* message = body->size() == 1 && body->contains("active")
                            ? (task->active ? "任务已启用" : "任务已暂停")
                            : "任务已更新";
  return answer(task_json(*task), message);
}

Reply remove(Ctx& ctx) {
  return answer_if_found(delete_task(ctx.db(), ctx.me().id, ctx.id_param()), kNoTask,
                         answer(json{{"id", ctx.id_param()}}, "任务已删除"));
}

Reply run_now(Ctx& ctx) {
  auto task = load_task(ctx.db(), ctx.me().id, ctx.id_param());
  if (!task) return server_error(task.error());
  if (!*task) return refuse(404, kNoTask);
  auto round = run_claimed_round(ctx.app.settings, ctx.db(), ctx.app.runner, **task, ctx.now(),
                                 RoundStart::Manual);
  if (!round) return server_error(round.error());
  if (!*round) return refuse(409, lease::kBusyText);
  return answer(round_json(**round), "执行完成");
}

Reply runs(Ctx& ctx) {
  // The task is loaded first to prove that it belongs to the user, because `task_runs` filters by
  // task id alone.
  auto task = load_task(ctx.db(), ctx.me().id, ctx.id_param());
  if (!task) return server_error(task.error());
  if (!*task) return refuse(404, kNoTask);
  auto list = task_runs(ctx.db(), (*task)->id);
  if (!list) return server_error(list.error());
  return answer({{"records", std::move(*list)}});
}

}  // namespace

// Every route demands a signed-in user, which the handlers rely on when they scope their work by
// `ctx.me().id`. The patterns capture digits only, for the handlers that read `ctx.id_param()`.
void register_comment_routes(Router& router) {
  router.get("/api/comment-delivery/limits", Access::signed_in(), limits);
  router.get("/api/comment-delivery/quota", Access::signed_in(), get_quota);
  router.get("/api/comment-delivery/risk", Access::signed_in(), get_risk);
  router.post("/api/comment-delivery/preview-script", Access::signed_in(), preview);
  router.post("/api/comment-delivery/send", Access::signed_in(), send);
  router.get("/api/comment-delivery/records", Access::signed_in(), records);
  router.post(R"(/api/comment-delivery/records/(\d+)/status)", Access::signed_in(), report);
  router.get("/api/auto-comment/tasks", Access::signed_in(), tasks);
  router.post("/api/auto-comment/tasks", Access::signed_in(), create_task);
  router.put(R"(/api/auto-comment/tasks/(\d+))", Access::signed_in(), update);
  router.del(R"(/api/auto-comment/tasks/(\d+))", Access::signed_in(), remove);
  router.post(R"(/api/auto-comment/tasks/(\d+)/run)", Access::signed_in(), run_now);
  router.get(R"(/api/auto-comment/tasks/(\d+)/records)", Access::signed_in(), runs);
}

}  // namespace lumora::platform::leads
