// The query of the stored customer-service QR code.
#include "areas/support/store.hpp"

#include <cstdlib>

#include "core/query.hpp"

namespace lumora::platform::support {

// Keeps the code in two rows of meta, support_qrcode for the name and support_qrcode_at for the
// time, and joins them into one QrCode on reading. Without the name row the result is empty;
// without the time row updated_at is 0.
Result<std::optional<QrCode>> current_code(Connection& db) {
  return sql::one(
      db,
      "SELECT value AS name, (SELECT value FROM meta WHERE key = 'support_qrcode_at') AS at"
      " FROM meta WHERE key = 'support_qrcode'",
      [](sql::Row& r) {
        auto at = r.optional_text("at");
        return QrCode{r.text("name"), at ? std::atoll(at->c_str()) : 0};
      });
}

Result<void> save_code(Connection& db, const QrCode& code) {
  // One statement writes both rows, so name and time change together.
  auto saved = sql::exec(
      db,
      "INSERT INTO meta (key, value) VALUES ('support_qrcode', ?1), ('support_qrcode_at', ?2)"
      " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      code.name, std::to_string(code.updated_at));
  if (!saved) return fail(saved.error());
  return {};
}

}  // namespace lumora::platform::support
