// Published announcements for the shells' ticker and bells, and their management by
// administrators.
#include "areas/announcements/routes.hpp"

#include <algorithm>

#include "areas/announcements/manage.hpp"
#include "areas/announcements/store.hpp"
#include "areas/oplog/oplog.hpp"
#include "core/app.hpp"
#include "core/dates.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::announcements {
namespace {

// Answers the HTTP requests for announcements: signed-in users read the visible ones,
// administrators manage all of them. Both reading routes end in list_visible, which passes on the
// caller's role and the current time along with the audience and limit. Management bodies go
// through read_draft before anything is stored, and the changed row is loaded again for the
// answer. Each successful change is also noted in the operation log, with text built by describe.
Reply list_visible(Ctx& ctx, std::string_view audience, std::int64_t limit) {
  return answer_stored(visible_announcements(ctx.db(), ctx.me().role, audience, limit, ctx.now()));
}

Reply list_announcements(Ctx& ctx) {
  std::string audience = query(ctx.req, "audience").value_or("all");
  // Clients may say "customer", but the stored target is "user"; the mapping has to precede the
  // check, which would refuse it.
  if (audience == "customer") audience = "user";
  if (audience != "all" && audience != "agent" && audience != "user") {
    return refuse(400, "参数 audience 无效（可选 all、agent、user）");
  }
  auto limit = query_id(ctx.req, "limit");
  if (!limit) return refuse(400, "参数 limit 无效");
  // No limit means 20 and anything above 100 is cut to 100, so a request for 500 gets at most 100.
  return list_visible(ctx, audience, std::min<std::int64_t>(limit->value_or(20), 100));
}

Reply latest_announcements(Ctx& ctx) { return list_visible(ctx, "all", 10); }

constexpr const char* kMissing = "公告不存在";

// Any target other than the two named ones, "all" included, reads as everyone.
std::string_view target_label(std::string_view target) {
  if (target == "agent") return "代理商";
  if (target == "user") return "客户";
  return "全员";
}

Reply manage_list(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  auto status = query(ctx.req, "status");
  if (status && !one_of(kStates, *status)) return refuse(400, "公告状态无效");
  // Settled before the query, since list_all puts this clause into its SQL; an unusable sort is
  // refused here.
  LUMORA_TRY(order,
             bad_request(announcement_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  LUMORA_TRY(rows, stored(list_all(ctx.db(), status, *page, *order)));
  return paged(json(std::move(rows->rows)), *page, rows->total);
}

// The members a body names, checked; a new announcement also needs title and content.
ApiResult<Draft> read_draft(const json& body, bool creating) {
  Fields f(body);
  Draft d;
  d.title = f.optional_text("title", "公告标题", line(100));
  d.content = f.optional_text("content", "公告内容", lines(5000));
  d.type = f.optional_text("type", "类型", line(20));
  d.target = f.optional_text("target", "目标", line(20));
  d.status = f.optional_text("status", "状态", line(20));
  // Checked once after all the fields are read; the checks below can then rely on each member
  // being either absent or text.
  if (f.failed()) return f.refusal();
  // Trimming comes before the checks, so a title of spaces counts as empty and outer spaces do not
  // count towards the length.
  if (d.title) d.title = trimmed(*d.title);
  if (d.content) d.content = trimmed(*d.content);
  // A new announcement without a title is refused like one with an empty title. On a change, a
  // missing title passes and keeps the stored one, but a title named and left empty is refused.
  // The content follows the same rule below.
  if ((creating || d.title) && d.title.value_or("").empty()) return refuse(400, "请输入标题");
  if (d.title && char_count(*d.title) > 100) return refuse(400, "标题不能超过100个字符");
  if ((creating || d.content) && d.content.value_or("").empty()) return refuse(400, "请输入内容");
  if (d.content && char_count(*d.content) > 5000) return refuse(400, "内容不能超过5000个字符");
  if (d.type && !one_of(kTypes, *d.type)) {
    return refuse(400, "公告类型无效（可选 info、warning、important）");
  }
  if (d.target && !one_of(kTargets, *d.target)) {
    return refuse(400, "公告目标无效（可选 all、agent、user）");
  }
  if (d.status && !one_of(kStates, *d.status)) {
    return refuse(400, "公告状态无效（可选 draft、published、archived）");
  }
  // Three cases: a body without the member leaves the stored time to the usual rules, null or ""
  // clears it, and a text must parse as a time. Clearing it on a published announcement makes
  // publication_time put in the current time.
  if (body.contains("publishedAt")) {
    d.sets_published_at = true;
    const json& value = body.at("publishedAt");
    bool empty = value.is_null() || (value.is_string() && value.get<std::string>().empty());
    if (!empty) {
      if (value.is_string()) d.published_at = parse_iso_time(value.get<std::string>());
      // Also catches values that are not text, such as a number, because they never reach the
      // parser.
      if (!d.published_at) return refuse(400, "发布时间（publishedAt）应为 ISO 时间");
    }
  }
  return d;
}

std::string describe(const json& a) {
  std::string out = "目标：" + std::string(target_label(a["target"].get<std::string>()));
  // The record holds null here when no time is set, so drafts without a schedule are described by
  // their target alone.
  if (a["publishedAt"].is_string()) out += "，发布时间：" + a["publishedAt"].get<std::string>();
  return out;
}

Reply manage_create(Ctx& ctx) {
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(draft, read_draft(*body, true));
  LUMORA_TRY(id, stored(create(ctx.db(), *draft, ctx.now())));
  // The create call returns just the id; reading the row back gives the answer its defaults and
  // the computed publication time.
  LUMORA_TRY(record, stored(load(ctx.db(), *id)));
  if (!*record) return server_error("created announcement vanished");
  const json& a = **record;
  // Must stay ahead of the answer, which moves the record that a refers to.
  oplog::note(ctx, {oplog::action::kCreate, "公告 " + a["title"].get<std::string>(),
                    (a["status"] == "published" ? "发布，" : "保存为草稿，") + describe(a)});
  return answer(std::move(**record), "创建成功", 201);
}

Reply manage_update(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  LUMORA_TRY(body, parse_body(ctx.req));
  LUMORA_TRY(change, read_draft(*body, false));
  Connection& db = ctx.db();
  // The earlier state is kept for the log, which words the change by comparing the status before
  // and after.
  LUMORA_TRY(before, stored(load(db, id)));
  if (!*before) return refuse(404, kMissing);
  LUMORA_TRY(done, stored(update(db, id, *change, ctx.now())));
  // The row can disappear between the load above and the update, so its absence is checked again,
  // and once more after the reload.
  if (!*done) return refuse(404, kMissing);
  LUMORA_TRY(record, stored(load(db, id)));
  if (!*record) return refuse(404, kMissing);
  const json& a = **record;
  std::string was = (**before)["status"];
  std::string now = a["status"];
  std::string detail = "修改内容，";
  // Stands when no transition below applies, as when a published text is edited or an archived one
  // returns to draft. Going from published to archived passes the first two tests and is logged by
  // the third as archiving.
  if (was != "published" && now == "published") {
    detail = "发布，";
  } else if (was == "published" && now == "draft") {
    detail = "撤回为草稿，";
  } else if (was != now && now == "archived") {
    detail = "归档，";
  }
  oplog::note(
      ctx, {oplog::action::kUpdate, "公告 " + a["title"].get<std::string>(), detail + describe(a)});
  return answer(std::move(**record), "更新成功");
}

Reply manage_delete(Ctx& ctx) {
  std::int64_t id = ctx.id_param();
  Connection& db = ctx.db();
  // Loaded before the removal because the log entry needs the title, target and time, which are
  // gone afterwards.
  LUMORA_TRY(before, stored(load(db, id)));
  if (!*before) return refuse(404, kMissing);
  LUMORA_TRY(done, stored(remove(db, id)));
  if (!*done) return refuse(404, kMissing);
  oplog::note(ctx, {oplog::action::kDelete, "公告 " + (**before)["title"].get<std::string>(),
                    describe(**before)});
  return answer(json{{"id", id}}, "已删除");
}

}  // namespace

// Reading is open to any signed-in role, while the four management routes share one rule that
// admits administrators only. The digits captured in the last two paths are the id that their
// handlers take from id_param.
void register_routes(Router& router, App&) {
  router.get("/api/announcements", Access::signed_in(), list_announcements);
  router.get("/api/version/announcements/latest", Access::signed_in(), latest_announcements);
  Access admin = Access::only({Role::Admin});
  router.get("/api/admin/announcements/list", admin, manage_list);
  router.post("/api/admin/announcements/create", admin, manage_create);
  router.put(R"(/api/admin/announcements/(\d+))", admin, manage_update);
  router.del(R"(/api/admin/announcements/(\d+))", admin, manage_delete);
}

}  // namespace lumora::platform::announcements
