// Job postings' queries and the pipeline figures over jobs and the candidate pool.
#include "areas/recruitment/jobs.hpp"

#include "core/records.hpp"

namespace lumora::platform::recruitment {
namespace {

// Stores job postings and computes the recruitment figures shown over them. Reads meant for
// clients turn rows straight into JSON through one shared column list and mapper, while the
// smaller reads fetch just the salaries or the requirements that other code has to compare. Each
// query is bound to the owner's id, so a job of another user behaves like a missing one. The
// column list omits the word SELECT because the paging helper takes bare columns; the single load
// adds it itself. Its candidate count is a subquery run per job, so a job without candidates still
// appears, with 0.
constexpr std::string_view kJobColumns =
    "j.id, j.title, j.salary_min, j.salary_max, j.education, j.experience, j.job_type,"
    " j.description, j.requirements, j.benefits, j.status, j.created_at, j.updated_at,"
    " (SELECT COUNT(*) FROM recruit_candidates c WHERE c.post_id = j.id) AS candidate_count";

// Mapper for rows selected with kJobColumns; it needs the candidate_count alias as well as the
// table's own columns. Salaries that are NULL stay null in the answer instead of becoming 0.
json job_json(sql::Row& r) {
  return json{{"id", r.int64("id")},
              {"title", r.text("title")},
              {"salaryMin", r.int64_or_null("salary_min")},
              {"salaryMax", r.int64_or_null("salary_max")},
              {"education", r.text("education")},
              {"experience", r.text("experience")},
              {"jobType", r.text("job_type")},
              {"description", r.text("description")},
              {"requirements", r.text("requirements")},
              {"benefits", r.text("benefits")},
              {"status", r.text("status")},
              {"candidateCount", r.int64("candidate_count")},
              {"createdAt", iso_time(r.int64("created_at"))},
              {"updatedAt", iso_time(r.int64("updated_at"))}};
}

}  // namespace

// A missing choice gets the open or usual one: "不限" for education and experience, "全职" for the
// type, "recruiting" for the status. read_job fills in the first three only when the member is
// present but empty; an absent member is settled here.
Result<std::int64_t> insert_job(Connection& db, std::int64_t user, const JobFields& j,
                                std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO recruit_jobs (user_id, title, salary_min, salary_max, education,"
                     " experience, job_type, description, requirements, benefits, status,"
                     " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     user, j.title.value_or(""), j.salary_min.value, j.salary_max.value,
                     j.education.value_or("不限"), j.experience.value_or("不限"),
                     j.job_type.value_or("全职"), j.description.value_or(""),
                     j.requirements.value_or(""), j.benefits.value_or(""),
                     j.status.value_or("recruiting"), now, now);
}

// Each salary takes two arguments, the given flag before the value, so their order must follow the
// placeholders. With given false the value is ignored; with given true and no value the column
// becomes NULL. updated_at moves even when the fields equal what was stored.
Result<bool> update_job(Connection& db, std::int64_t user, std::int64_t id, const JobFields& j,
                        std::int64_t now) {
  // Members left out keep their value: COALESCE for texts, a flag for the salaries, which
  // may also be cleared.
  return sql::changed(db,
                      "UPDATE recruit_jobs SET title = COALESCE(?, title),"
                      " salary_min = CASE WHEN ? THEN ? ELSE salary_min END,"
                      " salary_max = CASE WHEN ? THEN ? ELSE salary_max END,"
                      " education = COALESCE(?, education), experience = COALESCE(?, experience),"
                      " job_type = COALESCE(?, job_type), description = COALESCE(?, description),"
                      " requirements = COALESCE(?, requirements), benefits = COALESCE(?, benefits),"
                      " status = COALESCE(?, status), updated_at = ? WHERE id = ? AND user_id = ?",
                      j.title, j.salary_min.given, j.salary_min.value, j.salary_max.given,
                      j.salary_max.value, j.education, j.experience, j.job_type, j.description,
                      j.requirements, j.benefits, j.status, now, id, user);
}

// False when the id does not exist or belongs to another user; the route answers 404 for both.
Result<bool> delete_job(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::changed(db, "DELETE FROM recruit_jobs WHERE id = ? AND user_id = ?", id, user);
}

// Also used after an insert or update, so the client gets the row as stored, with defaults and
// candidate count, rather than an echo of its request.
Result<std::optional<json>> load_job(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::one(db,
                  "SELECT " + std::string(kJobColumns) +
                      " FROM recruit_jobs j WHERE j.id = ? AND j.user_id = ?",
                  job_json, id, user);
}

// Lets put_job merge a partial change with what is stored before comparing minimum and maximum.
// The outer optional tells whether the job exists, the inner ones whether each salary is set.
Result<std::optional<Salaries>> job_salaries(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::one(
      db, "SELECT salary_min, salary_max FROM recruit_jobs WHERE id = ? AND user_id = ?",
      [](sql::Row& r) {
        return Salaries{r.optional_int64("salary_min"), r.optional_int64("salary_max")};
      },
      id, user);
}

Result<sql::PageOf<json>> job_page(Connection& db, std::int64_t user,
                                   const std::optional<std::string>& status, const Page& page) {
  // The owner condition opens the clause, and the status condition joins it only when a status was
  // passed. Rows and total both come from this one clause.
  sql::Where where("FROM recruit_jobs j WHERE j.user_id = ?", user);
  where.and_if(status, "j.status = ?");
  // The id as second key keeps jobs with the same created_at in a fixed order, so none is repeated
  // or skipped between pages for that reason.
  return sql::select_page(db, kJobColumns, where, "ORDER BY j.created_at DESC, j.id DESC",
                          page.size, page.offset(), job_json);
}

// Besides feeding the match score, this is how read_config finds out whether a linked job exists
// for the user; there only the presence of a row matters.
Result<std::optional<JobAsks>> job_asks(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::one(
      db, "SELECT education, experience FROM recruit_jobs WHERE id = ? AND user_id = ?",
      [](sql::Row& r) {
        return JobAsks{r.text("education"), r.text("experience")};
      },
      id, user);
}

// Six independent counts in one row. The numbered placeholders let ?1 (the user) repeat in every
// subquery while being bound once; ?2 is the start of the week window.
Result<json> pipeline_stats(Connection& db, std::int64_t user, std::int64_t now) {
  auto stats = sql::one(
      db,
      "SELECT (SELECT COUNT(*) FROM recruit_jobs WHERE user_id = ?1) AS total_jobs,"
      " (SELECT COUNT(*) FROM recruit_jobs WHERE user_id = ?1 AND status = 'recruiting')"
      "   AS active_jobs,"
      " (SELECT COUNT(*) FROM recruit_candidates WHERE user_id = ?1) AS candidates,"
      " (SELECT COUNT(*) FROM recruit_candidates WHERE user_id = ?1 AND created_at >= ?2)"
      "   AS week_new,"
      " (SELECT COUNT(*) FROM recruit_candidates WHERE user_id = ?1"
      "   AND status = 'interview_scheduled') AS interviews,"
      " (SELECT COUNT(*) FROM recruit_candidates WHERE user_id = ?1 AND status = 'hired')"
      "   AS hired",
      [](sql::Row& r) {
        return json{{"totalJobs", r.int64("total_jobs")},
                    {"activeJobs", r.int64("active_jobs")},
                    {"totalCandidates", r.int64("candidates")},
                    {"newCandidatesThisWeek", r.int64("week_new")},
                    {"scheduledInterviews", r.int64("interviews")},
                    {"hiredCandidates", r.int64("hired")}};
      },
      user, now - 7 * 24 * 3600);
  if (!stats) return fail(stats.error());
  // A SELECT made of scalar subqueries yields one row even for a user without jobs or candidates,
  // with zeros; the empty object only covers the optional being empty.
  return stats->value_or(json::object());
}

}  // namespace lumora::platform::recruitment
