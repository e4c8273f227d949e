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
  // For a scan without the visitor cookie: the hashed client address that the once-a-minute
  // rule counts it by. Empty when the cookie's id (visitor_id) is what counts.
  std::string key;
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
// The same, counted against the owner's live codes in one write transaction: nothing when the
// owner already holds `limit` of them.
Result<std::optional<Code>> insert_code_within(Connection& db, std::int64_t owner,
                                               const CodeInput& in, std::int64_t now, int limit);
// The owner's live codes, newest first.
Result<std::vector<Code>> list_codes(Connection& db, std::int64_t owner);
// False when the owner has no such live code.
Result<bool> delete_code(Connection& db, std::int64_t owner, const std::string& id,
                         std::int64_t now);

Result<std::optional<LinkTarget>> find_link(Connection& db, const std::string& id);
Result<void> insert_scan(Connection& db, const LinkTarget& target, const Scan& scan);
// Records the scan unless the same code was scanned less than `window` seconds before by the
// same visitor id (also when that scan came without the cookie and handed it out) or, for a scan
// without the cookie, from the same address; the check and the write are one transaction. True when
// it was recorded.
Result<bool> record_scan(Connection& db, const LinkTarget& target, const Scan& scan,
                         std::int64_t window);

// What the tracking list asks for: text in the visitor, the shown code or the code's title
// (letter case counts), one follow-up state, and the visit time's direction.
struct RecordQuery {
  std::optional<std::string> search;
  std::optional<std::string> status;
  bool oldest_first = false;
};
// One page of the owner's share records, newest first unless asked otherwise.
Result<sql::PageOf<json>> list_records(Connection& db, std::int64_t owner, const RecordQuery& query,
                                       const Page& page);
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
