// Sending one comment: limits per account, the breaker, delivery records and refusals.
#include "areas/leads/comment_engine.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "areas/social/connector.hpp"
#include "areas/social/platforms.hpp"
#include "core/dates.hpp"
#include "core/records.hpp"

namespace lumora::platform::leads {
namespace {

// Answers the platform gave after posting that count against an account.
constexpr const char* kFailureStates = "('failed', 'deleted', 'limited', 'folded')";

// Rounds to whole percents: 0.256 becomes "26%".
std::string percent_text(double rate) {
  return std::to_string(static_cast<int>(std::lround(rate * 100))) + "%";
}

// A refused send is a normal SendResult with a code and a reason to show the user; `fail` is kept
// for errors such as a failed query.
SendResult refusal(int code, std::string message, std::string reason) {
  SendResult out;
  out.code = code;
  out.message = std::move(message);
  out.blocked_reason = std::move(reason);
  return out;
}

// Strictly below both limits: with 10 per hour, an account at 9 has room for one more and an
// account at 10 has none.
bool has_room(const AccountLoad& load, const Settings::CommentLimit& limit) {
  return load.last_hour < limit.per_hour && load.today < limit.per_day;
}

// Each text other than "success" is also in kFailureStates, so each outcome but Sent counts toward
// the account's breaker. A new outcome needs a place in both.
std::string delivery_status(social::PostOutcome outcome) {
  switch (outcome) {
    case social::PostOutcome::Sent:
      return "success";
    case social::PostOutcome::Limited:
      return "limited";
    case social::PostOutcome::Deleted:
      return "deleted";
    case social::PostOutcome::Refused:
      return "failed";
  }
  return "failed";
}

// When an account may send again: now when it has room, else when its hour or its day frees a
// slot; never while its breaker is open (that waits for the failure rate to fall).
struct AccountNext {
  std::optional<std::int64_t> at;
  bool by_day = false;
};

Result<AccountNext> account_next(const Settings::CommentLimit& limit, Connection& db,
                                 const AccountLoad& load, std::int64_t now) {
  if (load.broken) return AccountNext{};
  if (load.today >= limit.per_day) {
    return AccountNext{local_midnight(now, 0) + 86400, true};
  }
  if (load.last_hour < limit.per_hour) return AccountNext{now, false};
  // The window counts attempts after now - 3600: the slot frees an hour after the attempt that
  // brings the count down to one below the limit.
  auto oldest = sql::value<std::int64_t>(
      db,
      "SELECT created_at FROM comment_deliveries WHERE account_id = ? AND created_at > ?"
      " ORDER BY created_at LIMIT 1 OFFSET ?",
      load.account.id, now - 3600, load.last_hour - limit.per_hour);
  if (!oldest) return fail(oldest.error());
  return AccountNext{oldest->value_or(now - 3600) + 3600, false};
}

}  // namespace

Result<SendNext> next_send(const Settings::CommentLimit& limit, Connection& db,
                           const std::vector<AccountLoad>& loads, std::int64_t now) {
  SendNext out;
  bool any_active = false;
  std::optional<AccountNext> soonest;
  for (const auto& load : loads) {
    if (load.account.status != "active") continue;
    any_active = true;
    auto next = account_next(limit, db, load, now);
    if (!next) return fail(next.error());
    if (!next->at) continue;
    if (*next->at <= now) {
      out.sendable = true;
      out.at = now;
      return out;
    }
    if (!soonest || *next->at < *soonest->at) soonest = *next;
  }
  if (!any_active) {
    out.reason = "该平台暂无已授权账号";
  } else if (!soonest) {
    out.reason = "账号均已触发熔断，待近24h失败率回落后恢复";
  } else {
    out.at = soonest->at;
    out.reason = soonest->by_day ? "账号今日发送均已达上限（每个账号每天最多 " +
                                       std::to_string(limit.per_day) + " 条）"
                                 : "账号均已达每小时发送上限（每个账号每小时最多 " +
                                       std::to_string(limit.per_hour) + " 条）";
  }
  return out;
}

// Empty means that comments are not supported on the platform; callers use this as their test for
// it.
std::optional<Settings::CommentLimit> limits_for(const Settings& settings,
                                                 std::string_view platform) {
  for (const auto& limit : settings.comment_limits) {
    if (limit.platform == platform) return limit;
  }
  return std::nullopt;
}

json limits_json(const Settings& settings) {
  json out = json::array();
  for (const auto& limit : settings.comment_limits) {
    out.push_back({{"platform", limit.platform},
                   {"platformName", social::platform_name(limit.platform)},
                   {"perHour", limit.per_hour},
                   {"perDay", limit.per_day}});
  }
  return out;
}

Result<std::vector<AccountLoad>> account_loads(const Settings& settings, Connection& db,
                                               std::int64_t user_id,
                                               const std::optional<std::string>& platform,
                                               std::int64_t now) {
  auto accounts = social::list_accounts(db, user_id, platform);
  if (!accounts) return fail(accounts.error());
  std::vector<AccountLoad> out;
  std::int64_t midnight = local_midnight(now, 0);
  for (auto it = accounts->rbegin(); it != accounts->rend(); ++it) {
    AccountLoad load;
    load.account = *it;
    auto counts = sql::one(
        db,
        std::string("SELECT") +
            " COALESCE(SUM(CASE WHEN created_at > ?2 THEN 1 ELSE 0 END), 0) AS last_hour,"
            " COALESCE(SUM(CASE WHEN created_at >= ?3 THEN 1 ELSE 0 END), 0) AS today,"
            " COALESCE(SUM(CASE WHEN created_at > ?4 AND status <> 'pending' THEN 1 ELSE 0 END),"
            " 0) AS sends,"
            " COALESCE(SUM(CASE WHEN created_at > ?4 AND status IN " +
            kFailureStates +
            " THEN 1 ELSE 0 END), 0) AS failures"
            " FROM comment_deliveries WHERE account_id = ?1",
        [](sql::Row& r) {
          return std::array<std::int64_t, 4>{r.int64("last_hour"), r.int64("today"),
                                             r.int64("sends"), r.int64("failures")};
        },
        load.account.id, now - 3600, midnight, now - 86400);
    if (!counts) return fail(counts.error());
    if (*counts) {
      load.last_hour = (**counts)[0];
      load.today = (**counts)[1];
      load.sends_24h = (**counts)[2];
      load.failures_24h = (**counts)[3];
    }
    if (load.sends_24h > 0) {
      load.failure_rate =
          static_cast<double>(load.failures_24h) / static_cast<double>(load.sends_24h);
    }
    load.broken = load.sends_24h >= settings.comment_breaker_min_sends &&
                  load.failure_rate >= settings.comment_breaker_threshold;
    out.push_back(std::move(load));
  }
  return out;
}

Result<json> quota(const Settings& settings, Connection& db, std::int64_t user_id,
                   const std::string& platform, std::int64_t now) {
  auto limit = limits_for(settings, platform);
  if (!limit) return json{{"used", 0}, {"limit", 0}, {"remaining", 0}};
  auto loads = account_loads(settings, db, user_id, platform, now);
  if (!loads) return fail(loads.error());
  std::int64_t total = 0;
  for (const auto& load : *loads) {
    if (load.account.status == "active") total += limit->per_day;
  }
  auto used = sql::value<std::int64_t>(
      db,
      "SELECT COUNT(*) FROM comment_deliveries WHERE user_id = ? AND platform = ?"
      " AND created_at >= ?",
      user_id, platform, local_midnight(now, 0));
  if (!used) return fail(used.error());
  std::int64_t n = used->value_or(0);
  json out{{"platform", platform},
           {"used", n},
           {"limit", total},
           {"remaining", std::max<std::int64_t>(0, total - n)}};
  auto next = next_send(*limit, db, *loads, now);
  if (!next) return fail(next.error());
  out["sendable"] = next->sendable;
  out["blockedReason"] = next->sendable ? json() : json(next->reason);
  out["nextSendAt"] = next->at ? json(iso_time(*next->at)) : json();
  return out;
}

Result<json> risk(const Settings& settings, Connection& db, std::int64_t user_id,
                  std::int64_t now) {
  auto loads = account_loads(settings, db, user_id, std::nullopt, now);
  if (!loads) return fail(loads.error());
  json out = json::array();
  for (const auto& load : *loads) {
    // Accounts on platforms without comment limits are left out, since send_comment refuses those
    // platforms.
    if (!limits_for(settings, load.account.platform)) continue;
    // The rate is rounded to three decimals: 1 failure in 3 sends is shown as 0.333. `isBroken`
    // was decided earlier from the unrounded value.
    out.push_back({{"accountId", load.account.id},
                   {"platform", load.account.platform},
                   {"platformName", social::platform_name(load.account.platform)},
                   {"accountName", load.account.account_name},
                   {"isBroken", load.broken},
                   {"failureRate", std::round(load.failure_rate * 1000) / 1000},
                   {"sends24h", load.sends_24h},
                   {"failures24h", load.failures_24h}});
  }
  return out;
}

Result<SendResult> send_comment(const Settings& settings, Connection& db, std::int64_t user_id,
                                const SendRequest& request, std::int64_t now) {
  auto limit = limits_for(settings, request.platform);
  if (!limit) return refusal(400, "不支持的平台: " + request.platform, "");

  // Written before the transaction: an AI call must not hold the database's write lock.
  auto script = write_comment(settings, db, user_id, request.platform, request.topic, now);
  if (!script) return fail(script.error());
  if (!*script) {
    return refusal(409, "发送被拦截：近 7 天内已发送过相同话术", "话术去重：请更换主题词后再试");
  }

  // The checks and the pending record are one transaction, so two sends at once cannot both
  // take an account's last slot.
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto loads = account_loads(settings, db, user_id, request.platform, now);
  if (!loads) return fail(loads.error());
  const AccountLoad* chosen = nullptr;
  std::string limits_text =
      std::to_string(limit->per_hour) + " 条/小时、" + std::to_string(limit->per_day) + " 条/天";
  if (request.account_id) {
    for (const auto& load : *loads) {
      if (load.account.id == *request.account_id) chosen = &load;
    }
    if (!chosen) {
      auto elsewhere = social::load_account(db, user_id, *request.account_id);
      if (!elsewhere) return fail(elsewhere.error());
      if (*elsewhere) return refusal(400, "所选账号不属于该平台", "请重新选择发送账号");
      return refusal(404, "发送账号不存在", "");
    }
    if (chosen->account.status != "active") {
      return refusal(403, "发送被拦截：账号授权已失效", "请在「平台账号授权」页重新授权该账号");
    }
    if (chosen->broken) {
      return refusal(429, "发送被拦截：账号已触发熔断",
                     "近24h失败率 " + percent_text(chosen->failure_rate) + "，已暂停该账号发送");
    }
    if (chosen->last_hour >= limit->per_hour) {
      return refusal(429, "发送被拦截：账号已达每小时发送上限",
                     "该平台每个账号每小时最多 " + std::to_string(limit->per_hour) + " 条");
    }
    if (chosen->today >= limit->per_day) {
      return refusal(429, "发送被拦截：账号今日发送已达上限",
                     "该平台每个账号每天最多 " + std::to_string(limit->per_day) + " 条");
    }
  } else {
    // Least used today first, then least used this hour, then the oldest account.
    for (const auto& load : *loads) {
      if (load.account.status != "active" || load.broken || !has_room(load, *limit)) continue;
      if (!chosen ||
          std::tie(load.today, load.last_hour) < std::tie(chosen->today, chosen->last_hour)) {
        chosen = &load;
      }
    }
    if (!chosen) {
      bool any_active = std::any_of(loads->begin(), loads->end(), [](const AccountLoad& l) {
        return l.account.status == "active";
      });
      if (!any_active) {
        return refusal(403, "发送被拦截：该平台暂无已授权账号", "请先到「平台账号授权」页完成授权");
      }
      return refusal(429, "发送被拦截：该平台账号均已达发送上限或已熔断",
                     "平台安全限额 " + limits_text + "，熔断账号需等待失败率回落");
    }
  }

  SendResult out;
  out.script = std::move(**script);
  out.account_name = chosen->account.account_name;
  out.account_id = chosen->account.id;
  social::AccountRef account = chosen->account.ref();
  auto& connector = social::connector_for(request.platform);
  auto id = sql::insert(db,
                        "INSERT INTO comment_deliveries (user_id, account_id, task_id, platform,"
                        " connector, account_name, target_url, content, status, created_at,"
                        " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?, ?)",
                        user_id, account.id, request.task_id, request.platform, connector.id(),
                        account.account_name, request.target_url, out.script.text, now, now);
  if (!id) return fail(id.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  out.delivery_id = *id;

  auto posted = connector.post_comment(db, account, request.target_url, out.script.text, now);
  out.status = posted ? delivery_status(posted->outcome) : "failed";
  std::string message = posted ? posted->message : "平台连接失败";
  auto saved = sql::exec(db,
                         "UPDATE comment_deliveries SET status = ?, message = ?, updated_at = ?"
                         " WHERE id = ?",
                         out.status, message, now, *id);
  if (!saved) return fail(saved.error());
  out.posted = posted.has_value();
  out.sent = out.status == "success";
  if (out.sent) {
    out.message = "发送成功";
  } else {
    out.code = 502;
    out.message = "发送失败：" + message;
    out.blocked_reason = out.status == "failed" ? "平台拒绝发布" : "平台反馈：" + message;
  }
  return out;
}

// Fields without a value become null so that the keys stay present; `blockedReason` is the
// exception and is left out when empty.
json send_result_json(const SendResult& r) {
  json out = {{"code", r.code},
              {"success", r.sent},
              {"message", r.message},
              {"status", r.status.empty() ? json(nullptr) : json(r.status)},
              {"deliveryId", r.delivery_id ? json(*r.delivery_id) : json(nullptr)},
              {"accountId", r.account_id ? json(*r.account_id) : json(nullptr)},
              {"accountName", r.account_name},
              {"script", r.script.text},
              {"deduped", r.script.deduped},
              {"violations", r.script.violations}};
  if (!r.blocked_reason.empty()) out["blockedReason"] = r.blocked_reason;
  return out;
}

// Newest first. `connector` is the id stored when the comment was sent, while `connectorName` is
// looked up now from the platform, so the two can differ if the platform's connector has changed
// since.
Result<sql::PageOf<json>> delivery_page(Connection& db, std::int64_t user_id, const Page& page) {
  return sql::page(
      db,
      {"id, platform, connector, account_id, account_name, target_url, content, status, message,"
       " task_id, created_at",
       "FROM comment_deliveries WHERE user_id = ?", "ORDER BY id DESC"},
      page.size, page.offset(),
      [](sql::Row& r) {
        std::string platform = r.text("platform");
        std::string connector = r.text("connector");
        return json{{"id", r.int64("id")},
                    {"platform", platform},
                    {"platformName", social::platform_name(platform)},
                    {"accountId", r.int64_or_null("account_id")},
                    {"accountName", r.text("account_name")},
                    {"targetUrl", r.text("target_url")},
                    {"content", r.text("content")},
                    {"status", r.text("status")},
                    {"message", r.text("message")},
                    {"taskId", r.int64_or_null("task_id")},
                    {"connector", connector},
                    {"connectorName", social::connector_for(platform).name()},
                    {"createdAt", iso_time(r.int64("created_at"))}};
      },
      user_id);
}

Result<ReportOutcome> report_delivery(Connection& db, std::int64_t user_id, std::int64_t id,
                                      const std::string& status, std::int64_t now) {
  auto current = sql::value<std::string>(
      db, "SELECT status FROM comment_deliveries WHERE id = ? AND user_id = ?", id, user_id);
  if (!current) return fail(current.error());
  if (!*current) return ReportOutcome::Missing;
  if (**current != "success") return ReportOutcome::NotShown;
  auto done = sql::exec(db, "UPDATE comment_deliveries SET status = ?, updated_at = ? WHERE id = ?",
                        status, now, id);
  if (!done) return fail(done.error());
  return ReportOutcome::Done;
}

}  // namespace lumora::platform::leads
