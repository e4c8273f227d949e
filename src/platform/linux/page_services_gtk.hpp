// The page services on Linux: window, dialogs and opener through GTK.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "lib/command_registry.hpp"
#include "lib/path_service.hpp"
#include "platform/linux/desktop_window.hpp"
#include "platform/linux/glib_ptr.hpp"
#include "platform/linux/page_menus_gtk.hpp"
#include "platform/linux/page_trays_gtk.hpp"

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

  struct Hooks {
    std::function<void()> request_close;  // the close button's way
    std::function<void()> request_quit;   // the tray's "退出"
    std::function<void(const std::string& name, const Json& payload)> emit;
  };

  GtkPageServices(DesktopWindow& window, Hooks hooks, AppInfo app);

  void handle(const std::string& service, const std::string& op, const Json& args, Reply reply);

 private:
  Result<Json> window_op(const std::string& op, const Json& args);
  void dialog_op(const std::string& op, const Json& args, Reply reply);
  Result<Json> opener_op(const std::string& op, const Json& args);
  Result<Json> app_op(const std::string& op);
  Result<Json> webview_op(const std::string& op);
  Result<Json> monitor_op(const std::string& op, const Json& args);
  Result<Json> image_op(const std::string& op, const Json& args);
  Result<Json> resources_op(const std::string& op, const Json& args);
  Result<GdkPixbuf*> image_of(const Json& args);
  Result<std::vector<unsigned char>> icon_png(const Json& icon);
  MenuHooks menu_hooks();

  DesktopWindow& window_;
  Hooks hooks_;
  AppInfo app_;
  PathDirs dirs_;
  // Images a page made, by resource id, until it closes them.
  std::map<std::int64_t, gtk::ObjectPtr<GdkPixbuf>> images_;
  std::int64_t next_resource_ = 1;
  // Menus before trays: a tray's menu items are the menus' to act on.
  GtkPageMenus menus_;
  GtkPageTrays trays_;
};

// Starts `xdg-open target` without a shell and without waiting for it.
Result<void> open_with_desktop(const std::string& target);

}  // namespace lumora::desktop
