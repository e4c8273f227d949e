// The provider registry's queries and the usage statistics.
#include "areas/providers/store.hpp"

#include <cmath>
#include <map>

#include "areas/providers/catalog.hpp"
#include "core/dates.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::providers {
namespace {

// The key is reduced to has_key inside the query, so its sealed text is not even read for page
// records. provider_record looks columns up by these names, so the two must change together.
constexpr const char* kColumns =
    "id, name, type, category, base_url, model, api_key_sealed <> '' AS has_key, enabled,"
    " client_visible, is_default, priority, remark, created_at, updated_at";

// A type or category the catalog does not know still yields a record: the label falls back to the
// type code and the category name to "其他". The has_key flag goes out under two member names with
// the same value.
json provider_record(sql::Row& r) {
  std::string type = r.text("type");
  std::string category = r.text("category");
  const ProviderType* known = find_type(type);
  const Category* group = find_category(category);
  bool has_key = r.flag("has_key");
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"type", type},
          {"typeLabel", known ? json(known->label) : json(type)},
          {"category", category},
          {"categoryName", group ? group->name : std::string_view("其他")},
          {"baseUrl", r.text("base_url")},
          {"model", r.text("model")},
          {"hasApiKey", has_key},
          {"apiKeySet", has_key},
          {"enabled", r.flag("enabled")},
          {"clientVisible", r.flag("client_visible")},
          {"isDefault", r.flag("is_default")},
          {"priority", r.int64("priority")},
          {"remark", r.text("remark")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

// One default per category: the new one replaces the others.
Result<void> clear_other_defaults(Connection& db, std::int64_t id) {
  auto cleared = sql::exec(db,
                           "UPDATE ai_providers SET is_default = 0 WHERE id <> ?1 AND category ="
                           " (SELECT category FROM ai_providers WHERE id = ?1)",
                           id);
  if (!cleared) return fail(cleared.error());
  return {};
}

// Turns millionths into yuan rounded to four decimals: 1234567 gives 12345.67, rounded to 12346,
// hence 1.2346.
double yuan(std::int64_t micros) {
  return std::round(static_cast<double>(micros) / 100.0) / 10000.0;
}

}  // namespace

Result<json> list_providers(Connection& db) {
  return sql::json_rows(db,
                        std::string("SELECT ") + kColumns +
                            " FROM ai_providers ORDER BY priority, is_default DESC, id",
                        provider_record);
}

Result<std::optional<json>> load_provider(Connection& db, std::int64_t id) {
  return sql::one(db, std::string("SELECT ") + kColumns + " FROM ai_providers WHERE id = ?",
                  provider_record, id);
}

Result<std::int64_t> insert_provider_row(Connection& db, const ai::KeyBox& box,
                                         const ProviderInput& in, std::int64_t now) {
  std::string sealed = in.api_key && !in.api_key->empty() ? box.seal(*in.api_key) : std::string();
  auto id = sql::insert(
      db,
      "INSERT INTO ai_providers (name, type, category, base_url, model, api_key_sealed,"
      " enabled, client_visible, is_default, priority, remark, created_at, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      in.name.value_or(""), in.type.value_or(""), in.category.value_or("other"),
      in.base_url.value_or(""), in.model.value_or(""), sealed, in.enabled.value_or(true),
      in.client_visible.value_or(true), in.is_default.value_or(false), in.priority.value_or(100),
      in.remark.value_or(""), now, now);
  if (!id) return fail(id.error());
  if (in.is_default.value_or(false)) {
    if (auto ok = clear_other_defaults(db, *id); !ok) return fail(ok.error());
  }
  return *id;
}

Result<std::int64_t> insert_provider(Connection& db, const ai::KeyBox& box, const ProviderInput& in,
                                     std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto id = insert_provider_row(db, box, in, now);
  if (!id) return fail(id.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return *id;
}

Result<bool> update_provider(Connection& db, const ai::KeyBox& box, std::int64_t id,
                             const ProviderInput& in, std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  std::optional<std::string> sealed;
  if (in.api_key && !in.api_key->empty()) sealed = box.seal(*in.api_key);
  // ?N stays NULL for members the update leaves alone.
  auto changed = sql::changed(
      db,
      "UPDATE ai_providers SET name = COALESCE(?1, name), type = COALESCE(?2, type),"
      " category = COALESCE(?3, category), base_url = COALESCE(?4, base_url),"
      " model = COALESCE(?5, model), api_key_sealed = COALESCE(?6, api_key_sealed),"
      " enabled = COALESCE(?7, enabled), client_visible = COALESCE(?8, client_visible),"
      " is_default = COALESCE(?9, is_default), priority = COALESCE(?10, priority),"
      " remark = COALESCE(?11, remark), updated_at = ?12 WHERE id = ?13",
      in.name, in.type, in.category, in.base_url, in.model, sealed,
      in.enabled ? std::optional<std::int64_t>(*in.enabled) : std::nullopt,
      in.client_visible ? std::optional<std::int64_t>(*in.client_visible) : std::nullopt,
      in.is_default ? std::optional<std::int64_t>(*in.is_default) : std::nullopt, in.priority,
      in.remark, now, id);
  if (!changed) return fail(changed.error());
  if (!*changed) return false;
  if (in.is_default.value_or(false)) {
    if (auto ok = clear_other_defaults(db, id); !ok) return fail(ok.error());
  }
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return true;
}

Result<std::optional<bool>> toggle_provider(Connection& db, std::int64_t id, std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto changed = sql::changed(
      db, "UPDATE ai_providers SET enabled = 1 - enabled, updated_at = ? WHERE id = ?", now, id);
  if (!changed) return fail(changed.error());
  if (!*changed) return std::optional<bool>();
  auto state = sql::value<std::int64_t>(db, "SELECT enabled FROM ai_providers WHERE id = ?", id);
  if (!state) return fail(state.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return std::optional<bool>(state->value_or(0) != 0);
}

Result<bool> delete_provider(Connection& db, std::int64_t id) {
  return sql::changed(db, "DELETE FROM ai_providers WHERE id = ?", id);
}

Result<ProviderCounts> provider_counts(Connection& db) {
  auto counts = sql::one(db,
                         "SELECT COUNT(*) AS total, COALESCE(SUM(enabled), 0) AS enabled"
                         " FROM ai_providers",
                         [](sql::Row& r) {
                           return ProviderCounts{r.int64("total"), r.int64("enabled")};
                         });
  if (!counts) return fail(counts.error());
  return counts->value_or(ProviderCounts{});
}

Result<std::vector<Candidate>> enabled_candidates(Connection& db,
                                                  const std::vector<std::string>& categories) {
  if (categories.empty()) return std::vector<Candidate>{};
  return sql::all(
      db,
      "SELECT id, name, type, base_url, model, api_key_sealed FROM ai_providers"
      " WHERE enabled = 1 AND api_key_sealed <> '' AND (category = ?1 OR category = ?2)"
      " ORDER BY priority, is_default DESC, id",
      [](sql::Row& r) {
        return Candidate{r.int64("id"),      r.text("name"),  r.text("type"),
                         r.text("base_url"), r.text("model"), r.text("api_key_sealed")};
      },
      categories.front(), categories.back());
}

Result<json> usage_statistics(Connection& db, std::int64_t now) {
  auto usage = sql::json_rows(
      db,
      "SELECT model, provider_name, SUM(calls) AS calls, SUM(successes) AS ok,"
      " SUM(cost_micros) AS cost,"
      " CAST(CAST(SUM(latency_ms) AS REAL) / SUM(calls) AS INTEGER) AS latency,"
      " SUM(tokens) AS tokens, MAX(last_at) AS last"
      " FROM usage_daily GROUP BY model, provider_name"
      " ORDER BY calls DESC, model, provider_name",
      [](sql::Row& r) {
        std::int64_t calls = r.int64("calls");
        std::int64_t ok = r.int64("ok");
        return json{{"modelName", r.text("model")},
                    {"provider", r.text("provider_name")},
                    {"totalCalls", calls},
                    {"successCalls", ok},
                    {"failedCalls", calls - ok},
                    {"successRate", calls ? std::round(1000.0 * ok / calls) / 10.0 : 0.0},
                    {"totalTokens", r.int64("tokens")},
                    {"totalCost", yuan(r.int64("cost"))},
                    {"avgLatency", r.int64("latency")},
                    {"lastCall", iso_time(r.int64("last"))}};
      });
  if (!usage) return fail(usage.error());

  // Seven local days, oldest first, each present even without calls. Every figure reads the daily
  // sums, never the calls themselves.
  std::int64_t since = local_midnight(now, 6);
  json trend = json::array();
  std::map<std::string, std::size_t> day_index;
  for (int back = 6; back >= 0; --back) {
    std::string date = local_date(now, back);
    day_index[date] = trend.size();
    trend.push_back({{"date", date}, {"calls", 0}, {"cost", 0.0}, {"tokens", 0}});
  }
  struct DayRow {
    std::int64_t day, calls, tokens, cost;
  };
  auto rows = sql::all(
      db,
      "SELECT day, SUM(calls) AS calls, SUM(tokens) AS tokens, SUM(cost_micros) AS cost"
      " FROM usage_daily WHERE day >= ? GROUP BY day",
      [](sql::Row& r) {
        return DayRow{r.int64("day"), r.int64("calls"), r.int64("tokens"), r.int64("cost")};
      },
      since);
  if (!rows) return fail(rows.error());
  std::map<std::string, std::int64_t> day_cost;
  for (const auto& row : *rows) {
    std::string date = local_time(row.day, "%Y-%m-%d");
    auto at = day_index.find(date);
    if (at == day_index.end()) continue;
    json& day = trend[at->second];
    day["calls"] = day["calls"].get<std::int64_t>() + row.calls;
    day["tokens"] = day["tokens"].get<std::int64_t>() + row.tokens;
    day_cost[date] += row.cost;
  }
  for (auto& day : trend) day["cost"] = yuan(day_cost[day["date"].get<std::string>()]);

  auto per_provider =
      sql::json_rows(db,
                     "SELECT provider_name, SUM(calls) AS calls, SUM(cost_micros) AS cost"
                     " FROM usage_daily GROUP BY provider_name ORDER BY cost DESC, provider_name",
                     [](sql::Row& r) {
                       double cost = yuan(r.int64("cost"));
                       return json{{"name", r.text("provider_name")},
                                   {"provider", r.text("provider_name")},
                                   {"value", cost},
                                   {"cost", cost},
                                   {"calls", r.int64("calls")}};
                     });
  if (!per_provider) return fail(per_provider.error());

  auto totals = sql::one(
      db,
      "SELECT COALESCE(SUM(calls), 0) AS calls, COALESCE(SUM(successes), 0) AS ok,"
      " COALESCE(SUM(tokens), 0) AS tokens,"
      " COALESCE(SUM(cost_micros), 0) AS cost FROM usage_daily",
      [](sql::Row& r) {
        std::int64_t calls = r.int64("calls");
        std::int64_t ok = r.int64("ok");
        return json{{"totalCalls", calls},
                    {"successCalls", ok},
                    {"failedCalls", calls - ok},
                    {"totalTokens", r.int64("tokens")},
                    {"totalCost", yuan(r.int64("cost"))},
                    {"avgSuccessRate", calls ? std::round(1000.0 * ok / calls) / 10.0 : 0.0}};
      });
  if (!totals) return fail(totals.error());
  return json{{"usage", std::move(*usage)},
              {"trendData", std::move(trend)},
              {"providerData", std::move(*per_provider)},
              {"stats", totals->value_or(json::object())}};
}

}  // namespace lumora::platform::providers
