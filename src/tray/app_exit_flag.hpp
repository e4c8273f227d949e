// The flag that lets the one close request after "退出" quit instead of hiding.
#pragma once

#include <atomic>

namespace lumora {

// True once "退出" was chosen; lets that one close request past the close-to-tray rule.
struct AppExitFlag {
  std::atomic<bool> quitting{false};
};

}  // namespace lumora
