// Grows a platform database for the scale benchmark. New rows are copies of the seeded demo rows
// (whatever columns the schema has today) with their owner, times and unique fields replaced, so
// the shapes the pages read stay the ones the areas write.
#include "grow.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "areas/admin/schema.hpp"
#include "areas/providers/schema.hpp"

namespace lumora::scale {
namespace {

using platform::Connection;
using platform::StatementHandle;

constexpr std::int64_t kDay = 86400;
// 31,536,000 seconds: a fixed 365 days, with no allowance for leap years.
constexpr std::int64_t kYear = 365 * kDay;

// splitmix64: tiny, fast, and the same sequence on every platform and library.
class Random {
 public:
  // Any seed works, 0 included, because next() adds to the state before it mixes it.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state moves on by a fixed odd step and wraps modulo 2^64, which unsigned arithmetic
  // allows. The shifts and multiplications act on a copy, so the scrambled output never feeds back
  // into the state.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives a value from 0 to n - 1. For n of 0 or less it gives 0 and draws nothing, so the
  // sequence does not move; for n of 1 the answer is also 0, but one number is used up.
  std::int64_t below(std::int64_t n) {
    return n <= 0 ? 0 : static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
  }
  // Takes four bits at a time from the low end of each draw: a draw ending in 0xa3 starts the text
  // with "3a". One draw yields up to 16 digits and what is left of it is dropped, so hex(12) costs
  // one draw and hex(32) two.
  std::string hex(int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
      std::uint64_t bits = next();
      for (int i = 0; i < 16 && static_cast<int>(out.size()) < digits; ++i, bits >>= 4) {
        out.push_back(kDigits[bits & 15]);
      }
    }
    return out;
  }

 private:
  std::uint64_t state_;
};

// SQLite keeps just the latest error of a connection, so call this before anything else runs on
// db.
std::string sqlite_error(sqlite3* db) { return std::string("数据库错误: ") + sqlite3_errmsg(db); }

// Compiles the first statement in sql and hands it to the caller in an owning handle. On failure
// SQLite leaves raw null, so there is nothing to release, and the SQL text goes into the message.
Result<StatementHandle> prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    return fail(sqlite_error(db) + " (" + sql + ")");
  }
  return StatementHandle(raw);
}

// Reads the first column of the first row. No row at all gives 0 rather than an error, so a lookup
// by phone that finds nobody yields id 0. The parameter is bound at index 1, which also serves SQL
// that repeats ?1.
Result<std::int64_t> single_int(sqlite3* db, const std::string& sql,
                                std::optional<std::int64_t> param = std::nullopt) {
  LUMORA_TRY(stmt, prepare(db, sql));
  if (param) sqlite3_bind_int64(stmt->get(), 1, *param);
  int rc = sqlite3_step(stmt->get());
  if (rc == SQLITE_ROW) return sqlite3_column_int64(stmt->get(), 0);
  if (rc == SQLITE_DONE) return 0;
  return fail(sqlite_error(db));
}

Result<std::vector<std::int64_t>> ids(sqlite3* db, const std::string& sql, std::int64_t param) {
  LUMORA_TRY(stmt, prepare(db, sql));
  sqlite3_bind_int64(stmt->get(), 1, param);
  std::vector<std::int64_t> out;
  int rc;
  // The last rc is kept after the loop, because a failed step ends it just as the end of the rows
  // does. Without the check below, a list cut short by an error would pass as complete.
  while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW)
    out.push_back(sqlite3_column_int64(stmt->get(), 0));
  if (rc != SQLITE_DONE) return fail(sqlite_error(db));
  return out;
}

// One column's value. The type code says which field counts: i, d, or s for both text and blob
// bytes. The other fields may hold leftovers from before a set(), which insert() ignores because
// it switches on type.
struct Value {
  int type = SQLITE_NULL;
  std::int64_t i = 0;
  double d = 0;
  std::string s;
};
using Row = std::vector<Value>;

void set(Row& row, int column, std::int64_t value) {
  // Cloner::column() gives -1 for a column the table lacks, and setting it does nothing. This lets
  // the growing code name columns that some tables or schemas do not have.
  if (column < 0) return;
  row[column].type = SQLITE_INTEGER;
  row[column].i = value;
}
void set(Row& row, int column, std::string value) {
  if (column < 0) return;
  row[column].type = SQLITE_TEXT;
  row[column].s = std::move(value);
}
// An empty optional writes NULL, which is how a link to a missing parent or agent is cleared.
// Passing std::nullopt selects this overload.
void set(Row& row, int column, std::optional<std::int64_t> value) {
  if (column < 0) return;
  if (value) {
    set(row, column, *value);
  } else {
    row[column].type = SQLITE_NULL;
  }
}
// A missing column counts as null, so code that restamps a time only where the template had one
// leaves such tables alone.
bool is_null(const Row& row, int column) { return column < 0 || row[column].type == SQLITE_NULL; }
// Missing, null and non-text values all read as empty text, so comparisons with a status, role or
// type simply do not match.
std::string text(const Row& row, int column) {
  return column < 0 || row[column].type != SQLITE_TEXT ? std::string() : row[column].s;
}

// Copies rows of one table: the template rows are read once, each insert binds a changed copy.
class Cloner {
 public:
  // `may_be_empty`: a table the seed may leave without rows for the template's owner.
  static Result<Cloner> open(sqlite3* db, const std::string& table, const std::string& where,
                             bool may_be_empty = false) {
    Cloner c;
    c.db_ = db;
    c.table_ = table;
    // The column list comes from the live schema, so a newly added column is copied without a
    // change here. Its order then fixes the SELECT list, the INSERT list and the index of each
    // Value in a Row; the three must stay in step.
    LUMORA_TRY(info, prepare(db, "SELECT name, type, pk FROM pragma_table_info('" + table + "')"));
    while (sqlite3_step(info->get()) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info->get(), 0));
      std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info->get(), 1));
      // An INTEGER PRIMARY KEY is the row id: SQLite numbers the copies.
      if (sqlite3_column_int(info->get(), 2) == 1 && type == "INTEGER") continue;
      c.names_.push_back(name);
    }
    if (c.names_.empty()) return fail("没有这张表: " + table);
    std::string columns, marks;
    // For the columns phone and name this builds "phone", "name" with the quotes, and the marks ?,
    // ? to match.
    for (const std::string& name : c.names_) {
      columns += (columns.empty() ? "\"" : ", \"") + name + "\"";
      marks += marks.empty() ? "?" : ", ?";
    }
    // The fixed row order matters: pick() chooses templates by index, so the same seed finds the
    // same template at the same position.
    LUMORA_TRY(select,
               prepare(db, "SELECT " + columns + " FROM " + table +
                               (where.empty() ? "" : " WHERE " + where) + " ORDER BY rowid"));
    while (sqlite3_step(select->get()) == SQLITE_ROW) {
      Row row(c.names_.size());
      for (std::size_t i = 0; i < row.size(); ++i) {
        int col = static_cast<int>(i);
        // The type is read before the value, since SQLite's other column calls may convert the
        // value and leave its reported type undefined.
        row[i].type = sqlite3_column_type(select->get(), col);
        if (row[i].type == SQLITE_INTEGER) row[i].i = sqlite3_column_int64(select->get(), col);
        if (row[i].type == SQLITE_FLOAT) row[i].d = sqlite3_column_double(select->get(), col);
        if (row[i].type == SQLITE_TEXT || row[i].type == SQLITE_BLOB) {
          // SQLite returns a null pointer for a zero-length blob, hence the fallback. The bytes
          // are copied because the pointer dies with the next step.
          const auto* data = static_cast<const char*>(sqlite3_column_blob(select->get(), col));
          row[i].s.assign(data ? data : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(select->get(), col)));
        }
      }
      c.templates_.push_back(std::move(row));
    }
    // first() and pick() need at least one template, so an empty result is an error unless the
    // caller says otherwise. A caller that passes may_be_empty must keep to all().
    if (c.templates_.empty() && !may_be_empty)
      return fail("没有可复制的示例数据: " + table + " " + where);
    // Compiled once and reused by insert() for all the copies of this table.
    LUMORA_TRY(insert,
               prepare(db, "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")"));
    c.insert_ = std::move(*insert);
    return c;
  }

  // Position of the column in a Row, or -1 when there is none. The row id skipped in open() also
  // gives -1, so a call to set() cannot overwrite it.
  int column(std::string_view name) const {
    auto at = std::find(names_.begin(), names_.end(), name);
    return at == names_.end() ? -1 : static_cast<int>(at - names_.begin());
  }
  // Returns a copy, so callers may change the row without touching the template.
  Row pick(Random& random) const {
    return templates_[static_cast<std::size_t>(
        random.below(static_cast<std::int64_t>(templates_.size())))];
  }
  Row first() const { return templates_.front(); }
  const std::vector<Row>& all() const { return templates_; }

  // Binds one row to the prepared statement, runs it and returns the new row id. The row must have
  // one Value per name in names_, as the rows from first(), pick() and all() do. Each parameter is
  // bound again on every call, so no value carries over from the row before.
  Result<std::int64_t> insert(const Row& row) {
    sqlite3_stmt* s = insert_.get();
    for (std::size_t i = 0; i < row.size(); ++i) {
      // SQLite numbers parameters from 1, so column 0 goes to parameter 1.
      int at = static_cast<int>(i) + 1;
      const Value& v = row[i];
      switch (v.type) {
        case SQLITE_INTEGER:
          sqlite3_bind_int64(s, at, v.i);
          break;
        case SQLITE_FLOAT:
          sqlite3_bind_double(s, at, v.d);
          break;
        case SQLITE_TEXT:
          // SQLITE_STATIC makes SQLite use the row's own bytes without a copy. That holds because
          // the caller's row outlives the step below.
          sqlite3_bind_text(s, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
          break;
        case SQLITE_BLOB:
          sqlite3_bind_blob(s, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
          break;
        default:
          sqlite3_bind_null(s, at);
      }
    }
    int rc = sqlite3_step(s);
    // The reset comes before the error check, so the statement can run again whatever the outcome.
    // The error message survives it.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return fail(sqlite_error(db_) + " (" + table_ + ")");
    // Useful as a key where the table's id is the INTEGER row id. Share codes have text ids, so
    // their caller keeps the id it made itself.
    return sqlite3_last_insert_rowid(db_);
  }

 private:
  sqlite3* db_ = nullptr;
  std::string table_;
  std::vector<std::string> names_;
  std::vector<Row> templates_;
  StatementHandle insert_;
};

struct Person {
  std::int64_t id = 0;
  std::string name;
  std::string phone;
};

// What a customer's rows point at: their share codes, jobs, search settings, tasks, accounts.
struct Owner {
  Person self;
  // When empty, copied tickets and ledger entries get a null agent_id.
  std::optional<Person> agent;
  // Text, unlike the other parents' ids, because share_codes.id is read and written as text.
  std::vector<std::string> codes;
  std::vector<std::int64_t> jobs, configs, acquisition_tasks, comment_tasks, accounts;
};

// Pads with zeros on the left: prefix "TKS", n 42 and 12 digits give "TKS000000000042". A number
// longer than digits is not cut, so different n under one prefix stay different.
std::string numbered(const char* prefix, std::int64_t n, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(n));
  return prefix + std::string(buffer);
}

// Holds the accounts and their parent rows in memory while the tables grow. All steps draw from
// the one random_, so adding, dropping or moving a draw changes all the rows made after it for the
// same seed.
class Grower {
 public:
  Grower(sqlite3* db, const GrowOptions& options)
      : db_(db), options_(options), random_(options.seed) {}

  // The order is fixed by data: the new accounts need the admin's and demo agent's ids, the
  // parents need the new accounts, and the large tables point at the parents. The first failure
  // stops the run, and grow() then rolls back.
  Result<void> run() {
    if (auto ok = find_demo_accounts(); !ok) return ok;
    if (auto ok = add_accounts(); !ok) return ok;
    if (auto ok = add_parents(); !ok) return ok;
    for (const std::string& table : large_tables()) {
      if (auto ok = grow_table(table); !ok) return ok;
    }
    return {};
  }

 private:
  Result<Person> person(const char* phone) {
    LUMORA_TRY(stmt, prepare(db_, "SELECT id, name, phone FROM users WHERE phone = ?"));
    sqlite3_bind_text(stmt->get(), 1, phone, -1, SQLITE_STATIC);
    // A missing demo account and a failed step both end here, before anything is written.
    if (sqlite3_step(stmt->get()) != SQLITE_ROW) return fail(std::string("没有演示账号 ") + phone);
    return Person{sqlite3_column_int64(stmt->get(), 0),
                  reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 1)),
                  reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 2))};
  }

  Result<void> find_demo_accounts() {
    LUMORA_TRY(admin, person(kAdminPhone));
    LUMORA_TRY(agent, person(kDemoAgentPhone));
    LUMORA_TRY(customer, person(kDemoCustomerPhone));
    LUMORA_TRY(small, person(kSmallCustomerPhone));
    admin_ = *admin;
    demo_agent_ = *agent;
    // The braces follow the order of Owner's fields. Both customers start with empty lists; demo_
    // is filled below from its existing rows, small_ later by add_parents().
    demo_ = Owner{*customer, *agent, {}, {}, {}, {}, {}, {}};
    small_ = Owner{*small, *agent, {}, {}, {}, {}, {}, {}};
    // The demo customer keeps the rows the seed gave it and its rows point at those.
    std::int64_t id = customer->id;
    LUMORA_TRY(jobs, ids(db_, "SELECT id FROM recruit_jobs WHERE user_id = ? ORDER BY id", id));
    LUMORA_TRY(configs,
               ids(db_, "SELECT id FROM recruit_search_configs WHERE user_id = ? ORDER BY id", id));
    LUMORA_TRY(tasks,
               ids(db_, "SELECT id FROM acquisition_tasks WHERE user_id = ? ORDER BY id", id));
    LUMORA_TRY(comments,
               ids(db_, "SELECT id FROM comment_tasks WHERE user_id = ? ORDER BY id", id));
    LUMORA_TRY(accounts,
               ids(db_, "SELECT id FROM social_accounts WHERE user_id = ? ORDER BY id", id));
    demo_.jobs = *jobs;
    demo_.configs = *configs;
    demo_.acquisition_tasks = *tasks;
    demo_.comment_tasks = *comments;
    demo_.accounts = *accounts;
    // ids() reads integers, so the text ids of the share codes need a loop of their own.
    LUMORA_TRY(codes, prepare(db_, "SELECT id FROM share_codes WHERE user_id = ? ORDER BY rowid"));
    sqlite3_bind_int64(codes->get(), 1, id);
    while (sqlite3_step(codes->get()) == SQLITE_ROW) {
      demo_.codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(codes->get(), 0)));
    }
    return {};
  }

  // Draws a time from end_time - kYear + 1 up to end_time itself.
  std::int64_t some_time() { return options_.end_time - random_.below(kYear); }
  // Adds less than `within` seconds and stops at end_time, so no follow-up time passes the end of
  // the data. With t 100 seconds before the end and a draw of 5,000, the result is end_time.
  std::int64_t later(std::int64_t t, std::int64_t within) {
    return std::min(options_.end_time, t + random_.below(within));
  }

  // 5,077 customers under 50 agents at a million rows, fewer (never none) below.
  Result<void> add_accounts() {
    double scale = static_cast<double>(options_.rows) / 1e6;
    // The floors of 3 agents and 12 customers apply to small runs. At 10,000 rows the scale is
    // 0.01: 50 agents would shrink to about one and become 3, while 5,077 customers become 51.
    std::int64_t agents = std::max<std::int64_t>(3, std::llround(50 * scale));
    std::int64_t customers = std::max<std::int64_t>(12, std::llround(5077 * scale));
    // Slightly below an even share, and at least 2. At a million rows 5077 / 50 is 101, so 99; at
    // 10,000 rows 51 / 3 is 17, so 15.
    std::int64_t under_demo_agent = std::max<std::int64_t>(2, customers / agents - 2);
    // The seed's accounts count towards the totals.
    LUMORA_TRY(seeded_agents, single_int(db_, "SELECT count(*) FROM users WHERE role = 'agent'"));
    LUMORA_TRY(seeded_customers,
               single_int(db_, "SELECT count(*) FROM users WHERE role = 'customer'"));
    // From here agents is the loop's exclusive end, hence the + 1. With a target of 50 and one
    // seeded agent it is 50, and the loop makes 49. At least two are made, so other_agents is
    // never empty when customers are dealt out.
    agents = std::max<std::int64_t>(agents - *seeded_agents, 2) + 1;
    // At least one customer more than the demo agent takes, so rest_ gets an owner and
    // pick_owner() can index it.
    std::int64_t generated =
        std::max<std::int64_t>(customers - *seeded_customers, under_demo_agent + 1);

    LUMORA_TRY(agent_rows,
               Cloner::open(db_, "users", "phone = '" + std::string(kDemoAgentPhone) + "'"));
    LUMORA_TRY(profiles,
               Cloner::open(db_, "agent_profiles", "user_id = " + std::to_string(demo_agent_.id)));
    std::vector<Person> other_agents;
    for (std::int64_t i = 1; i < agents; ++i) {
      Row row = agent_rows->first();
      // The prefix here differs from the customers' below at equal length, so a generated agent
      // and a generated customer never share a phone.
      Person p{0, numbered("规模代理商", i, 3), numbered("147", i, 8)};
      std::int64_t t = some_time();
      set(row, agent_rows->column("phone"), p.phone);
      set(row, agent_rows->column("name"), p.name);
      set(row, agent_rows->column("company"), numbered("规模代理公司", i, 3));
      set(row, agent_rows->column("referrer_id"), admin_.id);
      set(row, agent_rows->column("created_at"), t);
      set(row, agent_rows->column("updated_at"), t);
      LUMORA_TRY(id, agent_rows->insert(row));
      // The profile's user_id needs this id, so the user row has to go in first.
      p.id = *id;
      Row profile = profiles->first();
      set(profile, profiles->column("user_id"), p.id);
      set(profile, profiles->column("created_at"), t);
      set(profile, profiles->column("updated_at"), t);
      // insert() returns a Result of a different type, so its error is wrapped anew for this
      // method.
      if (auto ok = profiles->insert(profile); !ok) return fail(ok.error());
      other_agents.push_back(std::move(p));
    }

    LUMORA_TRY(customer_rows,
               Cloner::open(db_, "users", "phone = '" + std::string(kDemoCustomerPhone) + "'"));
    // The demo customer may have no feature rows; the new customers then get none either.
    LUMORA_TRY(features, Cloner::open(db_, "user_features",
                                      "user_id = " + std::to_string(demo_.self.id), true));
    LUMORA_TRY(plans,
               Cloner::open(db_, "subscriptions", "user_id = " + std::to_string(demo_.self.id)));
    for (std::int64_t i = 1; i <= generated; ++i) {
      // The first under_demo_agent customers go to the demo agent. The rest are dealt in turn over
      // the other agents by i modulo their number.
      bool mine = i <= under_demo_agent;
      const Person& agent =
          mine ? demo_agent_ : other_agents[static_cast<std::size_t>(i) % other_agents.size()];
      // Columns not set below, role included, carry over from the demo customer.
      Row row = customer_rows->first();
      Person p{0, numbered("规模客户", i, 4), numbered("158", i, 8)};
      std::int64_t t = some_time();
      set(row, customer_rows->column("phone"), p.phone);
      set(row, customer_rows->column("name"), p.name);
      set(row, customer_rows->column("company"), numbered("规模客户公司", i, 4));
      set(row, customer_rows->column("agent_id"), agent.id);
      set(row, customer_rows->column("referrer_id"), agent.id);
      set(row, customer_rows->column("created_at"), t);
      set(row, customer_rows->column("updated_at"), t);
      LUMORA_TRY(id, customer_rows->insert(row));
      p.id = *id;
      for (Row feature : features->all()) {
        set(feature, features->column("user_id"), p.id);
        if (auto ok = features->insert(feature); !ok) return fail(ok.error());
      }
      // One plan per customer, from the first template. It starts at t and ends a year later; as t
      // is less than a year before end_time, the copy's expiry falls after end_time.
      Row plan = plans->first();
      set(plan, plans->column("user_id"), p.id);
      set(plan, plans->column("created_at"), t);
      set(plan, plans->column("start_at"), t);
      set(plan, plans->column("expire_at"), t + kYear);
      if (auto ok = plans->insert(plan); !ok) return fail(ok.error());
      Owner owner{p, agent, {}, {}, {}, {}, {}, {}};
      (mine ? agent_others_ : rest_).push_back(std::move(owner));
    }
    if (rest_.empty()) {
      rest_.push_back(agent_others_.back());
      agent_others_.pop_back();
    }
    return {};
  }

  // One share code, two jobs, one search setting, one acquisition and one comment task and one
  // platform account for every new customer (and the small one). Copies never run on their own:
  // schedulers would otherwise write while the benchmark reads.
  Result<void> add_parents() {
    std::string of_demo = "user_id = " + std::to_string(demo_.self.id);
    // These six opens fail when the demo customer has no such rows. So once they pass, the demo
    // customer's own lists are non-empty too, and grow_table() can pick a parent for it. The
    // templates are held in memory, so the rows added below are not copied in turn.
    LUMORA_TRY(codes, Cloner::open(db_, "share_codes", of_demo));
    LUMORA_TRY(jobs, Cloner::open(db_, "recruit_jobs", of_demo));
    LUMORA_TRY(configs, Cloner::open(db_, "recruit_search_configs", of_demo));
    LUMORA_TRY(tasks, Cloner::open(db_, "acquisition_tasks", of_demo));
    LUMORA_TRY(comments, Cloner::open(db_, "comment_tasks", of_demo));
    LUMORA_TRY(accounts, Cloner::open(db_, "social_accounts", of_demo));
    auto fill = [&](Owner& o) -> Result<void> {
      // More than a year before the end, by up to 30 days, while some_time() stays within the
      // year. Rows in the large tables are therefore newer than the parents they point at.
      std::int64_t t = options_.end_time - kYear - random_.below(30 * kDay);
      // The picked code may be a deleted one; clearing deleted_at makes the copy live.
      Row code = codes->pick(random_);
      std::string code_id = random_.hex(12);
      set(code, codes->column("id"), code_id);
      set(code, codes->column("user_id"), o.self.id);
      set(code, codes->column("created_at"), t);
      set(code, codes->column("deleted_at"), std::nullopt);
      if (auto ok = codes->insert(code); !ok) return fail(ok.error());
      o.codes.push_back(code_id);
      for (int j = 0; j < 2; ++j) {
        Row job = jobs->pick(random_);
        set(job, jobs->column("user_id"), o.self.id);
        set(job, jobs->column("created_at"), t);
        set(job, jobs->column("updated_at"), t);
        LUMORA_TRY(id, jobs->insert(job));
        o.jobs.push_back(*id);
      }
      // Comes after the jobs because its post_id points at the first one.
      Row config = configs->pick(random_);
      set(config, configs->column("user_id"), o.self.id);
      set(config, configs->column("post_id"), o.jobs.front());
      set(config, configs->column("status"), std::string("inactive"));
      set(config, configs->column("created_at"), t);
      set(config, configs->column("updated_at"), t);
      LUMORA_TRY(config_id, configs->insert(config));
      o.configs.push_back(*config_id);
      Row task = tasks->pick(random_);
      set(task, tasks->column("user_id"), o.self.id);
      set(task, tasks->column("status"), std::string("paused"));
      set(task, tasks->column("created_at"), t);
      set(task, tasks->column("updated_at"), t);
      LUMORA_TRY(task_id, tasks->insert(task));
      o.acquisition_tasks.push_back(*task_id);
      Row comment = comments->pick(random_);
      set(comment, comments->column("user_id"), o.self.id);
      set(comment, comments->column("active"), std::int64_t{0});
      set(comment, comments->column("created_at"), t);
      set(comment, comments->column("updated_at"), t);
      LUMORA_TRY(comment_id, comments->insert(comment));
      o.comment_tasks.push_back(*comment_id);
      // The account_uid is replaced with a random one so that copies do not repeat the template's.
      Row account = accounts->pick(random_);
      set(account, accounts->column("user_id"), o.self.id);
      set(account, accounts->column("account_uid"), "scale-" + random_.hex(16));
      set(account, accounts->column("created_at"), t);
      set(account, accounts->column("updated_at"), t);
      LUMORA_TRY(account_id, accounts->insert(account));
      o.accounts.push_back(*account_id);
      return {};
    };
    for (Owner& o : agent_others_) {
      if (auto ok = fill(o); !ok) return ok;
    }
    for (Owner& o : rest_) {
      if (auto ok = fill(o); !ok) return ok;
    }
    if (auto ok = fill(small_); !ok) return ok;
    // The small customer reads every page the demo customer reads; the seed turns one off.
    LUMORA_TRY(on, prepare(db_, "UPDATE user_features SET enabled = 1 WHERE user_id = ?"));
    sqlite3_bind_int64(on->get(), 1, small_.self.id);
    // An UPDATE that matches no rows also ends in SQLITE_DONE, so this catches real errors only.
    if (sqlite3_step(on->get()) != SQLITE_DONE) return fail(sqlite_error(db_));
    return {};
  }

  // Splits a million draws by the header's limits: below 20,000 (2%) the demo customer, from there
  // to 99,999 (8%) the demo agent's other customers, the remaining 90% the other agents'
  // customers. It never returns small_, whose rows grow_table() adds separately. The reference
  // matters, as owners are compared by address.
  Owner& pick_owner() {
    std::int64_t x = random_.below(1'000'000);
    if (x < kDemoCustomerPerMillion) return demo_;
    if (x < kDemoAgentPerMillion && !agent_others_.empty()) {
      return agent_others_[static_cast<std::size_t>(
          random_.below(static_cast<std::int64_t>(agent_others_.size())))];
    }
    return rest_[static_cast<std::size_t>(random_.below(static_cast<std::int64_t>(rest_.size())))];
  }

  template <class T>
  static std::optional<T> any_of(Random& random, const std::vector<T>& items) {
    // No parent gives an empty optional, which set() stores as NULL. Share codes are the
    // exception: shape() dereferences that result, so an owner's codes must not be empty.
    if (items.empty()) return std::nullopt;
    return items[static_cast<std::size_t>(random.below(static_cast<std::int64_t>(items.size())))];
  }

  Result<void> grow_table(const std::string& table) {
    // No filter: templates come from all the table's rows, whoever owns them, as they stood before
    // this table grew. shape() then has to replace whatever ties a row to its old owner.
    LUMORA_TRY(cloner, Cloner::open(db_, table, ""));
    Cloner& c = *cloner;
    const int user = c.column("user_id"), agent = c.column("agent_id"),
              created = c.column("created_at"), updated = c.column("updated_at"),
              status = c.column("status");
    // Id of the latest customer_fee entry added by this call. A commission copied later points at
    // it; one copied before the first such fee gets a null related_id.
    std::optional<std::int64_t> last_fee;
    // Turns a template copy into a row of owner o. The owner and times are set for all tables
    // first, then the branches fix what one table needs, in places overriding the user set here.
    // The serial makes ticket numbers and candidate references unique within the run.
    auto shape = [&](Row& row, const Owner& o, std::int64_t serial) {
      std::int64_t t = some_time();
      set(row, user, o.self.id);
      set(row, created, t);
      set(row, updated, later(t, kDay));
      if (table == "share_scans") {
        set(row, c.column("code_id"), *any_of(random_, o.codes));
        set(row, c.column("visitor_id"), random_.hex(32));
        set(row, c.column("visitor_key"), std::nullopt);
        set(row, c.column("scanned_at"), t);
      } else if (table == "comment_deliveries") {
        set(row, c.column("account_id"), any_of(random_, o.accounts));
        set(row, c.column("task_id"), any_of(random_, o.comment_tasks));
        if (text(row, status) == "pending") set(row, status, std::string("success"));
      } else if (table == "leads") {
        set(row, c.column("task_id"), any_of(random_, o.acquisition_tasks));
        int converted = c.column("converted_at");
        // Restamped only where the template had a time, so unconverted leads stay unconverted and
        // the seed's mix is kept.
        if (!is_null(row, converted)) set(row, converted, later(t, 7 * kDay));
      } else if (table == "recruit_candidates") {
        set(row, c.column("post_id"), any_of(random_, o.jobs));
        set(row, c.column("config_id"), any_of(random_, o.configs));
        set(row, c.column("reference"),
            text(row, c.column("platform")) + "-s" + std::to_string(serial));
        set(row, c.column("contact_account_id"), any_of(random_, o.accounts));
        // Contacted candidates would be expired and pending ones messaged by the scheduler.
        std::string s = text(row, status);
        // Both tests use the status read before any change, so a row is moved on at most once.
        if (s == "contacted") set(row, status, std::string("replied"));
        if (s == "pending") set(row, status, std::string("matched"));
        for (const char* when : {"contacted_at", "replied_at", "last_contacted_at"}) {
          int col = c.column(when);
          if (!is_null(row, col)) set(row, col, later(t, 3 * kDay));
        }
      } else if (table == "operation_logs") {
        std::string role = text(row, c.column("role"));
        // A log row belongs to whoever acted, so the user_id set above is replaced by the admin's
        // or agent's for those roles. Such rows do not count towards the customer they were drawn
        // for.
        const Person& actor = role == "admin"              ? admin_
                              : role == "agent" && o.agent ? *o.agent
                                                           : o.self;
        if (role == "agent" && !o.agent) set(row, c.column("role"), std::string("admin"));
        set(row, user, actor.id);
        set(row, c.column("user_name"), actor.name);
        set(row, c.column("user_phone"), actor.phone);
      } else if (table == "tickets") {
        set(row, agent, o.agent ? std::optional(o.agent->id) : std::nullopt);
        set(row, c.column("ticket_no"), numbered("TKS", serial, 12));
        int assignee = c.column("assignee_id");
        // Unassigned tickets stay unassigned. The others go to the owner's agent, or to the admin
        // when there is none.
        if (!is_null(row, assignee)) {
          const Person& who = o.agent ? *o.agent : admin_;
          set(row, assignee, who.id);
          set(row, c.column("assignee_name"), who.name);
        }
      } else if (table == "ledger_entries") {
        std::string type = text(row, c.column("type"));
        set(row, agent, o.agent ? std::optional(o.agent->id) : std::nullopt);
        // An agent's opening fee names no customer, so the user_id set above is cleared.
        if (type == "agent_fee") set(row, user, std::nullopt);
        set(row, c.column("related_id"), type == "commission" ? last_fee : std::nullopt);
        int paid = c.column("paid_at");
        if (!is_null(row, paid)) set(row, paid, later(t, 3 * kDay));
      }
    };
    // With 10,000 rows, serials 1 to 10,000 go to drawn owners and 10,001 to 10,005 to the small
    // customer.
    for (std::int64_t serial = 1; serial <= options_.rows + kSmallCustomerRows; ++serial) {
      const Owner& o = serial <= options_.rows ? pick_owner() : small_;
      Row row = c.pick(random_);
      // The small customer's entries are its own: an agent's opening fee names no customer.
      while (&o == &small_ && text(row, c.column("type")) == "agent_fee") row = c.pick(random_);
      shape(row, o, serial);
      LUMORA_TRY(id, c.insert(row));
      if (table == "ledger_entries" && text(row, c.column("type")) == "customer_fee")
        last_fee = *id;
    }
    return {};
  }

  sqlite3* db_;
  GrowOptions options_;
  Random random_;
  Person admin_;
  Person demo_agent_;
  Owner demo_;
  Owner small_;
  std::vector<Owner> agent_others_;
  std::vector<Owner> rest_;
};

// Tables that sum other tables' rows (kept by the areas as they write) are rebuilt here after
// growth, since growth writes the rows directly: a table name and the statements that rebuild it,
// run only where the table exists.
struct Derived {
  const char* table;
  const char* rebuild;
};
constexpr std::array<Derived, 3> kDerived{{
    {"ticket_counts", platform::schema::kRebuildAdminSums.data()},
    {"ledger_daily", platform::schema::kRebuildLedgerSums.data()},
    {"usage_daily", platform::schema::kRebuildUsageDaily.data()},
}};

// Has to run after the large tables have grown, since the sums are computed from their rows.
Result<void> rebuild_derived(Connection& db) {
  for (const Derived& d : kDerived) {
    LUMORA_TRY(exists,
               single_int(db.raw(),
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" +
                              std::string(d.table) + "'"));
    if (*exists == 0) continue;
    if (auto ok = db.execute_script(d.rebuild); !ok) return ok;
  }
  return {};
}

}  // namespace

// grow() and census() share this list. The order counts, because the tables draw from one random
// sequence in turn. A table added here needs a user_id column, which census() filters on, and a
// branch in shape() if it has unique fields or parents.
const std::vector<std::string>& large_tables() {
  static const std::vector<std::string> kTables{
      "token_usage",    "share_scans", "comment_deliveries", "leads",        "recruit_candidates",
      "operation_logs", "tickets",     "ledger_entries",     "notifications"};
  return kTables;
}

Result<void> grow(Connection& db, const GrowOptions& options) {
  if (options.rows < 1) return fail("行数必须大于 0");
  // Zero is the default in GrowOptions, so this catches a caller that never set it.
  if (options.end_time <= 0) return fail("缺少数据的截止时间");
  // Growth is one transaction on a copy nobody else uses: no journal worth syncing, a large cache.
  if (auto ok = db.execute_script("PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;"
                                  " PRAGMA cache_size=-524288; PRAGMA foreign_keys=OFF;");
      !ok) {
    return ok;
  }
  auto grown = [&]() -> Result<void> {
    if (auto ok = db.execute_script("BEGIN IMMEDIATE"); !ok) return ok;
    Grower grower(db.raw(), options);
    if (auto ok = grower.run(); !ok) {
      (void)db.execute_script("ROLLBACK");
      // Returns the growth error; the result of the rollback is dropped so that it cannot hide the
      // cause.
      return ok;
    }
    // Inside the same transaction, so if a rebuild fails the new rows go too and the sums never
    // disagree with them.
    if (auto ok = rebuild_derived(db); !ok) {
      (void)db.execute_script("ROLLBACK");
      return ok;
    }
    return db.execute_script("COMMIT");
  }();
  auto restored = db.execute_script(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  // If both growth and the restore failed, the growth error is the one reported.
  if (!grown) return grown;
  return restored;
}

// Only reads. The totals include the seeded accounts and rows as well as the grown ones.
Result<Census> census(Connection& db) {
  sqlite3* raw = db.raw();
  Census out;
  LUMORA_TRY(agent, single_int(raw, "SELECT id FROM users WHERE phone = '" +
                                        std::string(kDemoAgentPhone) + "'"));
  LUMORA_TRY(customer, single_int(raw, "SELECT id FROM users WHERE phone = '" +
                                           std::string(kDemoCustomerPhone) + "'"));
  LUMORA_TRY(small, single_int(raw, "SELECT id FROM users WHERE phone = '" +
                                        std::string(kSmallCustomerPhone) + "'"));
  LUMORA_TRY(customers, single_int(raw, "SELECT count(*) FROM users WHERE role = 'customer'"));
  LUMORA_TRY(agents, single_int(raw, "SELECT count(*) FROM users WHERE role = 'agent'"));
  // Counts the demo agent's customers through users.agent_id, the demo and generated ones alike.
  LUMORA_TRY(mine, single_int(raw, "SELECT count(*) FROM users WHERE agent_id = ?", *agent));
  out.customers = *customers;
  out.agents = *agents;
  out.demo_agent_customers = *mine;
  for (const std::string& table : large_tables()) {
    TableCount count{table};
    LUMORA_TRY(rows, single_int(raw, "SELECT count(*) FROM " + table));
    LUMORA_TRY(demo,
               single_int(raw, "SELECT count(*) FROM " + table + " WHERE user_id = ?", *customer));
    LUMORA_TRY(few,
               single_int(raw, "SELECT count(*) FROM " + table + " WHERE user_id = ?", *small));
    // The ledger names the agent on every entry; elsewhere the agent's share is its customers'.
    std::string agent_rows =
        table == "ledger_entries"
            ? "SELECT count(*) FROM ledger_entries WHERE agent_id = ?"
            : "SELECT count(*) FROM " + table +
                  " WHERE user_id = ?1 OR user_id IN (SELECT id FROM users WHERE agent_id = ?1)";
    // The one bound id fills both places of ?1. A row that meets both sides of the OR is still
    // counted once.
    LUMORA_TRY(of_agent, single_int(raw, agent_rows, *agent));
    count.rows = *rows;
    count.demo_customer = *demo;
    count.demo_agent = *of_agent;
    count.small_customer = *few;
    out.tables.push_back(count);
  }
  return out;
}

}  // namespace lumora::scale
