// The candidate pool's queries: rows, stage moves, contacts and the answers awaited.
#include "areas/recruitment/candidates.hpp"

#include "areas/recruitment/stages.hpp"
#include "core/records.hpp"

namespace lumora::platform::recruitment {
namespace {

// The prefixes c and j are the aliases set in kFrom, so the two belong in the same query.
// candidate_row reads by column name, hence the alias job_title.
constexpr std::string_view kColumns =
    "c.id, c.name, c.post_id, c.config_id, j.title AS job_title, c.education, c.experience,"
    " c.experience_years, c.expected_salary, c.platform, c.source, c.status, c.match_score,"
    " c.source_url, c.phone, c.email, c.location, c.skills, c.resume, c.notes,"
    " c.last_contacted_at, c.replied_at, c.created_at, c.updated_at";
// LEFT JOIN keeps candidates without a job in the result; an inner join would drop them from lists
// and lookups.
constexpr std::string_view kFrom =
    " FROM recruit_candidates c LEFT JOIN recruit_jobs j ON j.id = c.post_id";

json candidate_row(sql::Row& r) {
  json post = nullptr;
  if (auto id = r.optional_int64("post_id")) {
    post = json{{"id", *id}, {"title", r.optional_text("job_title").value_or("")}};
  }
  // The page offers exactly these moves, so the stage table lives here alone.
  std::string status = r.text("status");
  json next = json::array();
  for (std::string_view stage : next_stages(status)) next.push_back(std::string(stage));
  return json{{"id", r.int64("id")},
              {"name", r.text("name")},
              {"postId", r.int64_or_null("post_id")},
              {"configId", r.int64_or_null("config_id")},
              {"RecruitmentPost", post},
              {"education", r.text("education")},
              {"experience", r.text("experience")},
              {"experienceYears", r.int64_or_null("experience_years")},
              {"expectedSalary", r.int64_or_null("expected_salary")},
              {"platform", r.text("platform")},
              {"source", r.text("source")},
              {"status", status},
              {"nextStages", std::move(next)},
              {"matchScore", r.int64("match_score")},
              {"sourceUrl", r.text("source_url")},
              {"phone", r.text("phone")},
              {"email", r.text("email")},
              {"location", r.text("location")},
              {"skills", r.text("skills")},
              {"resume", r.text("resume")},
              {"notes", r.text("notes")},
              {"lastContactedAt", iso_time_or_null(r.optional_int64("last_contacted_at"))},
              {"repliedAt", iso_time_or_null(r.optional_int64("replied_at"))},
              {"createdAt", iso_time(r.int64("created_at"))},
              {"updatedAt", iso_time(r.int64("updated_at"))}};
}

PoolEntry entry_row(sql::Row& r) {
  return PoolEntry{r.int64("id"),
                   r.int64("user_id"),
                   r.optional_int64("config_id"),
                   r.optional_int64("post_id"),
                   r.text("name"),
                   r.text("platform"),
                   r.text("reference"),
                   r.text("status"),
                   r.optional_int64("contact_account_id")};
}

constexpr std::string_view kEntryColumns =
    "SELECT id, user_id, config_id, post_id, name, platform, reference, status,"
    " contact_account_id"
    " FROM recruit_candidates";

}  // namespace

Result<sql::PageOf<json>> candidate_page(Connection& db, std::int64_t user,
                                         const CandidateFilter& filter, const Page& page) {
  sql::Where where("FROM recruit_candidates c WHERE c.user_id = ?", user);
  where.and_if(filter.status, "c.status = ?").and_if(filter.job_id, "c.post_id = ?");
  // The page and the count read the customer's candidates alone; only the page's candidates
  // join their jobs (a job joins each candidate at most once).
  return sql::select_page_by_ids(db, "c.id", where, "ORDER BY c.created_at DESC, c.id DESC",
                                 "SELECT " + std::string(kColumns) + std::string(kFrom) +
                                     " WHERE c.id IN (SELECT value FROM json_each(?))",
                                 page.size, page.offset(), candidate_row);
}

Result<std::optional<json>> candidate_json(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::one(
      db,
      "SELECT " + std::string(kColumns) + std::string(kFrom) + " WHERE c.id = ? AND c.user_id = ?",
      candidate_row, id, user);
}

Result<std::optional<PoolEntry>> load_entry(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::one(db, std::string(kEntryColumns) + " WHERE id = ? AND user_id = ?", entry_row, id,
                  user);
}

// Test and change happen in one statement, so of two callers moving the same candidate out of
// `from` only one gets true. `to` is bound twice, once as the new status and once for the CASE.
// There is no user condition here: ownership has to be settled beforehand, for instance by
// load_entry.
Result<bool> move_stage(Connection& db, std::int64_t id, const std::string& from,
                        const std::string& to, std::int64_t now) {
  // Entering `contacted` starts the wait for an answer that the expiry sweep measures.
  return sql::changed(db,
                      "UPDATE recruit_candidates SET status = ?,"
                      " contacted_at = CASE WHEN ? = 'contacted' THEN ? ELSE contacted_at END,"
                      " updated_at = ? WHERE id = ? AND status = ?",
                      to, to, now, now, id, from);
}

Result<void> record_contact(Connection& db, std::int64_t id, std::int64_t account_id,
                            std::int64_t now) {
  auto done =
      sql::exec(db,
                "UPDATE recruit_candidates SET last_contacted_at = ?1, updated_at = ?1,"
                " contact_account_id = ?3,"
                " contacted_at = CASE WHEN status IN ('screening', 'pending', 'matched') THEN ?1"
                "   ELSE contacted_at END,"
                " status = CASE WHEN status IN ('screening', 'pending', 'matched') THEN 'contacted'"
                "   ELSE status END"
                " WHERE id = ?2",
                now, id, account_id);
  if (!done) return fail(done.error());
  return {};
}

// Only the stages before contact can fail. For a candidate already contacted or further on no row
// matches, which still counts as success.
Result<void> record_contact_failed(Connection& db, std::int64_t id, std::int64_t now) {
  auto done = sql::exec(db,
                        "UPDATE recruit_candidates SET status = 'failed', updated_at = ?"
                        " WHERE id = ? AND status IN ('screening', 'pending', 'matched')",
                        now, id);
  if (!done) return fail(done.error());
  return {};
}

Result<std::optional<std::int64_t>> add_found(Connection& db, const FoundCandidate& f,
                                              std::int64_t now) {
  const social::Candidate& p = f.person;
  auto added = sql::exec(
      db,
      "INSERT INTO recruit_candidates (user_id, post_id, config_id, platform, reference, source,"
      " name, education, experience, experience_years, expected_salary, phone, email, location,"
      " skills, resume, source_url, status, match_score, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, 'platform', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (user_id, platform, reference) DO NOTHING",
      f.user_id, f.post_id, f.config_id, f.platform, p.reference, p.name, p.education, p.experience,
      p.experience_years ? std::optional<std::int64_t>(*p.experience_years) : std::nullopt,
      p.expected_salary ? std::optional<std::int64_t>(*p.expected_salary) : std::nullopt, p.phone,
      p.email, p.location, p.skills, p.resume, p.source_url, f.status, f.score, now, now);
  if (!added) return fail(added.error());
  if (*added == 0) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(db.last_insert_id());
}

// The test on last_contacted_at is needed besides the status: move_stage can put a messaged
// candidate back to `matched` without clearing that time, and they must not be messaged again
// automatically.
Result<std::vector<PoolEntry>> uncontacted_matches(Connection& db, std::int64_t config_id) {
  return sql::all(db,
                  std::string(kEntryColumns) +
                      " WHERE config_id = ? AND status = 'matched' AND last_contacted_at IS NULL"
                      " ORDER BY id",
                  entry_row, config_id);
}

Result<std::vector<PoolEntry>> awaiting_reply(Connection& db) {
  return sql::all(db, std::string(kEntryColumns) + " WHERE status = 'contacted' ORDER BY id",
                  entry_row);
}

// `at` is when the answer came and `now` when it is recorded. False means the candidate had
// already left `contacted`, for example by expiring first.
Result<bool> record_reply(Connection& db, std::int64_t id, std::int64_t at, std::int64_t now) {
  return sql::changed(db,
                      "UPDATE recruit_candidates SET status = 'replied', replied_at = ?,"
                      " updated_at = ? WHERE id = ? AND status = 'contacted'",
                      at, now, id);
}

// A row without contacted_at is measured by updated_at instead. The comparison is strict: with a
// cutoff of 1000, a contact at 999 expires and one at 1000 stays.
Result<int> expire_unanswered(Connection& db, std::int64_t cutoff, std::int64_t now) {
  return sql::exec(db,
                   "UPDATE recruit_candidates SET status = 'expired', updated_at = ?"
                   " WHERE status = 'contacted' AND COALESCE(contacted_at, updated_at) < ?",
                   now, cutoff);
}

Result<json> candidate_figures(Connection& db, std::int64_t user, std::int64_t now) {
  auto figures = sql::one(
      db,
      "SELECT COUNT(*) AS total,"
      " COALESCE(SUM(CASE WHEN created_at >= ?1 THEN 1 ELSE 0 END), 0) AS week_new,"
      " COALESCE(SUM(CASE WHEN status = 'hired' THEN 1 ELSE 0 END), 0) AS hired"
      " FROM recruit_candidates WHERE user_id = ?2",
      [](sql::Row& r) {
        return json{{"total", r.int64("total")},
                    {"weekNew", r.int64("week_new")},
                    {"hired", r.int64("hired")}};
      },
      now - 7 * 24 * 3600, user);
  if (!figures) return fail(figures.error());
  return figures->value_or(json{{"total", 0}, {"weekNew", 0}, {"hired", 0}});
}

}  // namespace lumora::platform::recruitment
