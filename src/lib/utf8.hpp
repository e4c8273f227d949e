// UTF-8 validation and lossy conversion for text from outside.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

bool is_valid_utf8(std::string_view bytes);

// Invalid sequences become U+FFFD, one per maximal ill-formed subpart.
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace lumora
