// The feature catalogue with one user's switches; a feature without a row is on.
#include "areas/features/store.hpp"

#include "core/query.hpp"

namespace lumora::platform::features {

Result<json> list_features(Connection& db, std::int64_t user_id) {
  // A feature without a row of its own counts as on.
  return sql::json_rows(
      db,
      "SELECT f.code, f.name, f.description, COALESCE(uf.enabled, 1) AS enabled"
      " FROM features f LEFT JOIN user_features uf ON uf.code = f.code AND uf.user_id = ?"
      " ORDER BY f.sort_order, f.code",
      [](sql::Row& r) -> json {
        return {{"code", r.text("code")},
                {"name", r.text("name")},
                {"description", r.text("description")},
                {"enabled", r.flag("enabled")}};
      },
      user_id);
}

}  // namespace lumora::platform::features
