// UTF-8 and UTF-16 conversion and Windows command-line quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform::windows {

// UTF-8 to UTF-16 and back; unrepresentable UTF-16 (lone surrogates) becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// A command line that the C runtime splits back into exactly `program` and `args`.
std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& args);

}  // namespace lumora::platform::windows
