// The referral area's queries: codes, short links, scans and referred accounts.
#include "areas/referral/store.hpp"

#include <map>
#include <tuple>
#include <utility>

#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::referral {
namespace {

// Scans counted with each code: all of them, and once per visitor.
constexpr const char* kCodeColumns =
    "SELECT c.id, c.title, c.platform, c.video_url, c.created_at,"
    " (SELECT COUNT(*) FROM share_scans s WHERE s.code_id = c.id) AS scans,"
    " (SELECT COUNT(DISTINCT s.visitor_id) FROM share_scans s WHERE s.code_id = c.id) AS visitors"
    " FROM share_codes c";

// Reads every column by name, so it fits only a query that starts with kCodeColumns, whose `scans`
// and `visitors` aliases it needs.
Code code_row(sql::Row& r) {
  return Code{r.text("id"),     r.text("title"),     r.text("platform"),   r.text("video_url"),
              r.int64("scans"), r.int64("visitors"), r.int64("created_at")};
}

// What the tracking list shows of a visitor: a short, stable handle, never the cookie itself.
std::string visitor_handle(const std::string& visitor_id) {
  // An id shorter than six characters is used whole, because substr stops at the end of the text.
  // list_records builds the same handle in SQL to search it, so a change of length or prefix has
  // to be made in both places.
  return "访客" + visitor_id.substr(0, 6);
}

}  // namespace

// Does not look at any limit; insert_code_within adds that. `now` becomes the creation time as
// given, which lets the demo data pass times weeks in the past.
Result<Code> insert_code(Connection& db, std::int64_t owner, const CodeInput& in,
                         std::int64_t now) {
  // 48 random bits: a link cannot be reached by counting up from another one.
  std::string id = random_hex(6);
  auto made =
      sql::exec(db,
                "INSERT INTO share_codes (id, user_id, title, platform, video_url, created_at)"
                " VALUES (?, ?, ?, ?, ?, ?)",
                id, owner, in.title, in.platform, in.video_url, now);
  if (!made) return fail(made.error());
  // Built from the input rather than read back. The two zeros are scans and visitors: nothing can
  // have been scanned yet under an id that was drawn a moment ago.
  return Code{id, in.title, in.platform, in.video_url, 0, 0, now};
}

// Counting and inserting share one transaction, because two requests that each counted on their
// own could both see the last free place and both take it. Each return before the commit leaves
// nothing stored.
Result<std::optional<Code>> insert_code_within(Connection& db, std::int64_t owner,
                                               const CodeInput& in, std::int64_t now, int limit) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto live = count_live_codes(db, owner);
  if (!live) return fail(live.error());
  // Reaching the limit is an ordinary answer, not an error: with a limit of 5, an owner with 4
  // live codes gets one more and an owner with 5 gets the empty optional. Deleted codes are not
  // counted, so deleting one frees a place.
  if (*live >= limit) return std::optional<Code>();
  auto code = insert_code(db, owner, in, now);
  if (!code) return fail(code.error());
  // The code is handed out only once the commit has succeeded, so a caller never shows a link
  // whose row was not kept.
  if (auto done = tx->commit(); !done) return fail(done.error());
  return std::optional<Code>(std::move(*code));
}

// Works in three reads: the total, then the ids of the page in order, then the full rows of those
// ids. The scan counts that are shown are thus computed for one page, however many codes the owner
// has.
Result<sql::PageOf<Code>> list_codes(Connection& db, std::int64_t owner, const CodeOrder& order,
                                     std::int64_t limit, std::int64_t offset) {
  sql::PageOf<Code> out;
  // The same condition serves the total and the page, so the two cannot disagree about which codes
  // belong to the list. The sort expressions below rely on its alias `c`.
  sql::Where where("FROM share_codes c WHERE c.user_id = ? AND c.deleted_at IS NULL", owner);
  auto count = sql::select_number(db, "COUNT(*)", where);
  if (!count) return fail(count.error());
  out.total = *count;
  // Equal counts and equal times keep the newest code first, as the list always showed them.
  const char* dir = order.ascending ? "ASC" : "DESC";
  // A sort expression cannot be bound as a parameter, so it is put together from the constants
  // here, chosen by the enum. It stays empty for the sort by time, which then needs no scans
  // counted.
  std::string by =
      order.by == CodeSort::Scans ? "(SELECT COUNT(*) FROM share_scans s WHERE s.code_id = c.id)"
      : order.by == CodeSort::Visitors ? "(SELECT COUNT(DISTINCT s.visitor_id) FROM share_scans s"
                                         " WHERE s.code_id = c.id)"
                                       : "";
  // By time, rowid runs in the same direction as the time, so one direction is the exact reverse
  // of the other. By counts the tie-break is fixed: of two codes with 5 scans each, made at 100
  // and 200, the one from 200 comes first both ways.
  std::string text = by.empty()
                         ? std::string("ORDER BY c.created_at ") + dir + ", c.rowid " + dir
                         : "ORDER BY " + by + " " + dir + ", c.created_at DESC, c.rowid DESC";
  auto ids = sql::select_rows(
      db, "c.id AS id", where, text + " LIMIT ? OFFSET ?", [](sql::Row& r) { return r.text("id"); },
      limit, offset);
  if (!ids) return fail(ids.error());
  // A page past the end has no rows but still carries the total.
  if (ids->empty()) return out;
  // The ids travel as one JSON array in a single parameter, so the SQL text is the same for any
  // page size. In the query, ?1 is the owner and ?2 this array, and the plus before c.user_id
  // keeps SQLite from using an index on that column, so rows are looked up by id.
  json list = json::array();
  for (const auto& id : *ids) list.push_back(id);
  // Only the page's codes are counted.
  auto rows = sql::all(db,
                       std::string(kCodeColumns) +
                           " WHERE c.id IN (SELECT value FROM json_each(?2)) AND +c.user_id = ?1",
                       code_row, owner, list.dump());
  if (!rows) return fail(rows.error());
  // IN returns rows in no promised order, so they are kept by id here and then picked in the order
  // of `ids`.
  std::map<std::string, Code> found;
  for (auto& code : *rows) found.emplace(code.id, std::move(code));
  for (const auto& id : *ids) {
    // An id whose row is gone by the second read is left out instead of failing the whole page.
    if (auto f = found.find(id); f != found.end()) out.rows.push_back(std::move(f->second));
  }
  return out;
}

// The row stays and only gets a deletion time, so find_link can still tell a deleted code from an
// unknown one and old scans keep their title. The check on deleted_at keeps the first deletion's
// time when a code is deleted twice.
Result<bool> delete_code(Connection& db, std::int64_t owner, const std::string& id,
                         std::int64_t now) {
  return sql::changed(db,
                      "UPDATE share_codes SET deleted_at = ? WHERE id = ? AND user_id = ?"
                      " AND deleted_at IS NULL",
                      now, id, owner);
}

// Looks the code up by id alone, without an owner, and returns deleted codes too. The caller has
// to check `live` before it treats the link as usable.
Result<std::optional<LinkTarget>> find_link(Connection& db, const std::string& id) {
  return sql::one(
      db, "SELECT id, user_id, platform, video_url, deleted_at FROM share_codes WHERE id = ?",
      [](sql::Row& r) {
        return LinkTarget{r.text("id"), r.int64("user_id"), r.text("platform"), r.text("video_url"),
                          r.is_null("deleted_at")};
      },
      id);
}

Result<void> insert_scan(Connection& db, const LinkTarget& target, const Scan& scan) {
  // The code's owner and platform are copied into the scan, so an owner's scans can be filtered
  // without joining the codes. The code id comes from `target`; scan.code_id is not read. An empty
  // key is stored as NULL, which equals nothing in SQL, so scans without a key never match each
  // other by it.
  auto made = sql::exec(db,
                        "INSERT INTO share_scans (code_id, user_id, visitor_id, device, platform,"
                        " scanned_at, updated_at, visitor_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        target.code_id, target.owner, scan.visitor_id, scan.device, target.platform,
                        scan.at, scan.at,
                        scan.key.empty() ? std::optional<std::string>() : std::optional(scan.key));
  if (!made) return fail(made.error());
  return {};
}

// insert_scan writes whatever it is given; the rule against repeated scans lives here alone.
Result<bool> record_scan(Connection& db, const LinkTarget& target, const Scan& scan,
                         std::int64_t window) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // The lower bound is exclusive: with a window of 60 and a scan at 1000, an earlier one at 941
  // blocks it and one at 940 does not. Without a key, ?4 is NULL and only the visitor id decides.
  auto recent = sql::value<std::int64_t>(
      db,
      "SELECT 1 FROM share_scans WHERE code_id = ?1 AND scanned_at > ?2"
      " AND (visitor_id = ?3 OR visitor_key = ?4) LIMIT 1",
      target.code_id, scan.at - window, scan.visitor_id,
      scan.key.empty() ? std::optional<std::string>() : std::optional(scan.key));
  if (!recent) return fail(recent.error());
  // Tests whether a row was found, not the number in it. Returning here leaves the transaction
  // uncommitted, with nothing written.
  if (*recent) return false;
  if (auto made = insert_scan(db, target, scan); !made) return fail(made.error());
  if (auto done = tx->commit(); !done) return fail(done.error());
  return true;
}

Result<sql::PageOf<json>> list_records(Connection& db, std::int64_t owner, const RecordQuery& query,
                                       const Page& page) {
  // Equal times stay newest record first in both directions, as the list always showed them;
  // each direction has an index in that order.
  std::string_view order = query.oldest_first ? "ORDER BY s.scanned_at ASC, s.id DESC"
                                              : "ORDER BY s.scanned_at DESC, s.id DESC";
  // The codes are joined only for a search, since the title is the one searched text that lives
  // there. Without a search, the count and the page ids need share_scans alone.
  sql::Where where(query.search ? "FROM share_scans s JOIN share_codes c ON c.id = s.code_id"
                                  " WHERE s.user_id = ?"
                                : "FROM share_scans s WHERE s.user_id = ?",
                   owner);
  where.and_if(query.status, "s.status = ?");
  // The same texts the list shows: "访客" and the visitor's first six characters, "-" for the
  // phone, the code's first eight characters, the title or "-".
  where.and_if_each(query.search,
                    "(instr('访客' || substr(s.visitor_id, 1, 6), ?) > 0 OR instr('-', ?) > 0"
                    " OR instr(substr(s.code_id, 1, 8), ?) > 0"
                    " OR instr(CASE WHEN c.title = '' THEN '-' ELSE c.title END, ?) > 0)",
                    4);
  sql::PageOf<json> out;
  auto count = sql::select_number(db, "COUNT(*)", where);
  if (!count) return fail(count.error());
  out.total = *count;
  // The page's ids come from the owner's index entries alone; only they are joined to their
  // codes, so a deep page does not read the rows before it.
  auto ids = sql::select_rows(
      db, "s.id AS id", where, std::string(order) + " LIMIT ? OFFSET ?",
      [](sql::Row& r) { return r.int64("id"); }, page.size, page.offset());
  if (!ids) return fail(ids.error());
  if (ids->empty()) return out;
  json list = json::array();
  for (auto id : *ids) list.push_back(id);
  // No condition on the code's deletion: scans of a deleted code stay in the list with its title.
  auto rows = sql::all(
      db,
      "SELECT s.id, s.code_id, s.visitor_id, s.device, s.platform, s.status, s.scanned_at,"
      " s.updated_at, c.title, c.platform AS code_platform FROM share_scans s"
      " JOIN share_codes c ON c.id = s.code_id WHERE s.id IN (SELECT value FROM json_each(?2))"
      // Checked on each row found by id, never a walk of the owner's index.
      " AND +s.user_id = ?1",
      [](sql::Row& r) {
        std::int64_t at = r.int64("scanned_at");
        // The id goes along beside the JSON so that the rows can be put in order without reading
        // it back out. `platform` is the copy stored with the scan, while `platforms` wraps the
        // code's own value in an array.
        return std::pair<std::int64_t, json>{
            r.int64("id"), json{{"id", r.int64("id")},
                                {"scannerId", visitor_handle(r.text("visitor_id"))},
                                {"qrCodeId", r.text("code_id")},
                                {"ShareQrCode",
                                 {{"id", r.text("code_id")},
                                  {"title", r.text("title")},
                                  {"platforms", json::array({r.text("code_platform")})}}},
                                {"status", r.text("status")},
                                {"platform", r.text("platform")},
                                {"device", r.text("device")},
                                {"scannedAt", iso_time(at)},
                                {"createdAt", iso_time(at)},
                                // One scan is one visit: its last visit is its first.
                                {"publishedAt", iso_time(at)},
                                {"updatedAt", iso_time(r.int64("updated_at"))}}};
      },
      owner, list.dump());
  if (!rows) return fail(rows.error());
  // Put back in the page's order here rather than sorting the page's rows in SQL.
  std::map<std::int64_t, json> found;
  for (auto& [id, row] : *rows) found.emplace(id, std::move(row));
  for (auto id : *ids) {
    if (auto f = found.find(id); f != found.end()) out.rows.push_back(std::move(f->second));
  }
  return out;
}

// Writes the status text as it comes, so the caller must have checked it. Only updated_at moves;
// the visit time, which orders the list, stays. Another owner's record gives the same false as an
// unknown id.
Result<bool> set_record_status(Connection& db, std::int64_t owner, std::int64_t id,
                               const std::string& status, std::int64_t now) {
  return sql::changed(
      db, "UPDATE share_scans SET status = ?, updated_at = ? WHERE id = ? AND user_id = ?", status,
      now, id, owner);
}

Result<std::int64_t> count_live_codes(Connection& db, std::int64_t owner) {
  auto n = sql::value<std::int64_t>(
      db, "SELECT COUNT(*) FROM share_codes WHERE user_id = ? AND deleted_at IS NULL", owner);
  if (!n) return fail(n.error());
  // COUNT yields a row even when nothing matches, so value_or only unwraps the optional.
  return n->value_or(0);
}

// A scan made exactly at `from` is included, and so are scans of deleted codes. Equal times fall
// back to the record id, which keeps the order stable.
Result<std::vector<ScanFact>> scans_since(Connection& db, std::int64_t owner, std::int64_t from) {
  return sql::all(
      db,
      "SELECT s.code_id, c.title, s.visitor_id, s.device, s.status, s.scanned_at"
      " FROM share_scans s JOIN share_codes c ON c.id = s.code_id"
      " WHERE s.user_id = ? AND s.scanned_at >= ? ORDER BY s.scanned_at, s.id",
      [](sql::Row& r) {
        return ScanFact{r.text("code_id"), r.text("title"),  r.text("visitor_id"),
                        r.text("device"),  r.text("status"), r.int64("scanned_at")};
      },
      owner, from);
}

// `codes` counts live codes only, while scans and conversions cover deleted codes as well. An
// owner who deleted every code can therefore have 0 codes and many scans. COALESCE is needed
// because SUM over no rows gives NULL.
Result<ShareSummary> share_summary(Connection& db, std::int64_t owner) {
  auto codes = count_live_codes(db, owner);
  if (!codes) return fail(codes.error());
  auto counts = sql::one(
      db,
      "SELECT COUNT(*) AS scans, COALESCE(SUM(CASE WHEN status = 'converted' THEN 1 ELSE 0 END), 0)"
      " AS conversions FROM share_scans WHERE user_id = ?",
      [](sql::Row& r) { return std::pair(r.int64("scans"), r.int64("conversions")); }, owner);
  if (!counts) return fail(counts.error());
  ShareSummary out;
  out.codes = *codes;
  // The outer dereference opens the Result, the inner one the optional row.
  if (*counts) std::tie(out.scans, out.conversions) = **counts;
  return out;
}

// The referrer is bound twice: once to find the accounts, once to leave out the referrer's own
// account should it name itself.
Result<json> list_referrals(Connection& db, std::int64_t referrer) {
  // Frozen accounts wait for activation whatever their history; the others are active once
  // they have signed in.
  return sql::json_rows(
      db,
      "SELECT u.id, u.name, u.phone, u.status, u.created_at,"
      " EXISTS (SELECT 1 FROM login_logs l WHERE l.user_id = u.id AND l.action = 'login'"
      " AND l.status = 'success') AS signed_in"
      " FROM users u WHERE u.referrer_id = ? AND u.id <> ? ORDER BY u.created_at DESC, u.id DESC",
      [](sql::Row& r) {
        std::string phone = r.text("phone");
        // Masks the middle four digits of an 11-character number: 13600003002 becomes 136****3002.
        // Any other length is passed on unchanged.
        std::string masked =
            phone.size() == 11 ? phone.substr(0, 3) + "****" + phone.substr(7) : phone;
        std::string name = r.text("name");
        // The account's own status is looked at first. In the demo data, the disabled account is
        // pending, the active one with a login is active, and the active one without a login is
        // registered.
        std::string status = r.text("status") != "active" ? "pending"
                             : r.flag("signed_in")        ? "active"
                                                          : "registered";
        return json{{"id", r.int64("id")},
                    {"referredUser", name.empty() ? masked : name + "（" + masked + "）"},
                    {"phone", masked},
                    {"status", status},
                    {"date", iso_time(r.int64("created_at"))}};
      },
      referrer, referrer);
}

}  // namespace lumora::platform::referral
