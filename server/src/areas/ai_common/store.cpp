// Queries of the ai area's tables: provider key rows, primary and backup keys, token usage.
#include "areas/ai_common/store.hpp"

#include <cmath>

#include "core/dates.hpp"
#include "core/query.hpp"

namespace lumora::platform::ai {
namespace {

// Keeps the provider_keys rows and the token usage tables. Keys enter through insert_key, which
// seals them, and leave still sealed through key_rows, own_key and active_keys. Changes that touch
// more than one row or table run in a transaction, so the primary and backup flags move together
// with the row that causes the change. Usage takes another path: token_counts reads a reply's
// numbers, usage_cost prices them, and record_usage writes one token_usage row and passes the same
// figures to sum_usage for the daily totals.
constexpr const char* kKeyColumns =
    "id, provider, api_key_sealed, status, is_primary, is_secondary, usage_count, usage_limit,"
    " fail_count, last_used_at, created_at";

// Reads columns by name, so a field added here must also be in kKeyColumns, which both callers
// select.
KeyRow key_row(sql::Row& r) {
  KeyRow row;
  row.id = r.int64("id");
  row.provider = r.text("provider");
  row.sealed = r.text("api_key_sealed");
  row.status = r.text("status");
  row.primary = r.flag("is_primary");
  row.secondary = r.flag("is_secondary");
  row.usage = r.int64("usage_count");
  row.limit = r.optional_int64("usage_limit");
  row.failures = r.int64("fail_count");
  row.last_used = r.optional_int64("last_used_at");
  row.created = r.int64("created_at");
  return row;
}

// Drops the count of changed rows: a statement that matches no row still counts as success.
Result<void> done(Result<int> changed) {
  if (!changed) return fail(changed.error());
  return {};
}

}  // namespace

// Returns keys of every status, not just active ones; the id settles the order of keys created at
// the same time.
Result<std::vector<KeyRow>> key_rows(Connection& db, std::int64_t user_id) {
  return sql::all(db,
                  std::string("SELECT ") + kKeyColumns +
                      " FROM provider_keys WHERE user_id = ? ORDER BY created_at, id",
                  key_row, user_id);
}

Result<std::optional<KeyRow>> own_key(Connection& db, std::int64_t user_id, std::int64_t id) {
  return sql::one(
      db, std::string("SELECT ") + kKeyColumns + " FROM provider_keys WHERE id = ? AND user_id = ?",
      key_row, id, user_id);
}

Result<std::optional<std::int64_t>> insert_key(Connection& db, const KeyBox& box,
                                               std::int64_t user_id, const NewKey& key,
                                               std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // Read inside the transaction, so the duplicate check, the choice of primary and the insert form
  // one unit.
  auto rows = key_rows(db, user_id);
  if (!rows) return fail(rows.error());
  bool has_primary = false;
  for (const auto& row : *rows) {
    // Only an active primary counts; one with another status does not keep the new key from
    // becoming primary.
    has_primary = has_primary || (row.primary && row.status == "active");
    // Sealed text starts with a nonce, so equal keys need not look equal and each row has to be
    // opened to compare. A row that fails to open is passed over as no match. Names are compared
    // after parsing: a key stored under "dashscope" is found again when it arrives as "aliyun".
    // The secret key plays no part in the comparison.
    auto clear = box.unseal(row.sealed);
    if (parse_provider(row.provider) == key.provider && clear && *clear == key.api_key) {
      return std::optional<std::int64_t>();
    }
  }
  // Must come before the insert: run afterwards, this update would also clear the flag of the new
  // row.
  if (key.secondary) {
    auto cleared =
        sql::exec(db, "UPDATE provider_keys SET is_secondary = 0 WHERE user_id = ?", user_id);
    if (!cleared) return fail(cleared.error());
  }
  // The first key serves as the primary until the customer picks another.
  bool primary = !has_primary && !key.secondary;
  // Stores the name the customer chose, not the provider_id, so readers have to pass it through
  // parse_provider. The status is not named here and comes from the table's default.
  auto id = sql::insert(db,
                        "INSERT INTO provider_keys (user_id, provider, api_key_sealed,"
                        " secret_key_sealed, is_primary, is_secondary, created_at, updated_at)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        user_id, key.provider_name, box.seal(key.api_key), box.seal(key.secret_key),
                        primary, key.secondary, now, now);
  if (!id) return fail(id.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return std::optional<std::int64_t>(*id);
}

Result<void> delete_key(Connection& db, std::int64_t user_id, const KeyRow& key) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto deleted =
      sql::exec(db, "DELETE FROM provider_keys WHERE id = ? AND user_id = ?", key.id, user_id);
  if (!deleted) return fail(deleted.error());
  // The row is already gone, so the flag comes from the caller's copy. When no active key remains,
  // the subquery gives NULL, the update matches nothing and the user is left without a primary.
  if (key.primary) {
    // Someone must stay primary: the backup moves up, else the oldest remaining key.
    auto promoted =
        sql::exec(db,
                  "UPDATE provider_keys SET is_primary = 1, is_secondary = 0 WHERE id ="
                  " (SELECT id FROM provider_keys WHERE user_id = ? AND status = 'active'"
                  "  ORDER BY is_secondary DESC, created_at, id LIMIT 1)",
                  user_id);
    if (!promoted) return fail(promoted.error());
  }
  return tx->commit();
}

// Clears the flag on all the user's keys, then sets it on one; in the reverse order the clearing
// would undo the mark. Making the backup primary also takes its backup flag, which leaves the user
// without a backup until another is marked. The id should already be known as the user's, for
// example from own_key.
Result<void> mark_key(Connection& db, std::int64_t user_id, std::int64_t id, bool primary,
                      std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto cleared = sql::exec(db,
                           primary ? "UPDATE provider_keys SET is_primary = 0 WHERE user_id = ?"
                                   : "UPDATE provider_keys SET is_secondary = 0 WHERE user_id = ?",
                           user_id);
  if (!cleared) return fail(cleared.error());
  auto set = sql::exec(db,
                       primary ? "UPDATE provider_keys SET is_primary = 1, is_secondary = 0,"
                                 " updated_at = ? WHERE id = ?"
                               : "UPDATE provider_keys SET is_secondary = 1, updated_at = ?"
                                 " WHERE id = ?",
                       now, id);
  if (!set) return fail(set.error());
  return tx->commit();
}

// Flags sort descending because 1 stands for set. With primary A, backup B, and C and D created at
// 200 and 300, the order is A, B, D, C.
Result<std::vector<SealedKey>> active_keys(Connection& db, std::int64_t user_id) {
  return sql::all(
      db,
      "SELECT id, provider, api_key_sealed, secret_key_sealed, is_primary, is_secondary"
      " FROM provider_keys WHERE user_id = ? AND status = 'active'"
      " ORDER BY is_primary DESC, is_secondary DESC, created_at DESC, id DESC",
      [](sql::Row& r) {
        // Filled by position: the order must follow SealedKey's fields, and swapping two of the
        // text columns would still compile.
        return SealedKey{r.int64("id"),
                         r.text("provider"),
                         r.text("api_key_sealed"),
                         r.text("secret_key_sealed"),
                         r.flag("is_primary"),
                         r.flag("is_secondary")};
      },
      user_id);
}

// A failure raises both counters, so fail_count is a part of usage_count: five calls with two
// failures leave 5 and 2. The last use moves on failures too.
Result<void> count_key_use(Connection& db, std::int64_t key_id, bool success, std::int64_t now) {
  return done(sql::exec(db,
                        success ? "UPDATE provider_keys SET usage_count = usage_count + 1,"
                                  " last_used_at = ?1 WHERE id = ?2"
                                : "UPDATE provider_keys SET usage_count = usage_count + 1,"
                                  " fail_count = fail_count + 1, last_used_at = ?1 WHERE id = ?2",
                        now, key_id));
}

Result<void> record_usage(Connection& db, const UsageRecord& usage, std::int64_t now) {
  // The registry id decides alone whether the registry's type and name replace the built-in
  // provider's, in the usage row and in the daily sums alike.
  bool registry = usage.registry_id.has_value();
  std::string code(registry ? usage.registry_type : provider_id(usage.provider));
  std::string name(registry ? usage.registry_name : provider_label(usage.provider));
  // Costs are kept as millionths of a yuan so sums stay exact.
  auto micros = static_cast<std::int64_t>(std::llround(usage.cost * 1e6));
  // Holds a transaction only if none was open. Otherwise the caller's transaction covers both
  // writes and the commit at the end is left to the caller.
  auto tx = begin_unless_open(db);
  if (!tx) return fail(tx.error());
  auto inserted = sql::exec(
      db,
      "INSERT INTO token_usage (user_id, provider, provider_name, model, feature, prompt_tokens,"
      " completion_tokens, total_tokens, success, latency_ms, cost_micros, ai_provider_id,"
      " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      usage.user_id, code, name, usage.model, usage.feature, usage.prompt_tokens,
      usage.completion_tokens, usage.total_tokens, usage.success, usage.latency_ms, micros,
      usage.registry_id, now);
  if (!inserted) return fail(inserted.error());
  // A single call as a sum: a failed one adds 0 successes but still adds its tokens, cost and
  // latency.
  UsageSum sum{now,
               name,
               std::string(usage.model),
               1,
               usage.success ? 1 : 0,
               usage.total_tokens,
               micros,
               usage.latency_ms};
  if (auto ok = sum_usage(db, sum); !ok) return ok;
  if (*tx) return (*tx)->commit();
  return {};
}

// Adds to the row of the same day, provider name and model, or creates it. A row with 4 calls and
// 3 successes becomes 5 and 3 after a failed call. Negative figures subtract the same way, but
// last_at keeps the later time and so does not move back. The conflict clause needs a unique index
// on exactly these three columns.
Result<void> sum_usage(Connection& db, const UsageSum& sum) {
  return done(sql::exec(
      db,
      "INSERT INTO usage_daily (day, provider_name, model, calls, successes, tokens, cost_micros,"
      " latency_ms, last_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
      " ON CONFLICT (day, provider_name, model) DO UPDATE SET"
      " calls = calls + excluded.calls, successes = successes + excluded.successes,"
      " tokens = tokens + excluded.tokens, cost_micros = cost_micros + excluded.cost_micros,"
      " latency_ms = latency_ms + excluded.latency_ms, last_at = MAX(last_at, excluded.last_at)",
      local_midnight(sum.at, 0), sum.provider_name, sum.model, sum.calls, sum.successes, sum.tokens,
      sum.cost_micros, sum.latency_ms, sum.at));
}

TokenCounts token_counts(const json& reply) {
  auto number = [&](std::initializer_list<const char*> names) -> std::int64_t {
    const json& usage = reply["usage"];
    // The first name that holds an integer wins; a value of another type is passed over and the
    // next name tried.
    for (const char* name : names) {
      if (usage.contains(name) && usage[name].is_number_integer()) {
        return usage[name].get<std::int64_t>();
      }
    }
    return 0;
  };
  // Has to run before the first call of number, which indexes the const reply without checking
  // that "usage" exists.
  if (!reply.is_object() || !reply.contains("usage") || !reply["usage"].is_object()) return {};
  TokenCounts counts{number({"prompt_tokens", "input_tokens"}),
                     number({"completion_tokens", "output_tokens"}), number({"total_tokens"})};
  // Covers replies without a total: 120 prompt and 30 completion tokens give 150. A total other
  // than zero is kept even if it differs from the sum.
  if (counts.total == 0) counts.total = counts.prompt + counts.completion;
  return counts;
}

// With input_per_1k 0.5, output_per_1k 2 and per_call 0.1, a call of 2000 prompt and 500
// completion tokens costs 1.0 + 1.0 + 0.1 = 2.1. The counts become doubles before the division, so
// 500 tokens count as 0.5 rather than 0.
double usage_cost(const Settings& settings, std::string_view model, std::int64_t prompt_tokens,
                  std::int64_t completion_tokens, bool success) {
  if (!success) return 0;
  auto price = settings.ai_prices.find(model);
  if (price == settings.ai_prices.end()) return 0;
  return static_cast<double>(prompt_tokens) / 1000.0 * price->second.input_per_1k +
         static_cast<double>(completion_tokens) / 1000.0 * price->second.output_per_1k +
         price->second.per_call;
}

}  // namespace lumora::platform::ai
