// Tray icons that pages make, beside the application's own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "lib/command_registry.hpp"
#include "platform/linux/page_menus_gtk.hpp"
#include "platform/linux/tray_icon.hpp"

namespace lumora::desktop {

// Tray icons that pages make, by id, beside the application's own icon, which no page
// can reach: clicks come back as "desktop:tray-event", chosen menu items through the
// page's menus. UI thread only.
class GtkPageTrays {
 public:
  using Make = std::function<Result<std::unique_ptr<TrayIcon>>(TraySettings, TrayHandlers)>;

  GtkPageTrays(GtkPageMenus& menus, MenuHooks hooks, Make make = &TrayIcon::create)
      : menus_(menus), hooks_(std::move(hooks)), make_(std::move(make)) {}

  Result<Json> handle(std::string_view op, const Json& args);
  bool close(std::int64_t rid);

 private:
  struct PageTray {
    std::string id;
    std::unique_ptr<TrayIcon> icon;
  };
  Result<PageTray*> tray_of(const Json& args);
  Result<Json> create(const Json& options);
  Result<std::vector<TrayMenuItem>> menu_of(const Json& menu);

  GtkPageMenus& menus_;
  MenuHooks hooks_;
  Make make_;
  std::map<std::int64_t, PageTray> trays_;  // by resource id
};

}  // namespace lumora::desktop
