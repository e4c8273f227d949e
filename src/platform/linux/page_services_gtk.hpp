#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "lib/command_registry.hpp"
#include "lib/path_service.hpp"
#include "platform/linux/desktop_window.hpp"
#include "platform/linux/glib_ptr.hpp"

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
  Result<Json> image_op(const std::string& op, const Json& args);
  Result<Json> resources_op(const std::string& op, const Json& args);
  Result<GdkPixbuf*> image_of(const Json& args);

  DesktopWindow& window_;
  std::function<void()> request_close_;
  AppInfo app_;
  PathDirs dirs_;
  // Images a page made, by resource id, until it closes them.
  std::map<std::int64_t, gtk::ObjectPtr<GdkPixbuf>> images_;
  std::int64_t next_resource_ = 1;
};

// Starts `xdg-open target` without a shell and without waiting for it.
Result<void> open_with_desktop(const std::string& target);

}  // namespace lumora::desktop
