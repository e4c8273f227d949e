// QR pictures made on the server: authorisation sessions and forwarding codes hand them to pages.
#pragma once

#include <string>
#include <string_view>

#include "core/database.hpp"

namespace lumora::platform::qr {

// A PNG of `text` as a QR code (error correction M, 8 pixels a module, 4-module quiet zone).
Result<std::string> png(std::string_view text);

// The same picture as a `data:image/png;base64,…` address for an <img>.
Result<std::string> png_data_url(std::string_view text);

}  // namespace lumora::platform::qr
