// The name of the single-instance key on Windows, which the guard and its tests share.
#pragma once

#include <string>

#include "lib/result.hpp"

namespace lumora::desktop {

// "com.lumora.desktop-<SID>": the mutex is this under Local\, the pipe under \\.\pipe\. The
// user's SID keeps another user's instance apart.
Result<std::wstring> single_instance_key(const std::string& identifier);

}  // namespace lumora::desktop
