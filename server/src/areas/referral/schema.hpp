// Referral sharing: customers' forwarding codes and the scans of their short links.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// A code's id is the random text of its short link (/s/<id>), so links cannot be guessed from
// one another. Deleted codes stay (deleted_at) so their link can say it expired and their scans
// keep their source. A scan is one visit with its follow-up state; visitor_id comes from the
// visitor's cookie, so one browser scanning twice is one visitor.
inline constexpr std::string_view kReferral = R"sql(
CREATE TABLE share_codes (
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  platform TEXT NOT NULL,
  video_url TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  deleted_at INTEGER
);
CREATE INDEX share_codes_by_user ON share_codes(user_id, created_at);

CREATE TABLE share_scans (
  id INTEGER PRIMARY KEY,
  code_id TEXT NOT NULL REFERENCES share_codes(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  visitor_id TEXT NOT NULL,
  device TEXT NOT NULL CHECK (device IN ('mobile', 'tablet', 'desktop')),
  platform TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending'
    CHECK (status IN ('pending', 'followed', 'converted', 'invalid', 'no_response')),
  scanned_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX share_scans_by_user ON share_scans(user_id, scanned_at);
CREATE INDEX share_scans_by_code ON share_scans(code_id);
)sql";

// A scan without the visitor cookie keeps the client address under a keyed hash, so scans without
// cookies count once a minute per address (its own new id still goes into visitor_id).
inline constexpr std::string_view kScanKeys = R"sql(
ALTER TABLE share_scans ADD COLUMN visitor_key TEXT;
CREATE INDEX share_scans_by_code_time ON share_scans(code_id, scanned_at);
)sql";

// The switch that opens referral sharing to a customer.
inline constexpr std::string_view kReferralFeature = R"sql(
INSERT INTO features (code, name, description, sort_order) VALUES
  ('referral', '推荐分享', '推荐奖励、佣金结算', 4);
)sql";

// For the agent back office's figures: scans per customer and visitor (distinct visitors in index
// order). Released in one step with the agent area's indexes.
inline constexpr std::string_view kScansByVisitor = R"sql(
CREATE INDEX share_scans_by_user_visitor ON share_scans(user_id, visitor_id, scanned_at);
)sql";

// The code list counts scans and visitors per code from index entries alone (the old index on
// the code alone is a prefix of it); the tracking list pages oldest first without sorting; the
// workbench counts a user's scans per state, and the list filters by one, from index entries.
inline constexpr std::string_view kScanListIndexes = R"sql(
CREATE INDEX share_scans_by_user_status ON share_scans(user_id, status, scanned_at);
CREATE INDEX share_scans_by_code_visitor ON share_scans(code_id, visitor_id);
DROP INDEX share_scans_by_code;
CREATE INDEX share_scans_by_user_oldest ON share_scans(user_id, scanned_at, id DESC);
)sql";

}  // namespace lumora::platform::schema
