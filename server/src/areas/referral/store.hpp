// Referral sharing: every query of the area. Codes and scans belong to the customer who made
// the code; referrals are read from the accounts table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::referral {

struct CodeInput {
  std::string title, platform, video_url;
};

struct Code {
  std::string id, title, platform, video_url;
  std::int64_t scans = 0;
  std::int64_t visitors = 0;  // distinct visitors
  std::int64_t created_at = 0;
};

// What a short link needs; `live` is false once the code was deleted.
struct LinkTarget {
  std::string code_id;
  std::int64_t owner = 0;
  std::string platform, video_url;
  bool live = false;
};

struct Scan {
  std::string code_id;
  std::string visitor_id;
  std::string device;  // mobile, tablet, desktop
  std::int64_t at = 0;
};

// One scan as the board counts it.
struct ScanFact {
  std::string code_id, code_title, visitor_id, device, status;
  std::int64_t at = 0;
};

// The figures of the customer workbench.
struct ShareSummary {
  std::int64_t codes = 0, scans = 0, conversions = 0;
};

Result<Code> insert_code(Connection& db, std::int64_t owner, const CodeInput& in, std::int64_t now);
// The owner's live codes, newest first.
Result<std::vector<Code>> list_codes(Connection& db, std::int64_t owner);
// False when the owner has no such live code.
Result<bool> delete_code(Connection& db, std::int64_t owner, const std::string& id,
                         std::int64_t now);

Result<std::optional<LinkTarget>> find_link(Connection& db, const std::string& id);
Result<void> insert_scan(Connection& db, const LinkTarget& target, const Scan& scan);

// The owner's share records, newest first.
Result<json> list_records(Connection& db, std::int64_t owner);
// False when the owner has no such record.
Result<bool> set_record_status(Connection& db, std::int64_t owner, std::int64_t id,
                               const std::string& status, std::int64_t now);

Result<std::int64_t> count_live_codes(Connection& db, std::int64_t owner);
// Scans of the owner's codes since `from`, oldest first.
Result<std::vector<ScanFact>> scans_since(Connection& db, std::int64_t owner, std::int64_t from);
Result<ShareSummary> share_summary(Connection& db, std::int64_t owner);

// Accounts opened on `referrer`'s recommendation, newest first.
Result<json> list_referrals(Connection& db, std::int64_t referrer);

}  // namespace lumora::platform::referral
