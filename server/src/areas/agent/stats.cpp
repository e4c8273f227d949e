// The agent's figures counted over their customers: workbench, business lines, AI usage.
#include "areas/agent/stats.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "areas/ledger/store.hpp"
#include "core/dates.hpp"
#include "core/scope.hpp"

namespace lumora::platform::agent {
namespace {

// " IN (the owner's customers)": an agent's statement takes the agent as its last value.
std::string in_owned(Owner owner) {
  // The role test keeps agents and administrators out of the figures in either scope. For an agent
  // the clause holds one placeholder, for administrators none, so a statement that uses it once
  // binds one trailing value or nothing.
  return " IN (SELECT id FROM users WHERE role = 'customer'" +
         std::string(when_scoped(owner, " AND agent_id = ?")) + ")";
}

// The first column of `text`, whose `values` come before the owner's.
template <class... Values>
Result<std::int64_t> count_of(Connection& db, Owner owner, const std::string& text,
                              const Values&... values) {
  // for_scope calls the lambda with the agent's id or with no argument at all. The parameter pack
  // takes both, so the values bound match the placeholders that in_owned left in the text.
  auto n = for_scope(owner, [&](const auto&... agent) {
    return sql::value<std::int64_t>(db, text, values..., agent...);
  });
  if (!n) return fail(n.error());
  return n->value_or(0);
}

// The first row of `text` read by `map`, whose `values` come before the owner's.
template <class Map, class... Values>
auto row_of(Connection& db, Owner owner, const std::string& text, Map&& map,
            const Values&... values) {
  // The result keeps a failed query apart from a query without a row; callers check the error
  // first and then fall back with value_or.
  return for_scope(
      owner, [&](const auto&... agent) { return sql::one(db, text, map, values..., agent...); });
}

json metric(const char* label, std::int64_t value, const char* unit) {
  return {{"label", label}, {"value", value}, {"unit", unit}};
}

// A count of the rows where `condition` holds, 0 over no rows.
std::string count_when(std::string_view condition, std::string_view name) {
  // SUM over no rows is null, which COALESCE turns into 0, and a condition that comes out null
  // counts as not met. The condition goes into the SQL as it stands, so a `?` in it is bound by
  // its place in the whole statement.
  return "COALESCE(SUM(CASE WHEN " + std::string(condition) + " THEN 1 ELSE 0 END), 0) AS " +
         std::string(name);
}

}  // namespace

// `all` gives 0 rather than nothing, so the same `created_at >= ?` test then lets all rows
// through, while the empty result stays free to mean an unknown period.
std::optional<std::int64_t> period_start(const std::string& period, std::int64_t now) {
  if (period == "all") return 0;
  if (period == "today") return local_midnight(now, 0);
  if (period == "month") return local_month_start(now, 0);
  if (period == "week") return local_week_start(now);
  return std::nullopt;
}

// `since` bounds only the two period figures. Totals and open tickets ignore it, and the new
// customers of this month are counted from the month's start whatever period was asked for.
Result<json> agent_statistics(Connection& db, Owner owner, std::int64_t since, std::int64_t now) {
  // One pass over the owner's customers, one over their tickets.
  struct Customers {
    // The row mapper below fills these by position, so a changed order here must be changed there
    // too.
    std::int64_t total, active, disabled, period_new, month_new;
  };
  // Values are bound in the order the placeholders appear: `since` for period_new, the month's
  // start for month_new, then the agent from the WHERE clause. Any status other than active counts
  // as disabled, so of 5 customers with 4 active the fifth is disabled whatever its status says.
  auto customers = row_of(
      db, owner,
      "SELECT COUNT(*) AS total, " + count_when("status = 'active'", "active") + ", " +
          count_when("status <> 'active'", "disabled") + ", " +
          count_when("created_at >= ?", "period_new") + ", " +
          count_when("created_at >= ?", "month_new") + " FROM users WHERE role = 'customer'" +
          std::string(when_scoped(owner, " AND agent_id = ?")),
      [](sql::Row& r) {
        return Customers{r.int64("total"), r.int64("active"), r.int64("disabled"),
                         r.int64("period_new"), r.int64("month_new")};
      },
      since, local_month_start(now, 0));
  if (!customers) return fail(customers.error());
  // The open count looks at the state alone, so a ticket from before `since` that is still
  // processing is in `pending` but not in `period_new`.
  auto tickets = row_of(
      db, owner,
      "SELECT " + count_when("status IN ('pending', 'processing')", "pending") + ", " +
          count_when("created_at >= ?", "period_new") + " FROM tickets WHERE user_id" +
          in_owned(owner),
      [](sql::Row& r) { return std::pair(r.int64("pending"), r.int64("period_new")); }, since);
  if (!tickets) return fail(tickets.error());
  auto materials =
      count_of(db, owner, "SELECT COUNT(*) FROM materials WHERE user_id" + in_owned(owner));
  if (!materials) return fail(materials.error());

  // An aggregate without GROUP BY returns one row even over empty tables, so the fallbacks to
  // zeros are there for the optional and not for a customerless agent.
  const Customers c = customers->value_or(Customers{});
  const auto t = tickets->value_or(std::pair<std::int64_t, std::int64_t>());
  return json{{"totalCustomers", c.total},
              {"activeCustomers", c.active},
              {"disabledCustomers", c.disabled},
              {"pendingTickets", t.first},
              {"totalMaterials", *materials},
              {"periodNewCustomers", c.period_new},
              {"periodNewTickets", t.second},
              {"newCustomersThisMonth", c.month_new},
              // No area records publications yet.
              {"totalPublished", 0}};
}

// A visitor who scans codes of two customers counts as two, while one who scans two codes of the
// same customer counts once, because the distinct pair is customer and visitor.
Result<json> business_lines(Connection& db, Owner owner, std::int64_t visitors_since) {
  // Each statement here uses the clause once and has no placeholder after it, which is what lets
  // count_of and row_of bind the agent last.
  const std::string in = in_owned(owner);
  // Each figure is what the customers' own boards show, summed over the owner's customers:
  // visitors are told apart per customer, as each customer's share board does.
  const std::string counts[] = {
      "SELECT COUNT(*) FROM token_usage WHERE success = 1 AND user_id" + in,
      "SELECT COUNT(*) FROM materials WHERE user_id" + in,
      "SELECT COUNT(*) FROM digital_humans WHERE user_id" + in,
      "SELECT COUNT(*) FROM recruit_jobs WHERE status = 'recruiting' AND user_id" + in,
      "SELECT COUNT(*) FROM leads WHERE user_id" + in,
      "SELECT COUNT(*) FROM acquisition_tasks WHERE user_id" + in,
      "SELECT COUNT(*) FROM social_accounts WHERE status = 'active' AND user_id" + in,
      "SELECT COUNT(*) FROM share_codes WHERE deleted_at IS NULL AND user_id" + in,
      "SELECT COUNT(*) FROM users WHERE referrer_id" + in,
  };
  // Sized from `counts`, and read by position further down: n[0] is the first query's figure, n[8]
  // the last one's. A query put in the middle shifts those behind it, so the metrics must move
  // with it.
  std::array<std::int64_t, std::size(counts)> n{};
  for (std::size_t i = 0; i < n.size(); ++i) {
    auto value = count_of(db, owner, counts[i]);
    if (!value) return fail(value.error());
    n[i] = *value;
  }
  // Total and contacted come from one pass over the same rows, so contacted can't exceed the total
  // even while candidates are being added.
  auto candidates =
      row_of(db, owner,
             "SELECT COUNT(*) AS total, " + count_when("contacted_at IS NOT NULL", "contacted") +
                 " FROM recruit_candidates WHERE user_id" + in,
             [](sql::Row& r) { return std::pair(r.int64("total"), r.int64("contacted")); });
  if (!candidates) return fail(candidates.error());
  const auto [candidate_count, contacted] =
      candidates->value_or(std::pair<std::int64_t, std::int64_t>());
  // Every scan has its code (foreign keys are on and codes are only marked deleted).
  auto visitors = count_of(db, owner,
                           "SELECT COUNT(*) FROM (SELECT DISTINCT user_id, visitor_id"
                           " FROM share_scans WHERE scanned_at >= ? AND user_id" +
                               in + ")",
                           visitors_since);
  if (!visitors) return fail(visitors.error());

  // The groups take `n` in the order of the queries: 0 to 2, then 3, then 4 to 6, then 7 and 8.
  // Candidates and visitors are filled in from their own statements.
  json lines = json::array({
      {{"icon", "sparkles"},
       {"name", "AI创作"},
       {"metrics", json::array({metric("AI 调用", n[0], "次"), metric("素材", n[1], "条"),
                                metric("数字人", n[2], "个")})}},
      {{"icon", "briefcase"},
       {"name", "智能招聘"},
       {"metrics",
        json::array({metric("在招职位", n[3], "个"), metric("候选人", candidate_count, "人"),
                     metric("已沟通", contacted, "人")})}},
      {{"icon", "thunderbolt"},
       {"name", "智能获客"},
       {"metrics", json::array({metric("潜在客户", n[4], "个"), metric("获客任务", n[5], "个"),
                                metric("授权账号", n[6], "个")})}},
      {{"icon", "share"},
       {"name", "推荐分享"},
       {"metrics", json::array({metric("分享码", n[7], "个"), metric("访客", *visitors, "人"),
                                metric("推荐用户", n[8], "人")})}},
  });
  return json{{"lines", std::move(lines)}};
}

// One grouped query gives the totals and the ranking, two counts each give the video and voice
// figures, and a walk over the recent calls gives the daily trend.
Result<json> usage_summary(Connection& db, Owner owner, std::int64_t now) {
  const std::string in = in_owned(owner);
  // Calls and tokens: every AI call the server made for the customers (failed tries included,
  // as they count against the providers too). Text and image: successful chat and picture
  // calls. One pass per customer gives these and the biggest users.
  struct Customer {
    std::int64_t id;
    std::string name, phone;
    std::int64_t calls, tokens, text, image;
  };
  // Usage is summed per customer before the join, so names are looked up once per customer and not
  // once per call. Customers without a call have no group and are missing from the list, which
  // changes no total.
  auto customers = for_scope(owner, [&](const auto&... agent) {
    return sql::all(
        db,
        "SELECT u.id, u.name, u.phone, g.calls, g.tokens, g.text_calls, g.image_calls FROM"
        " (SELECT user_id, COUNT(*) AS calls, COALESCE(SUM(total_tokens), 0) AS tokens, " +
            count_when("success = 1 AND feature = 'chat'", "text_calls") + ", " +
            count_when("success = 1 AND feature = 'image'", "image_calls") +
            " FROM token_usage WHERE user_id" + in +
            " GROUP BY user_id) g JOIN users u ON u.id = g.user_id",
        [](sql::Row& r) {
          return Customer{r.int64("id"),         r.text("name"),    r.text("phone"),
                          r.int64("calls"),      r.int64("tokens"), r.int64("text_calls"),
                          r.int64("image_calls")};
        },
        agent...);
  });
  if (!customers) return fail(customers.error());
  // Adding up the same rows that the ranking uses keeps the totals in step with the customers
  // shown.
  std::int64_t calls = 0, tokens = 0, text = 0, image = 0;
  for (const Customer& c : *customers) {
    calls += c.calls;
    tokens += c.tokens;
    text += c.text;
    image += c.image;
  }
  json data = {{"totalCalls", calls},
               {"totalTokens", tokens},
               {"textGenCount", text},
               {"imageGenCount", image}};

  // Video: finished video clones and stored video materials. Voice: finished voice clones and
  // stored audio materials.
  struct Made {
    // `clones` is a table name and becomes part of the SQL text, since a table can't be a bound
    // value; `material` is bound as the file type.
    const char* key;
    const char* clones;
    const char* material;
  };
  static constexpr Made kMade[] = {{"videoGenCount", "video_clones", "video"},
                                   {"voiceGenCount", "voice_clones", "audio"}};
  for (const Made& m : kMade) {
    auto clones = count_of(db, owner,
                           std::string("SELECT COUNT(*) FROM ") + m.clones +
                               " WHERE status = 'ready' AND user_id" + in);
    if (!clones) return fail(clones.error());
    // The file type's placeholder stands before the owner's clause, so its value goes ahead of the
    // agent that count_of adds.
    auto stored =
        count_of(db, owner, "SELECT COUNT(*) FROM materials WHERE file_type = ? AND user_id" + in,
                 std::string(m.material));
    if (!stored) return fail(stored.error());
    // Two finished clones and three stored files make 5.
    data[m.key] = *clones + *stored;
  }

  // Thirty local days, oldest first, every day present; today's bucket takes any later call.
  std::array<std::int64_t, 30> starts{};
  // Index 0 is the midnight 29 days back and index 29 is today's. The search below relies on this
  // rising order.
  for (int back = 29; back >= 0; --back) starts[29 - back] = local_midnight(now, back);
  std::array<std::int64_t, 30> day_tokens{}, day_calls{};
  auto walked = for_scope(owner, [&](const auto&... agent) -> Result<void> {
    // Rows are added to their day as they are read, so the calls of a month are not held in
    // memory. The first midnight keeps older calls out.
    auto stmt = sql::prepare(
        db,
        "SELECT created_at, total_tokens FROM token_usage WHERE created_at >= ? AND user_id" + in,
        starts[0], agent...);
    if (!stmt) return fail(stmt.error());
    return sql::walk(*stmt, [&](sql::Row& r) {
      std::int64_t at = r.int64("created_at");
      // upper_bound finds the first midnight after the call, and the one before it began the
      // call's day. A call exactly at starts[5] finds index 6 and lands in day 5; one made today
      // finds the end, 30, and lands in 29.
      auto day = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
      // The WHERE clause already excludes earlier calls; this keeps the index from going below
      // zero should that bound change.
      if (day < 0) return;
      day_tokens[day] += r.int64("total_tokens");
      ++day_calls[day];
    });
  });
  if (!walked) return fail(walked.error());
  json trend = json::array();
  // `back` must map to the same index as when the midnights were set, or dates and figures would
  // drift apart.
  for (int back = 29; back >= 0; --back) {
    trend.push_back({{"date", local_date(now, back)},
                     {"tokens", day_tokens[29 - back]},
                     {"calls", day_calls[29 - back]}});
  }
  data["monthlyTrend"] = std::move(trend);

  // The five biggest users: most tokens, then most calls, then the oldest account.
  std::sort(customers->begin(), customers->end(), [](const Customer& a, const Customer& b) {
    if (a.tokens != b.tokens) return a.tokens > b.tokens;
    if (a.calls != b.calls) return a.calls > b.calls;
    return a.id < b.id;
  });
  json top = json::array();
  // Fewer than five customers with calls give a shorter list, and none give an empty array.
  for (std::size_t i = 0; i < customers->size() && i < 5; ++i) {
    const Customer& c = (*customers)[i];
    // A customer without a name is shown by phone.
    top.push_back({{"id", c.id},
                   {"name", c.name.empty() ? c.phone : c.name},
                   {"phone", c.phone},
                   {"tokens", c.tokens},
                   {"calls", c.calls}});
  }
  data["topCustomers"] = std::move(top);
  return data;
}

}  // namespace lumora::platform::agent
