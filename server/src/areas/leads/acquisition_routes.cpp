// Leads, acquisition tasks and the acquisition board over HTTP, each scoped to the caller.
#include <algorithm>

#include "areas/leads/acquisition.hpp"
#include "areas/leads/routes.hpp"
#include "core/app.hpp"
#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/stored.hpp"

namespace lumora::platform::leads {
namespace {

constexpr const char* kNoLead = "潜客不存在";
constexpr const char* kNoTask = "任务不存在";

Reply dashboard(Ctx& ctx) {
  std::string period = query(ctx.req, "period").value_or("week");
  if (period != "week" && period != "month" && period != "quarter") {
    return refuse(400, "统计周期无效（可选 week、month、quarter）");
  }
  return answer_stored(board(ctx.db(), ctx.me().id, period, ctx.now()));
}

Reply list_leads(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  LeadFilter filter{query(ctx.req, "search"), query(ctx.req, "status")};
  if (filter.status && !one_of(kLeadStates, *filter.status)) return refuse(400, "潜客状态无效");
  auto found = lead_page(ctx.db(), ctx.me().id, filter, *page);
  if (!found) return server_error(found.error());
  return answer({{"leads", std::move(found->rows)},
                 {"total", found->total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

Reply lead_detail(Ctx& ctx) {
  return answer_found(load_lead(ctx.db(), ctx.me().id, ctx.id_param()), kNoLead);
}

Reply put_lead(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  LeadChanges c;
  c.name = f.optional_text("name", "姓名", line(50));
  c.phone = f.optional_text("phone", "手机号", line(20));
  c.email = f.optional_text("email", "邮箱", line(100));
  c.status = f.optional_text("status", "状态", line(20));
  c.notes = f.optional_text("notes", "备注", lines(1000));
  if (f.failed()) return f.refusal();
  for (auto* field : {&c.name, &c.phone, &c.email, &c.notes}) {
    if (*field) **field = trimmed(**field);
  }
  if (c.name && c.name->empty()) return refuse(400, "请输入姓名");
  if (c.name && char_count(*c.name) > 50) return refuse(400, "姓名不能超过50个字符");
  if (c.phone && !c.phone->empty() &&
      (c.phone->size() > 20 || c.phone->find_first_not_of("0123456789+- ") != std::string::npos)) {
    return refuse(400, "手机号格式不正确");
  }
  if (c.email && !c.email->empty() &&
      (c.email->size() > 100 || c.email->find('@') == std::string::npos)) {
    return refuse(400, "邮箱格式不正确");
  }
  if (c.status && !one_of(kLeadStates, *c.status)) return refuse(400, "潜客状态无效");
  if (c.notes && char_count(*c.notes) > 1000) return refuse(400, "备注不能超过1000个字符");
  auto changed = update_lead(ctx.db(), ctx.me().id, ctx.id_param(), c, ctx.now());
  if (!changed) return server_error(changed.error());
  if (!*changed) return refuse(404, kNoLead);
  return answer_found(load_lead(ctx.db(), ctx.me().id, ctx.id_param()), kNoLead, "潜客更新成功");
}

Reply del_lead(Ctx& ctx) {
  // The success reply is an argument, so it is built whatever the delete finds; it may therefore
  // use nothing but the id from the path.
  return answer_if_found(delete_lead(ctx.db(), ctx.me().id, ctx.id_param()), kNoLead,
                         answer(json{{"id", ctx.id_param()}}, "潜客已删除"));
}

Reply followup(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  std::string content = trimmed(f.optional_text("content", "跟进内容", lines(1000)).value_or(""));
  auto next = f.optional_text("nextDate", "下次跟进日期", line(40));
  if (f.failed()) return f.refusal();
  if (content.empty()) return refuse(400, "请输入跟进内容");
  if (char_count(content) > 1000) return refuse(400, "跟进内容不能超过1000个字符");
  if (next && !next->empty() && !local_day_start(*next) && !parse_iso_time(*next)) {
    return refuse(400, "下次跟进日期（nextDate）格式应为 YYYY-MM-DD");
  }
  std::int64_t now = ctx.now();
  auto id = add_followup(ctx.db(), ctx.me().id, ctx.id_param(), content, next, now);
  if (!id) return server_error(id.error());
  if (!*id) return refuse(404, kNoLead);
  return answer({{"id", **id},
                 {"leadId", ctx.id_param()},
                 {"content", content},
                 {"nextDate", next ? json(*next) : json(nullptr)},
                 {"createdAt", iso_time(now)}},
                "跟进记录已添加", 201);
}

ApiResult<TaskFields> read_task_fields(const json& body, bool creating) {
  Fields f(body);
  TaskFields t;
  t.title = f.optional_text("title", "任务名称", line(100));
  t.channel = f.optional_text("channel", "获客渠道", line(50));
  t.target_count = f.optional_integer("targetCount", "目标数量");
  if (f.failed()) return f.refusal();
  if (t.title) t.title = trimmed(*t.title);
  if ((creating || t.title) && (!t.title || t.title->empty())) return refuse(400, "请输入任务名称");
  if (t.title && char_count(*t.title) > 100) return refuse(400, "任务名称不能超过100个字符");
  if ((creating || t.channel) && (!t.channel || !one_of(kChannels, *t.channel))) {
    return refuse(400, "请选择渠道");
  }
  if (creating && !t.target_count) t.target_count = 100;
  if (t.target_count && (*t.target_count < 0 || *t.target_count > 100000)) {
    return refuse(400, "目标数量需在 0 到 100000 之间");
  }
  return t;
}

Reply list_tasks(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 10));
  auto found = task_page(ctx.db(), ctx.me().id, *page);
  if (!found) return server_error(found.error());
  // A running task gains one lead per collection interval, which the page states.
  const auto pace = ctx.app.settings.lead_collect_pace.count();
  const std::int64_t minutes = std::max<std::int64_t>(1, (pace + 59) / 60);
  json tasks = json(std::move(found->rows));
  for (auto& task : tasks) task["collectMinutes"] = minutes;
  return answer({{"tasks", std::move(tasks)},
                 {"total", found->total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

Reply post_task(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(t, read_task_fields(*body, true));
  auto id = insert_acquisition_task(ctx.db(), ctx.me().id, *t->title, *t->channel, *t->target_count,
                                    ctx.now());
  if (!id) return server_error(id.error());
  return answer_found(load_acquisition_task(ctx.db(), ctx.me().id, *id), kNoTask, "任务创建成功",
                      201);
}

Reply put_task(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(t, read_task_fields(*body, false));
  auto changed = update_acquisition_task(ctx.db(), ctx.me().id, ctx.id_param(), *t, ctx.now());
  if (!changed) return server_error(changed.error());
  if (!*changed) return refuse(404, kNoTask);
  return answer_found(load_acquisition_task(ctx.db(), ctx.me().id, ctx.id_param()), kNoTask,
                      "任务更新成功");
}

Reply change_state(Ctx& ctx, const char* status, const char* done) {
  auto task = load_acquisition_task(ctx.db(), ctx.me().id, ctx.id_param());
  if (!task) return server_error(task.error());
  if (!*task) return refuse(404, kNoTask);
  const json& t = **task;
  if (std::string_view(status) == "running" &&
      t["actualCount"].get<std::int64_t>() >= t["targetCount"].get<std::int64_t>()) {
    return refuse(400, "任务已达到目标数量，请调高目标数量后再启动");
  }
  auto changed = set_task_state(ctx.db(), ctx.me().id, ctx.id_param(), status, ctx.now());
  if (!changed) return server_error(changed.error());
  return answer_found(load_acquisition_task(ctx.db(), ctx.me().id, ctx.id_param()), kNoTask, done);
}

Reply del_task(Ctx& ctx) {
  return answer_if_found(delete_acquisition_task(ctx.db(), ctx.me().id, ctx.id_param()), kNoTask,
                         answer(json{{"id", ctx.id_param()}}, "任务已删除"));
}

}  // namespace

// The patterns let only digits through as the id. Start and pause have their own paths, and the
// lambdas fix the status, so a client cannot send a state of its own choosing to change_state.
void register_acquisition_routes(Router& router) {
  router.get("/api/acquisition/dashboard", Access::signed_in(), dashboard);
  router.get("/api/acquisition/leads", Access::signed_in(), list_leads);
  router.get(R"(/api/acquisition/leads/(\d+))", Access::signed_in(), lead_detail);
  router.put(R"(/api/acquisition/leads/(\d+))", Access::signed_in(), put_lead);
  router.del(R"(/api/acquisition/leads/(\d+))", Access::signed_in(), del_lead);
  router.post(R"(/api/acquisition/leads/(\d+)/followups)", Access::signed_in(), followup);
  router.get("/api/acquisition/tasks", Access::signed_in(), list_tasks);
  router.post("/api/acquisition/tasks", Access::signed_in(), post_task);
  router.put(R"(/api/acquisition/tasks/(\d+))", Access::signed_in(), put_task);
  router.put(R"(/api/acquisition/tasks/(\d+)/start)", Access::signed_in(),
             [](Ctx& ctx) { return change_state(ctx, "running", "任务已启动"); });
  router.put(R"(/api/acquisition/tasks/(\d+)/pause)", Access::signed_in(),
             [](Ctx& ctx) { return change_state(ctx, "paused", "任务已暂停"); });
  router.del(R"(/api/acquisition/tasks/(\d+))", Access::signed_in(), del_task);
}

}  // namespace lumora::platform::leads
