// The data helper every store uses: statements run with their values bound in order, rows read
// by column name, and paged lists whose count and page share one filter and one set of values.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/database.hpp"

namespace lumora::platform::sql {

// The current row of a statement, read by the names the SELECT gave its columns. A name the
// SELECT does not have is remembered and turns the whole query into a failure, so a column list
// and its reader cannot drift apart unnoticed.
class Row {
 public:
  explicit Row(const Statement& stmt);

  std::int64_t int64(std::string_view column);
  std::string text(std::string_view column);
  bool flag(std::string_view column) { return int64(column) != 0; }
  std::optional<std::int64_t> optional_int64(std::string_view column);
  std::optional<std::string> optional_text(std::string_view column);
  bool is_null(std::string_view column);
  // JSON null for SQL NULL, else the integer or the text.
  nlohmann::json int64_or_null(std::string_view column);
  nlohmann::json text_or_null(std::string_view column);

  // The first unknown column name, empty while every name was found.
  const std::string& error() const { return error_; }

 private:
  int index(std::string_view column);
  const Statement& stmt_;
  // Copies: SQLite may prepare a statement again at its first step (a LIKE with a bound
  // pattern), which frees the names it handed out before.
  std::vector<std::string> names_;
  std::string error_;
};

inline void bind_value(Statement& stmt, int index, std::nullptr_t) { stmt.bind_null(index); }
template <class T>
void bind_value(Statement& stmt, int index, const T& value) {
  stmt.bind(index, value);
}

template <class... Args>
Result<Statement> prepare(Connection& db, std::string_view text, const Args&... args) {
  auto stmt = db.prepare(text);
  if (!stmt) return fail(stmt.error());
  int index = 0;
  (bind_value(*stmt, ++index, args), ...);
  return stmt;
}

// Runs a statement that returns no rows; answers the number of rows it changed.
template <class... Args>
Result<int> exec(Connection& db, std::string_view text, const Args&... args) {
  auto stmt = prepare(db, text, args...);
  if (!stmt) return fail(stmt.error());
  if (auto ok = stmt->run(); !ok) return fail(ok.error());
  return db.changes();
}

// Runs an UPDATE or DELETE; answers whether it changed any row (false: no such record).
template <class... Args>
Result<bool> changed(Connection& db, std::string_view text, const Args&... args) {
  auto rows = exec(db, text, args...);
  if (!rows) return fail(rows.error());
  return *rows > 0;
}

// Runs an INSERT and answers the new row's id.
template <class... Args>
Result<std::int64_t> insert(Connection& db, std::string_view text, const Args&... args) {
  auto changed = exec(db, text, args...);
  if (!changed) return fail(changed.error());
  return db.last_insert_id();
}

// Calls `each(row)` for every row; stops at the first failure or unknown column.
template <class Each>
Result<void> walk(Statement& stmt, Each&& each) {
  // The names are read after the first step: SQLite may prepare the statement again then (a
  // bound LIKE pattern), which ends the life of names read before.
  std::optional<Row> row;
  for (;;) {
    auto more = stmt.step();
    if (!more) return fail(more.error());
    if (!*more) return {};
    if (!row) row.emplace(stmt);
    each(*row);
    if (!row->error().empty()) return fail(row->error());
  }
}

// Every row, each made into a record by `map(row)`.
template <class Map, class... Args>
auto all(Connection& db, std::string_view text, Map&& map, const Args&... args)
    -> Result<std::vector<std::invoke_result_t<Map&, Row&>>> {
  std::vector<std::invoke_result_t<Map&, Row&>> out;
  auto stmt = prepare(db, text, args...);
  if (!stmt) return fail(stmt.error());
  auto walked = walk(*stmt, [&](Row& row) { out.push_back(map(row)); });
  if (!walked) return fail(walked.error());
  return out;
}

// Every row as one JSON array, for answers that hand the list on as it is.
template <class Map, class... Args>
Result<nlohmann::json> json_rows(Connection& db, std::string_view text, Map&& map,
                                 const Args&... args) {
  auto rows = all(db, text, std::forward<Map>(map), args...);
  if (!rows) return fail(rows.error());
  nlohmann::json out = nlohmann::json::array();
  for (auto& row : *rows) out.push_back(std::move(row));
  return out;
}

// The first row, or nothing when there is none.
template <class Map, class... Args>
auto one(Connection& db, std::string_view text, Map&& map, const Args&... args)
    -> Result<std::optional<std::invoke_result_t<Map&, Row&>>> {
  using T = std::invoke_result_t<Map&, Row&>;
  auto stmt = prepare(db, text, args...);
  if (!stmt) return fail(stmt.error());
  auto found = stmt->step();
  if (!found) return fail(found.error());
  if (!*found) return std::optional<T>();
  Row row(*stmt);
  std::optional<T> out(map(row));
  if (!row.error().empty()) return fail(row.error());
  return out;
}

template <class T>
T column_value(const Statement& stmt);
template <>
inline std::int64_t column_value<std::int64_t>(const Statement& stmt) {
  return stmt.int64(0);
}
template <>
inline std::string column_value<std::string>(const Statement& stmt) {
  return stmt.text(0);
}

// The first column of the first row (a count, an id), or nothing when there is no row.
template <class T, class... Args>
Result<std::optional<T>> value(Connection& db, std::string_view text, const Args&... args) {
  auto stmt = prepare(db, text, args...);
  if (!stmt) return fail(stmt.error());
  auto found = stmt->step();
  if (!found) return fail(found.error());
  if (!*found || stmt->is_null(0)) return std::optional<T>();
  return std::optional<T>(column_value<T>(*stmt));
}

// A LIKE pattern matching `text` anywhere, its wildcards escaped (use with ESCAPE '\\').
inline std::string like_contains(const std::string& text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

// A FROM … WHERE … text grown from the store's own fixed clauses, each added only when its
// filter is given and each with its typed values. Every statement then holds plain equalities
// the planner can match to an index, and no outside text ever becomes SQL. Clauses use plain
// `?` parameters; the values are bound in the order the clauses were added.
class Where {
 public:
  using Value = std::variant<std::int64_t, std::string>;

  // `from` is the FROM … WHERE … part every query of the list shares, with its values.
  template <class... Values>
  explicit Where(std::string_view from, const Values&... values) : text_(from) {
    (values_.emplace_back(values), ...);
  }

  // Appends " AND <clause>" with one value for each of its parameters.
  template <class... Values>
  Where& and_(std::string_view clause, const Values&... values) {
    text_ += " AND ";
    text_ += clause;
    (values_.emplace_back(values), ...);
    return *this;
  }
  // The clause with the value, only when the value is given.
  template <class T>
  Where& and_if(const std::optional<T>& value, std::string_view clause) {
    if (value) and_(clause, *value);
    return *this;
  }
  // As and_if, the one value standing for each of the clause's `count` parameters.
  template <class T>
  Where& and_if_each(const std::optional<T>& value, std::string_view clause, int count) {
    if (!value) return *this;
    text_ += " AND ";
    text_ += clause;
    for (int i = 0; i < count; ++i) values_.emplace_back(*value);
    return *this;
  }

  const std::string& text() const { return text_; }
  // Binds the values from parameter 1 on; answers the next free parameter index.
  int bind(Statement& stmt) const {
    int index = 0;
    for (const auto& value : values_) {
      ++index;
      if (const auto* n = std::get_if<std::int64_t>(&value)) {
        stmt.bind(index, *n);
      } else {
        stmt.bind(index, std::get<std::string>(value));
      }
    }
    return index + 1;
  }

 private:
  std::string text_;
  std::vector<Value> values_;
};

// "SELECT <columns> <where> <rest>" with the filter's values bound, then `extra` after them.
template <class... Args>
Result<Statement> prepare_select(Connection& db, std::string_view columns, const Where& where,
                                 std::string_view rest, const Args&... extra) {
  std::string text = "SELECT " + std::string(columns) + " " + where.text();
  if (!rest.empty()) text += " " + std::string(rest);
  auto stmt = db.prepare(text);
  if (!stmt) return fail(stmt.error());
  int index = where.bind(*stmt) - 1;
  (bind_value(*stmt, ++index, extra), ...);
  return stmt;
}

// "SELECT <expression> <where>" read as one whole number, 0 when there is no row: the count or
// sum of what `where` matches.
inline Result<std::int64_t> select_number(Connection& db, std::string_view expression,
                                          const Where& where) {
  auto stmt = prepare_select(db, expression, where, "");
  if (!stmt) return fail(stmt.error());
  auto found = stmt->step();
  if (!found) return fail(found.error());
  return *found ? stmt->int64(0) : 0;
}

// Every row of "SELECT <columns> <where> <rest>", each made into a record by `map(row)`.
template <class Map, class... Args>
auto select_rows(Connection& db, std::string_view columns, const Where& where,
                 std::string_view rest, Map&& map, const Args&... extra)
    -> Result<std::vector<std::invoke_result_t<Map&, Row&>>> {
  std::vector<std::invoke_result_t<Map&, Row&>> out;
  auto stmt = prepare_select(db, columns, where, rest, extra...);
  if (!stmt) return fail(stmt.error());
  auto walked = walk(*stmt, [&](Row& row) { out.push_back(map(row)); });
  if (!walked) return fail(walked.error());
  return out;
}

// As `select_rows`, the records as one JSON array.
template <class Map, class... Args>
Result<nlohmann::json> select_json(Connection& db, std::string_view columns, const Where& where,
                                   std::string_view rest, Map&& map, const Args&... extra) {
  auto rows = select_rows(db, columns, where, rest, std::forward<Map>(map), extra...);
  if (!rows) return fail(rows.error());
  nlohmann::json out = nlohmann::json::array();
  for (auto& row : *rows) out.push_back(std::move(row));
  return out;
}

// One page of a list and the number of rows the whole filter matches.
template <class T>
struct PageOf {
  std::vector<T> rows;
  std::int64_t total = 0;
};

// `from` is the FROM … WHERE … part both statements share; the count runs
// "SELECT COUNT(*) <from>", the page "SELECT <columns> <from> <order> LIMIT … OFFSET …",
// both with the same values.
struct PagedQuery {
  std::string_view columns;
  std::string_view from;
  std::string_view order;
};

template <class Map, class... Args>
auto page(Connection& db, const PagedQuery& query, std::int64_t limit, std::int64_t offset,
          Map&& map, const Args&... args) -> Result<PageOf<std::invoke_result_t<Map&, Row&>>> {
  PageOf<std::invoke_result_t<Map&, Row&>> out;
  auto count = value<std::int64_t>(db, "SELECT COUNT(*) " + std::string(query.from), args...);
  if (!count) return fail(count.error());
  out.total = count->value_or(0);
  std::string text = "SELECT " + std::string(query.columns) + " " + std::string(query.from) + " " +
                     std::string(query.order) + " LIMIT ? OFFSET ?";
  auto stmt = prepare(db, text, args...);
  if (!stmt) return fail(stmt.error());
  // The two trailing parameters come after any numbered ones the filter uses.
  int last = stmt->parameter_count();
  stmt->bind(last - 1, limit).bind(last, offset);
  auto walked = walk(*stmt, [&](Row& row) { out.rows.push_back(map(row)); });
  if (!walked) return fail(walked.error());
  return out;
}

// One page of "SELECT <columns> <where> <order>" and the count of everything `where` matches.
template <class Map>
auto select_page(Connection& db, std::string_view columns, const Where& where,
                 std::string_view order, std::int64_t limit, std::int64_t offset, Map&& map)
    -> Result<PageOf<std::invoke_result_t<Map&, Row&>>> {
  PageOf<std::invoke_result_t<Map&, Row&>> out;
  auto count = select_number(db, "COUNT(*)", where);
  if (!count) return fail(count.error());
  out.total = *count;
  auto stmt =
      prepare_select(db, columns, where, std::string(order) + " LIMIT ? OFFSET ?", limit, offset);
  if (!stmt) return fail(stmt.error());
  auto walked = walk(*stmt, [&](Row& row) { out.rows.push_back(map(row)); });
  if (!walked) return fail(walked.error());
  return out;
}

// One page in two steps: the page's ids and the count from `filter` (the list's own table, no
// joins), walking index entries in `order`; then the page's records by `rows` (a SELECT whose
// one parameter is the ids as a JSON array), put back in the page's order by their "id". A deep
// page then skips index entries, never joined rows.
template <class Map>
Result<PageOf<nlohmann::json>> select_page_by_ids(Connection& db, std::string_view id_column,
                                                  const Where& filter, std::string_view order,
                                                  std::string_view rows, std::int64_t limit,
                                                  std::int64_t offset, Map&& map) {
  PageOf<nlohmann::json> out;
  auto count = select_number(db, "COUNT(*)", filter);
  if (!count) return fail(count.error());
  out.total = *count;
  auto ids = select_rows(
      db, std::string(id_column) + " AS id", filter, std::string(order) + " LIMIT ? OFFSET ?",
      [](Row& r) { return r.int64("id"); }, limit, offset);
  if (!ids) return fail(ids.error());
  if (ids->empty()) return out;
  nlohmann::json list = nlohmann::json::array();
  for (auto id : *ids) list.push_back(id);
  auto found = all(db, rows, std::forward<Map>(map), list.dump());
  if (!found) return fail(found.error());
  std::map<std::int64_t, nlohmann::json> by_id;
  for (auto& row : *found) {
    std::int64_t id = row["id"].template get<std::int64_t>();
    by_id.emplace(id, std::move(row));
  }
  for (auto id : *ids) {
    if (auto f = by_id.find(id); f != by_id.end()) out.rows.push_back(std::move(f->second));
  }
  return out;
}

}  // namespace lumora::platform::sql
