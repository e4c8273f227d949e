// The search configurations' queries, and which of them the scheduler runs.
#include "areas/recruitment/configs.hpp"

#include "core/feature_gate.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::recruitment {
namespace {

// Reads and writes the rows of recruit_search_configs. One SELECT text and one row mapper serve
// the three reads, so a configuration has the same shape whether it is loaded by id, listed for a
// user or picked for the scheduler. Writes take a ConfigFields: an insert fills gaps with
// defaults, while an update keeps the stored value of whatever was left out. Queries made on
// behalf of a user carry that user's id in the WHERE clause; active_configs and mark_searched do
// not take one.
constexpr std::string_view kSelect =
    "SELECT c.id, c.user_id, c.post_id, c.platform, c.keywords, c.location, c.education,"
    " c.experience_min, c.experience_max, c.salary_min, c.skills, c.auto_contact,"
    " c.contact_template, c.status, c.run_count, c.last_searched_at, c.created_at"
    " FROM recruit_search_configs c";

// Columns are read by name, so a field added here also needs its column in kSelect. The optional
// reads keep NULL apart from 0: an unset experience_min is no lower bound, while 0 is a real one.
SearchConfig config_row(sql::Row& r) {
  SearchConfig c;
  c.id = r.int64("id");
  c.user_id = r.int64("user_id");
  c.post_id = r.optional_int64("post_id");
  c.platform = r.text("platform");
  c.keywords = r.text("keywords");
  c.location = r.text("location");
  c.education = r.text("education");
  c.experience_min = r.optional_int64("experience_min");
  c.experience_max = r.optional_int64("experience_max");
  c.salary_min = r.optional_int64("salary_min");
  c.skills = r.text("skills");
  c.auto_contact = r.flag("auto_contact");
  c.contact_template = r.text("contact_template");
  c.status = r.text("status");
  c.run_count = r.int64("run_count");
  c.last_searched_at = r.optional_int64("last_searched_at");
  c.created_at = r.int64("created_at");
  return c;
}

json or_null(const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); }

}  // namespace

// The shape clients receive. user_id is left out, unset numbers go out as null rather than losing
// their key, and stored integer times become ISO text.
json config_json(const SearchConfig& c) {
  return json{{"id", c.id},
              {"postId", or_null(c.post_id)},
              {"platform", c.platform},
              {"keywords", c.keywords},
              {"location", c.location},
              {"education", c.education},
              {"experienceMin", or_null(c.experience_min)},
              {"experienceMax", or_null(c.experience_max)},
              {"salaryMin", or_null(c.salary_min)},
              {"skills", c.skills},
              {"autoContact", c.auto_contact},
              {"contactTemplate", c.contact_template},
              {"status", c.status},
              {"runCount", c.run_count},
              {"lastSearchedAt", iso_time_or_null(c.last_searched_at)},
              {"createdAt", iso_time(c.created_at)}};
}

// Absent and cleared Change members both bind as NULL here, since a new row has no earlier value
// to keep. Nothing is checked at this level: post_config passes the body through read_config
// first, which also confirms that post_id is a job of the same user.
Result<std::int64_t> insert_config(Connection& db, std::int64_t user, const ConfigFields& f,
                                   std::int64_t now) {
  // Arguments follow the column list position by position, so a new column needs its name, its
  // placeholder and its argument in the same place. `now` is bound twice, for created_at and
  // updated_at.
  return sql::insert(
      db,
      "INSERT INTO recruit_search_configs (user_id, post_id, platform, keywords, location,"
      " education, experience_min, experience_max, salary_min, skills, auto_contact,"
      " contact_template, status, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      user, f.post_id.value, f.platform.value_or(""), f.keywords.value_or(""),
      f.location.value_or(""), f.education.value_or(""), f.experience_min.value,
      f.experience_max.value, f.salary_min.value, f.skills.value_or(""),
      f.auto_contact.value_or(false), f.contact_template.value_or(""), f.status.value_or("active"),
      now, now);
}

// Texts use COALESCE: an absent one binds NULL and keeps the column, while "" is not NULL and
// empties it. The numbers may be set to NULL on purpose, so a flag decides instead: postId null
// arrives as given with no value and unlinks the job.
Result<bool> update_config(Connection& db, std::int64_t user, std::int64_t id,
                           const ConfigFields& f, std::int64_t now) {
  // Turns the flag into 1, 0 or NULL, so that an explicit false still overwrites the column and
  // only an absent flag falls through COALESCE.
  std::optional<std::int64_t> auto_contact;
  if (f.auto_contact) auto_contact = *f.auto_contact ? 1 : 0;
  return sql::changed(
      db,
      "UPDATE recruit_search_configs SET"
      " post_id = CASE WHEN ? THEN ? ELSE post_id END,"
      " platform = COALESCE(?, platform), keywords = COALESCE(?, keywords),"
      " location = COALESCE(?, location), education = COALESCE(?, education),"
      " experience_min = CASE WHEN ? THEN ? ELSE experience_min END,"
      " experience_max = CASE WHEN ? THEN ? ELSE experience_max END,"
      " salary_min = CASE WHEN ? THEN ? ELSE salary_min END,"
      " skills = COALESCE(?, skills), auto_contact = COALESCE(?, auto_contact),"
      " contact_template = COALESCE(?, contact_template), status = COALESCE(?, status),"
      " updated_at = ? WHERE id = ? AND user_id = ?",
      f.post_id.given, f.post_id.value, f.platform, f.keywords, f.location, f.education,
      f.experience_min.given, f.experience_min.value, f.experience_max.given,
      f.experience_max.value, f.salary_min.given, f.salary_min.value, f.skills, auto_contact,
      f.contact_template, f.status, now, id, user);
}

// Someone else's configuration gives the same false as a missing one, because id and owner must
// both match.
Result<bool> delete_config(Connection& db, std::int64_t user, std::int64_t id) {
  return sql::changed(db, "DELETE FROM recruit_search_configs WHERE id = ? AND user_id = ?", id,
                      user);
}

// A failed Result means the query failed; a successful one holding nothing means this user has no
// such configuration.
Result<std::optional<SearchConfig>> load_config(Connection& db, std::int64_t user,
                                                std::int64_t id) {
  return sql::one(db, std::string(kSelect) + " WHERE c.id = ? AND c.user_id = ?", config_row, id,
                  user);
}

// The id settles ties between equal created_at values, which keeps the order stable from call to
// call.
Result<std::vector<SearchConfig>> list_configs(Connection& db, std::int64_t user) {
  return sql::all(
      db, std::string(kSelect) + " WHERE c.user_id = ? ORDER BY c.created_at DESC, c.id DESC",
      config_row, user);
}

// The status test and kSelect hold no placeholder, so the bound "recruit" belongs to the fragment
// from customer_may_use_sql, which is given c.user_id and so tests each row's own owner.
Result<std::vector<SearchConfig>> active_configs(Connection& db) {
  // Not for a customer who can no longer sign in or whose recruitment is switched off.
  return sql::all(db,
                  std::string(kSelect) + " WHERE c.status = 'active' AND " +
                      customer_may_use_sql("c.user_id") + " ORDER BY c.id",
                  config_row, "recruit");
}

// Matches on the id alone, so the caller must already know the configuration is the right one.
// Adding to run_count inside the statement avoids a separate read whose result could be outdated
// by the time it is written.
Result<void> mark_searched(Connection& db, std::int64_t id, std::int64_t now) {
  auto done = sql::exec(db,
                        "UPDATE recruit_search_configs SET last_searched_at = ?,"
                        " run_count = run_count + 1 WHERE id = ?",
                        now, id);
  if (!done) return fail(done.error());
  return {};
}

}  // namespace lumora::platform::recruitment
