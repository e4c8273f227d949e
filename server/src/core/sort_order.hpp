#pragma once
// A list's `sort` and `order` query as an ORDER BY clause taken from a fixed table of
// columns: the name in the address only selects an entry, it never becomes SQL text.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumora::platform {

struct SortColumn {
  std::string_view field;  // the name pages send (`createdAt`)
  std::string_view sql;    // the expression it sorts by (`u.created_at`)
};

// `fallback` when no field is asked for; else "ORDER BY <sql> ASC|DESC, <tie>". An unknown
// field or an order other than `ascend`/`descend` is refused with its Chinese text.
inline std::expected<std::string, std::string> order_by(const std::optional<std::string>& field,
                                                        const std::optional<std::string>& order,
                                                        std::span<const SortColumn> columns,
                                                        std::string_view fallback,
                                                        std::string_view tie) {
  if (!field || field->empty()) return std::string(fallback);
  const SortColumn* found = nullptr;
  for (const auto& c : columns) {
    if (c.field == *field) found = &c;
  }
  if (!found) return std::unexpected("排序字段无效");
  std::string_view direction = "DESC";
  if (order && *order == "ascend") {
    direction = "ASC";
  } else if (order && !order->empty() && *order != "descend") {
    return std::unexpected("排序方向无效");
  }
  return "ORDER BY " + std::string(found->sql) + " " + std::string(direction) + ", " +
         std::string(tie);
}

}  // namespace lumora::platform
