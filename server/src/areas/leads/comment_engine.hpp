// The comment engine: the one path every comment takes, sent by hand ("发送跟评") or by a task.
// It checks the platform's safety limits per account and each account's breaker, picks an
// account when none is named, writes the text, posts it through the platform's connector and
// records the delivery.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "areas/leads/comment_writer.hpp"
#include "areas/social/store.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

// The platforms comments are sent on, with their safety limits per account.
std::optional<Settings::CommentLimit> limits_for(const Settings& settings,
                                                 std::string_view platform);
json limits_json(const Settings& settings);

// One account's sending in the windows the limits and the breaker look at.
struct AccountLoad {
  social::Account account;
  std::int64_t last_hour = 0;  // attempts in the last 60 minutes
  std::int64_t today = 0;      // attempts since local midnight
  std::int64_t sends_24h = 0;  // posts answered by the platform in the last 24 hours
  std::int64_t failures_24h = 0;
  double failure_rate = 0;
  bool broken = false;
};

// Every account of the user (one platform's when given), oldest first.
Result<std::vector<AccountLoad>> account_loads(const Settings& settings, Connection& db,
                                               std::int64_t user_id,
                                               const std::optional<std::string>& platform,
                                               std::int64_t now);

// Whether any of a platform's accounts may send now and, when none may, why and when the first
// of them may again (none while every one is held by its breaker).
struct SendNext {
  bool sendable = false;
  std::optional<std::int64_t> at;
  std::string reason;
};
Result<SendNext> next_send(const Settings::CommentLimit& limit, Connection& db,
                           const std::vector<AccountLoad>& loads, std::int64_t now);

// Today's quota of the user on `platform`: `used`, `limit` (the day limit of each active
// account), `remaining`, and `sendable`, `blockedReason`, `nextSendAt` from `next_send`.
Result<json> quota(const Settings& settings, Connection& db, std::int64_t user_id,
                   const std::string& platform, std::int64_t now);
// One risk entry per account.
Result<json> risk(const Settings& settings, Connection& db, std::int64_t user_id, std::int64_t now);

struct SendRequest {
  std::string platform;
  std::string target_url;
  std::string topic;
  std::optional<std::int64_t> account_id;
  std::optional<std::int64_t> task_id;
};

struct SendResult {
  bool sent = false;
  // 0 when posted and shown; otherwise why not (HTTP-like: 404 no such account, 409 repeat,
  // 429 limits or breaker, 502 the platform did not show it).
  int code = 0;
  std::string message;
  std::string blocked_reason;
  bool posted = false;  // reached the platform (its answer is in `status`)
  std::optional<std::int64_t> delivery_id;
  std::string status;
  std::string account_name;
  std::optional<std::int64_t> account_id;
  Script script;
};

Result<SendResult> send_comment(const Settings& settings, Connection& db, std::int64_t user_id,
                                const SendRequest& request, std::int64_t now);

json send_result_json(const SendResult& result);

// Delivery records, newest first.
Result<sql::PageOf<json>> delivery_page(Connection& db, std::int64_t user_id, const Page& page);
// A platform's later verdict on a shown comment (`deleted`, `limited`, `folded`).
enum class ReportOutcome { Done, Missing, NotShown };
Result<ReportOutcome> report_delivery(Connection& db, std::int64_t user_id, std::int64_t id,
                                      const std::string& status, std::int64_t now);

}  // namespace lumora::platform::leads
