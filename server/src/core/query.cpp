// Rows read by column name and the paged list's count and page.
#include "core/query.hpp"

namespace lumora::platform::sql {

// Reads a statement's current row by column name, turning each name into a position through the
// list copied here. Getters do not report a missing column themselves: they return a neutral value
// and leave the message in error_, which the caller has to check after reading. The statement is
// held by reference and must outlive the row.
Row::Row(const Statement& stmt) : stmt_(stmt) {
  int count = stmt.column_count();
  names_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) names_.emplace_back(stmt.column_name(i));
}

// With duplicate column names the leftmost wins. Only the first unknown name is kept, so later
// misses cannot hide the original cause.
int Row::index(std::string_view column) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == column) return static_cast<int>(i);
  }
  if (error_.empty()) error_ = "数据库错误: 查询结果没有列 " + std::string(column);
  return -1;
}

std::int64_t Row::int64(std::string_view column) {
  int i = index(column);
  return i < 0 ? 0 : stmt_.int64(i);
}

std::string Row::text(std::string_view column) {
  int i = index(column);
  return i < 0 ? std::string() : stmt_.text(i);
}

bool Row::is_null(std::string_view column) {
  int i = index(column);
  return i < 0 || stmt_.is_null(i);
}

std::optional<std::int64_t> Row::optional_int64(std::string_view column) {
  int i = index(column);
  if (i < 0) return std::nullopt;
  return stmt_.optional_int64(i);
}

std::optional<std::string> Row::optional_text(std::string_view column) {
  int i = index(column);
  if (i < 0) return std::nullopt;
  return stmt_.optional_text(i);
}

nlohmann::json Row::int64_or_null(std::string_view column) {
  auto value = optional_int64(column);
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json Row::text_or_null(std::string_view column) {
  auto value = optional_text(column);
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace lumora::platform::sql
