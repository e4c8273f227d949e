// The stored name of the customer-service QR code and when it was uploaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/http_api.hpp"

namespace lumora::platform::support {

struct QrCode {
  std::string name;  // file name under uploads/support/
  std::int64_t updated_at = 0;
};

Result<std::optional<QrCode>> current_code(Connection& db);
Result<void> save_code(Connection& db, const QrCode& code);

}  // namespace lumora::platform::support
