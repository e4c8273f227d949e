#pragma once

#include <functional>
#include <string>

#include "lib/command_registry.hpp"
#include "platform/linux/desktop_window.hpp"

namespace lumora::desktop {

// The window, dialog and opener services that pages reach through the bridge; the caller
// has already checked the permission. Runs on the UI thread.
class GtkPageServices {
 public:
  using Reply = std::function<void(Result<Json>)>;

  GtkPageServices(DesktopWindow& window, std::function<void()> request_close, std::string app_name)
      : window_(window), request_close_(std::move(request_close)), app_name_(std::move(app_name)) {}

  void handle(const std::string& service, const std::string& op, const Json& args, Reply reply);

 private:
  Result<Json> window_op(const std::string& op, const Json& args);
  void dialog_op(const std::string& op, const Json& args, Reply reply);
  Result<Json> opener_op(const std::string& op, const Json& args);

  DesktopWindow& window_;
  std::function<void()> request_close_;
  std::string app_name_;
};

// Starts `xdg-open target` without a shell and without waiting for it.
Result<void> open_with_desktop(const std::string& target);

}  // namespace lumora::desktop
