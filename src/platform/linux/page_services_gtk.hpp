#pragma once

#include <functional>
#include <string>

#include "lib/command_registry.hpp"
#include "lib/path_service.hpp"
#include "platform/linux/desktop_window.hpp"

namespace lumora::desktop {

// The window, dialog and opener services that pages reach through the bridge; the caller
// has already checked the permission. Runs on the UI thread.
class GtkPageServices {
 public:
  using Reply = std::function<void(Result<Json>)>;

  struct AppInfo {
    std::string name;
    std::string version;
    std::string identifier;
  };

  GtkPageServices(DesktopWindow& window, std::function<void()> request_close, AppInfo app);

  void handle(const std::string& service, const std::string& op, const Json& args, Reply reply);

 private:
  Result<Json> window_op(const std::string& op, const Json& args);
  void dialog_op(const std::string& op, const Json& args, Reply reply);
  Result<Json> opener_op(const std::string& op, const Json& args);
  Result<Json> app_op(const std::string& op);
  Result<Json> webview_op(const std::string& op);

  DesktopWindow& window_;
  std::function<void()> request_close_;
  AppInfo app_;
  PathDirs dirs_;
};

// Starts `xdg-open target` without a shell and without waiting for it.
Result<void> open_with_desktop(const std::string& target);

}  // namespace lumora::desktop
