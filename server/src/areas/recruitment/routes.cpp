// Jobs, the pipeline figures, the candidate pool and search configurations over HTTP, each
// scoped to the caller: another user's records answer 404.
#include "areas/recruitment/routes.hpp"

#include "areas/recruitment/search.hpp"
#include "areas/recruitment/stages.hpp"
#include "core/app.hpp"
#include "core/records.hpp"
#include "core/stored.hpp"

namespace lumora::platform::recruitment {
namespace {

// Turns HTTP requests into calls on the recruitment queries and their results into answers. A
// handler reads the body into a set of optional fields, checks them, calls the query with the
// caller's id and usually loads the record again so the reply shows what is stored. Edits may be
// partial, so pairs such as minimum and maximum are compared only after merging the request with
// the stored row. LUMORA_TRY leaves the handler early with the refusal when a step fails. Answers
// that carry candidates pass through with_origin, which completes relative source links.
constexpr const char* kNoJob = "岗位不存在";
constexpr const char* kNoCandidate = "候选人不存在";
constexpr const char* kNoConfig = "搜索配置不存在";

// Where the caller reaches this server, for the source pages of the demonstration platform.
std::string origin_of(Ctx& ctx) {
  if (!ctx.app.settings.public_origin.empty()) return ctx.app.settings.public_origin;
  return "http://" + ctx.req.get_header_value("Host");
}

json with_origin(json candidate, const std::string& origin) {
  auto& url = candidate["sourceUrl"];
  if (url.is_string() && url.get<std::string>().starts_with("/")) {
    url = origin + url.get<std::string>();
  }
  return candidate;
}

// A number member that may also be cleared with null (or an empty form field).
Change<std::int64_t> number_change(const json& body, Fields& f, const char* key,
                                   const char* label) {
  Change<std::int64_t> out;
  // Not mentioned in the body: given stays false and an update leaves the column alone.
  if (!body.contains(key)) return out;
  out.given = true;
  const json& value = body.at(key);
  // given is already true here, so returning without a value means clear it.
  if (value.is_null() || (value.is_string() && trimmed(value.get<std::string>()).empty())) {
    return out;
  }
  // Accepts whole numbers written as decimals: 15000.0 becomes 15000. A value like 12.5 would be
  // cut to 12, fails the comparison and goes on to optional_integer.
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (d == static_cast<double>(static_cast<std::int64_t>(d))) {
      out.value = static_cast<std::int64_t>(d);
      return out;
    }
  }
  // Problems are recorded in f rather than returned, so the caller has to check f.failed() before
  // using the result.
  out.value = f.optional_integer(key, label);
  return out;
}

// Trims after the rule has been applied. A text of blanks comes back as "", which still counts as
// given, unlike a member that is absent.
std::optional<std::string> text_field(Fields& f, const char* key, const char* label,
                                      TextRule rule = {}) {
  auto value = f.optional_text(key, label, rule);
  if (value) value = trimmed(*value);
  return value;
}

// Gives the refusal text, or nothing when the value is absent or within the limit; a text of
// exactly `limit` characters passes.
std::optional<std::string> too_long(const std::optional<std::string>& value, std::size_t limit,
                                    const char* label) {
  if (value && char_count(*value) > limit) {
    return std::string(label) + "不能超过" + std::to_string(limit) + "个字符";
  }
  return std::nullopt;
}

// ---- jobs -------------------------------------------------------------------------------

ApiResult<JobFields> read_job(const json& body, bool creating) {
  // Shared by creating and editing; `creating` only decides whether the title is mandatory. Salary
  // order is left to the callers, because an edit may name just one of the two.
  Fields f(body);
  JobFields j;
  j.title = text_field(f, "title", "岗位名称");
  j.salary_min = number_change(body, f, "salaryMin", "最低薪资");
  j.salary_max = number_change(body, f, "salaryMax", "最高薪资");
  j.education = text_field(f, "education", "学历要求");
  j.experience = text_field(f, "experience", "经验要求");
  j.job_type = text_field(f, "jobType", "工作类型");
  j.description = text_field(f, "description", "岗位描述", lines(5000));
  j.requirements = text_field(f, "requirements", "任职要求", lines(5000));
  j.benefits = text_field(f, "benefits", "福利待遇", lines(2000));
  j.status = text_field(f, "status", "岗位状态");
  // All members are read before this single check, so nothing below works with a field that failed
  // to parse.
  if (f.failed()) return f.refusal();
  // An edit may leave the title out, but one that names it cannot blank it.
  if ((creating || j.title) && (!j.title || j.title->empty())) return refuse(400, "请输入岗位名称");
  // Holds pointers to the fields, so the texts are not copied, and puts each limit next to the
  // label used in its refusal.
  for (const auto& [value, limit, label] :
       {std::tuple{&j.title, 100, "岗位名称"}, std::tuple{&j.description, 5000, "岗位描述"},
        std::tuple{&j.requirements, 5000, "任职要求"}, std::tuple{&j.benefits, 2000, "福利待遇"}}) {
    if (auto text = too_long(*value, static_cast<std::size_t>(limit), label))
      return refuse(400, *text);
  }
  // Both ends are allowed: 0 and 100,000,000 pass. A cleared or absent salary has no value and
  // skips the checks.
  for (const auto* salary : {&j.salary_min, &j.salary_max}) {
    if (salary->value && *salary->value < 0) return refuse(400, "薪资不能为负数");
    if (salary->value && *salary->value > 100'000'000) return refuse(400, "薪资数值过大");
  }
  // An empty choice is the open one.
  if (j.education && j.education->empty()) j.education = "不限";
  if (j.experience && j.experience->empty()) j.experience = "不限";
  if (j.job_type && j.job_type->empty()) j.job_type = "全职";
  // Runs after the defaults above; in the other order an empty choice would be refused, as "" is
  // not in the job lists.
  if (j.education && !one_of(kEducations, *j.education)) return refuse(400, "学历要求无效");
  if (j.experience && !one_of(kExperiences, *j.experience)) return refuse(400, "经验要求无效");
  if (j.job_type && !one_of(kJobTypes, *j.job_type)) return refuse(400, "工作类型无效");
  // Status has no such default: an empty one is refused, and an absent one is left for insert_job
  // or update_job to settle.
  if (j.status && !one_of(kJobStates, *j.status)) {
    return refuse(400, "岗位状态无效（可选 recruiting、paused、closed）");
  }
  return j;
}

Reply list_jobs(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 10));
  auto status = query(ctx.req, "status");
  // An unknown state is refused instead of answering with an empty list; without a status, jobs in
  // every state are listed.
  if (status && !one_of(kJobStates, *status)) return refuse(400, "岗位状态无效");
  auto found = job_page(ctx.db(), ctx.me().id, status, *page);
  if (!found) return server_error(found.error());
  return answer({{"jobs", std::move(found->rows)},
                 {"total", found->total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

Reply job_detail(Ctx& ctx) {
  return answer_found(load_job(ctx.db(), ctx.me().id, ctx.id_param()), kNoJob);
}

Reply post_job(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(job, read_job(*body, true));
  // A new job has no stored salaries to merge with, so comparing the two request values is enough.
  // Equal values are allowed, and one alone is too.
  if (job->salary_min.value && job->salary_max.value &&
      *job->salary_min.value > *job->salary_max.value) {
    return refuse(400, "最低薪资不能高于最高薪资");
  }
  auto id = insert_job(ctx.db(), ctx.me().id, *job, ctx.now());
  if (!id) return server_error(id.error());
  return answer_found(load_job(ctx.db(), ctx.me().id, *id), kNoJob, "岗位发布成功", 201);
}

Reply put_job(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(job, read_job(*body, false));
  // Serves two purposes: it answers 404 before any write, and it supplies the bound that the
  // request does not mention.
  LUMORA_TRY(now_salaries, stored(job_salaries(ctx.db(), ctx.me().id, ctx.id_param())));
  if (!*now_salaries) return refuse(404, kNoJob);
  // Tests `given`, not the value, so that a cleared salary counts as cleared. With 8000 to 12000
  // stored, {"salaryMin": 15000} is refused because 15000 > 12000, while adding "salaryMax": null
  // lets it through.
  auto low = job->salary_min.given ? job->salary_min.value : (*now_salaries)->min;
  auto high = job->salary_max.given ? job->salary_max.value : (*now_salaries)->max;
  if (low && high && *low > *high) return refuse(400, "最低薪资不能高于最高薪资");
  auto changed = update_job(ctx.db(), ctx.me().id, ctx.id_param(), *job, ctx.now());
  if (!changed) return server_error(changed.error());
  // Covers a job deleted between the salary read and this update.
  if (!*changed) return refuse(404, kNoJob);
  // True only when status is the sole member, as in {"status": "paused"}; it selects the wording
  // of the message and nothing else.
  bool status_only = body->size() == 1 && job->status;
  return answer_found(load_job(ctx.db(), ctx.me().id, ctx.id_param()), kNoJob,
                      status_only ? "岗位状态已更新" : "岗位更新成功");
}

Reply del_job(Ctx& ctx) {
  // The reply is built from the id in the path, since the row is gone by the time it is sent.
  return answer_if_found(delete_job(ctx.db(), ctx.me().id, ctx.id_param()), kNoJob,
                         answer(json{{"id", ctx.id_param()}}, "岗位已删除"));
}

Reply pipeline(Ctx& ctx) { return answer_stored(pipeline_stats(ctx.db(), ctx.me().id, ctx.now())); }

// ---- candidates -------------------------------------------------------------------------

Reply list_candidates(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  CandidateFilter filter;
  filter.status = query(ctx.req, "status");
  if (filter.status && !is_stage(*filter.status)) return refuse(400, "候选人阶段无效");
  // A jobId that cannot be read is refused. Ignoring it would drop the filter and show candidates
  // of other jobs as if they belonged to the one asked for.
  auto job = query_id(ctx.req, "jobId");
  if (!job) return refuse(400, "岗位参数 jobId 无效");
  filter.job_id = *job;
  auto found = candidate_page(ctx.db(), ctx.me().id, filter, *page);
  if (!found) return server_error(found.error());
  // The same for all rows, so it is worked out once before the loop.
  std::string origin = origin_of(ctx);
  json rows = json::array();
  for (auto& row : found->rows) rows.push_back(with_origin(std::move(row), origin));
  return answer({{"candidates", std::move(rows)},
                 {"total", found->total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

// Loads one candidate in the form clients receive. It returns the JSON rather than a finished
// reply, so that moving and contacting can add their own message or wrap it in a larger object.
ApiResult<json> candidate_answer(Ctx& ctx, std::int64_t id) {
  LUMORA_TRY(found, stored(candidate_json(ctx.db(), ctx.me().id, id)));
  if (!*found) return refuse(404, kNoCandidate);
  return with_origin(std::move(**found), origin_of(ctx));
}

Reply candidate_detail(Ctx& ctx) {
  LUMORA_TRY(found, candidate_answer(ctx, ctx.id_param()));
  return answer(std::move(*found));
}

// Checks go from cheap to costly: the body, the stage name, the candidate's existence, then
// whether the step is allowed. Bad input gives 400, a missing candidate 404, and a stage conflict
// 409.
Reply move_candidate(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  auto to = f.optional_text("status", "阶段");
  if (f.failed()) return f.refusal();
  if (!to || to->empty()) return refuse(400, "请选择要流转的阶段");
  if (!is_stage(*to)) return refuse(400, "候选人阶段无效");
  LUMORA_TRY(entry, stored(load_entry(ctx.db(), ctx.me().id, ctx.id_param())));
  if (!*entry) return refuse(404, kNoCandidate);
  // Judges the step from the stored stage to the wanted one; the text it returns is the reason
  // shown to the user.
  if (auto refusal = refuse_move((*entry)->status, *to)) return refuse(409, *refusal);
  // Passes the stage just read along with the target. A false result means the candidate is no
  // longer in that stage, so a decision based on outdated data is not written over a newer one.
  auto moved = move_stage(ctx.db(), (*entry)->id, (*entry)->status, *to, ctx.now());
  if (!moved) return server_error(moved.error());
  if (!*moved) return refuse(409, "候选人阶段已变化，请刷新后重试");
  LUMORA_TRY(out, candidate_answer(ctx, (*entry)->id));
  return answer(std::move(*out), moved_text(*to));
}

// Sends a message to a candidate through the platform. A message that could not be delivered is
// still a normal answer with success false and the reason in message; only bad input, a missing
// candidate or a failed query is refused.
Reply contact(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  Fields f(*body);
  // Leaving the channel out means "platform", the one value accepted below.
  std::string channel = f.optional_text("channel", "沟通渠道").value_or("platform");
  auto message = text_field(f, "message", "沟通内容", lines(500));
  if (f.failed()) return f.refusal();
  if (channel != "platform") return refuse(400, "暂只支持通过招聘平台联系（channel 为 platform）");
  if (auto text = too_long(message, 500, "沟通内容")) return refuse(400, *text);
  LUMORA_TRY(entry, stored(load_entry(ctx.db(), ctx.me().id, ctx.id_param())));
  if (!*entry) return refuse(404, kNoCandidate);
  LUMORA_TRY(sent, stored(contact_candidate(ctx.db(), **entry, message.value_or(""), ctx.now())));
  // Read again after sending, so the answer includes whatever the contact changed on the
  // candidate.
  LUMORA_TRY(out, candidate_answer(ctx, (*entry)->id));
  return answer(
      {{"success", sent->sent}, {"message", sent->message}, {"candidate", std::move(*out)}},
      sent->message);
}

// ---- search configurations --------------------------------------------------------------

ApiResult<ConfigFields> read_config(Ctx& ctx, const json& body) {
  // Used for creating and editing alike, so no field is mandatory. It needs ctx because a linked
  // job has to be looked up; the order of the two experience bounds is left to the callers, which
  // know whether a stored row exists.
  Fields f(body);
  ConfigFields c;
  c.post_id = number_change(body, f, "postId", "关联岗位");
  c.platform = text_field(f, "platform", "搜索平台");
  c.keywords = text_field(f, "keywords", "搜索关键词");
  c.location = text_field(f, "location", "地区");
  c.education = text_field(f, "education", "学历");
  c.experience_min = number_change(body, f, "experienceMin", "最低年限");
  c.experience_max = number_change(body, f, "experienceMax", "最高年限");
  c.salary_min = number_change(body, f, "salaryMin", "最低薪资");
  c.skills = text_field(f, "skills", "技能标签");
  c.auto_contact = f.optional_flag("autoContact", "自动发送沟通");
  c.contact_template = text_field(f, "contactTemplate", "沟通模板", lines(500));
  c.status = text_field(f, "status", "状态");
  if (f.failed()) return f.refusal();
  for (const auto& [value, limit, label] :
       {std::tuple{&c.keywords, 200, "搜索关键词"}, std::tuple{&c.location, 100, "地区"},
        std::tuple{&c.skills, 500, "技能标签"}, std::tuple{&c.contact_template, 500, "沟通模板"}}) {
    if (auto text = too_long(*value, static_cast<std::size_t>(limit), label))
      return refuse(400, *text);
  }
  // "" passes here, as it is an entry of kConfigPlatforms, and an edit can use it to lift the
  // restriction to one platform.
  if (c.platform && !one_of(kConfigPlatforms, *c.platform)) return refuse(400, "搜索平台无效");
  if (c.education && !one_of(kConfigEducations, *c.education)) return refuse(400, "学历要求无效");
  // Checks each bound by itself; 0 and 99 are both allowed.
  for (const auto* years : {&c.experience_min, &c.experience_max}) {
    if (years->value && (*years->value < 0 || *years->value > 99)) {
      return refuse(400, "工作年限需在 0 到 99 之间");
    }
  }
  // Counted in K, so 20 means 20,000. Job salaries above use a far larger limit and are not in
  // this unit.
  if (c.salary_min.value && (*c.salary_min.value < 0 || *c.salary_min.value > 1000)) {
    return refuse(400, "最低薪资需在 0 到 1000 K 之间");
  }
  if (c.status && *c.status != "active" && *c.status != "inactive") {
    return refuse(400, "配置状态无效（可选 active、inactive）");
  }
  // Only a link being set is looked up; null unlinks without a query. The lookup is bound to the
  // caller, so another user's job is reported as missing and cannot be linked.
  if (c.post_id.value) {
    LUMORA_TRY(job, stored(job_asks(ctx.db(), ctx.me().id, *c.post_id.value)));
    if (!*job) return refuse(400, "关联岗位不存在");
  }
  return c;
}

Reply list_search_configs(Ctx& ctx) {
  LUMORA_TRY(configs, stored(list_configs(ctx.db(), ctx.me().id)));
  json out = json::array();
  for (const auto& c : *configs) out.push_back(config_json(c));
  return answer(std::move(out));
}

// Ends both creating and editing by reading the row back, so defaults and untouched fields appear
// in the reply. A row deleted in the meantime gives 404.
Reply config_answer(Ctx& ctx, std::int64_t id, std::string_view message, int status = 200) {
  LUMORA_TRY(found, stored(load_config(ctx.db(), ctx.me().id, id)));
  if (!*found) return refuse(404, kNoConfig);
  return answer(config_json(**found), message, status);
}

Reply post_config(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(config, read_config(ctx, *body));
  // There is no stored row yet, so an absent bound is simply open.
  auto low = config->experience_min.value, high = config->experience_max.value;
  if (low && high && *low > *high) return refuse(400, "最低年限不能高于最高年限");
  auto id = insert_config(ctx.db(), ctx.me().id, *config, ctx.now());
  if (!id) return server_error(id.error());
  return config_answer(ctx, *id, "搜索配置创建成功", 201);
}

Reply put_config(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(config, read_config(ctx, *body));
  LUMORA_TRY(current, stored(load_config(ctx.db(), ctx.me().id, ctx.id_param())));
  if (!*current) return refuse(404, kNoConfig);
  // The bound the request names wins, even when cleared; otherwise the stored one counts. With 3
  // to 5 years stored, {"experienceMin": 6} is refused because 6 > 5, and {"experienceMax": null}
  // leaves the top open.
  auto low =
      config->experience_min.given ? config->experience_min.value : (*current)->experience_min;
  auto high =
      config->experience_max.given ? config->experience_max.value : (*current)->experience_max;
  if (low && high && *low > *high) return refuse(400, "最低年限不能高于最高年限");
  auto changed = update_config(ctx.db(), ctx.me().id, ctx.id_param(), *config, ctx.now());
  if (!changed) return server_error(changed.error());
  // The row existed a moment ago, so this catches a deletion that came in between.
  if (!*changed) return refuse(404, kNoConfig);
  std::string_view message = "配置更新成功";
  // A body holding only autoContact is the on/off switch being flipped, and it gets a message that
  // says which way.
  if (body->size() == 1 && config->auto_contact) {
    message = *config->auto_contact ? "已开启自动沟通" : "已关闭自动沟通";
  }
  return config_answer(ctx, ctx.id_param(), message);
}

Reply del_config(Ctx& ctx) {
  return answer_if_found(delete_config(ctx.db(), ctx.me().id, ctx.id_param()), kNoConfig,
                         answer(json{{"id", ctx.id_param()}}, "已删除"));
}

// Runs the search within the request and answers with the candidates it added. A configuration
// that is missing or not the caller's is answered with 404 before anything is claimed.
Reply run_config(Ctx& ctx) {
  LUMORA_TRY(config, stored(load_config(ctx.db(), ctx.me().id, ctx.id_param())));
  if (!*config) return refuse(404, kNoConfig);
  LUMORA_TRY(claimed,
             stored(run_claimed_search(ctx.db(), ctx.app.runner, **config, ctx.now(), {})));
  // Three outcomes are told apart: a failed query has already left through LUMORA_TRY, an empty
  // claim means the search is busy, and a run that carries a refusal text was claimed but turned
  // down. The last two answer 409.
  if (!*claimed) return refuse(409, lease::kBusyText);
  auto& run = *claimed;
  if (!run->refusal.empty()) return refuse(409, run->refusal);
  std::string origin = origin_of(ctx);
  json found = json::array();
  for (auto& c : run->added) found.push_back(with_origin(std::move(c), origin));
  // Taken before `found` is moved into the answer, because the message below still needs the
  // number.
  auto count = static_cast<std::int64_t>(found.size());
  return answer({{"count", count}, {"candidates", std::move(found)}, {"contacted", run->contacted}},
                "搜索完成，找到 " + std::to_string(count) + " 个候选人");
}

}  // namespace

// Binds each path to its handler. Every route asks for a signed-in caller, which the handlers rely
// on when they use ctx.me().id. The (\d+) group admits digits only and is the id that handlers
// read with ctx.id_param(), so a new route with an id needs such a group.
void register_routes(Router& router, App&) {
  router.get("/api/recruitment/jobs", Access::signed_in(), list_jobs);
  router.post("/api/recruitment/jobs", Access::signed_in(), post_job);
  router.get(R"(/api/recruitment/jobs/(\d+))", Access::signed_in(), job_detail);
  router.put(R"(/api/recruitment/jobs/(\d+))", Access::signed_in(), put_job);
  router.del(R"(/api/recruitment/jobs/(\d+))", Access::signed_in(), del_job);
  router.get("/api/recruitment/pipeline/stats", Access::signed_in(), pipeline);
  router.get("/api/recruitment/candidates", Access::signed_in(), list_candidates);
  router.get(R"(/api/recruitment/candidates/(\d+))", Access::signed_in(), candidate_detail);
  router.put(R"(/api/recruitment/candidates/(\d+)/status)", Access::signed_in(), move_candidate);
  router.post(R"(/api/recruitment/candidates/(\d+)/contact)", Access::signed_in(), contact);
  router.get("/api/recruitment/search-config", Access::signed_in(), list_search_configs);
  router.post("/api/recruitment/search-config", Access::signed_in(), post_config);
  router.put(R"(/api/recruitment/search-config/(\d+))", Access::signed_in(), put_config);
  router.del(R"(/api/recruitment/search-config/(\d+))", Access::signed_in(), del_config);
  router.post(R"(/api/recruitment/search-config/(\d+)/run)", Access::signed_in(), run_config);
}

}  // namespace lumora::platform::recruitment
