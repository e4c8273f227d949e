// The page's menus shown with GTK.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/command_registry.hpp"
#include "lib/menu_model.hpp"
#include "platform/linux/desktop_window.hpp"
#include "platform/linux/tray_icon.hpp"

namespace lumora::desktop {

// What the predefined items and the chosen items reach outside the menus.
struct MenuHooks {
  std::function<void()> close_window;  // the close button's way: hides the window
  std::function<void()> quit;          // the tray's "退出"
  std::function<void(const std::string& name, const Json& payload)> emit;
  std::function<std::int64_t()> next_rid;
  // An icon argument (image resource or image bytes) as PNG bytes; empty for none.
  std::function<Result<std::vector<unsigned char>>(const Json& icon)> icon_png;
};

// The page's menus: the model, drawn as GTK menus where they show (a context menu at the
// pointer, the window's menu bar, a tray icon's menu). UI thread only.
class GtkPageMenus {
 public:
  GtkPageMenus(DesktopWindow& window, MenuHooks hooks);
  ~GtkPageMenus();
  GtkPageMenus(const GtkPageMenus&) = delete;
  GtkPageMenus& operator=(const GtkPageMenus&) = delete;

  Result<Json> handle(std::string_view op, const Json& args);

  // An item was chosen: a predefined item does its work, any other is reported to the page
  // as "desktop:menu-event" with its id.
  void activate(std::int64_t rid);
  void activate(std::string_view item_id);

  // A menu's items as a tray menu shows them: one level, submenus opened out.
  Result<std::vector<TrayMenuItem>> tray_items(std::int64_t rid) const;
  bool close(std::int64_t rid);
  bool holds(std::int64_t rid) const { return store_.find(rid) != nullptr; }

 private:
  GtkWidget* build(std::int64_t rid, bool bar);
  Result<Json> popup(const Json& args);
  void show_menu_bar(std::int64_t rid);

  DesktopWindow& window_;
  MenuHooks hooks_;
  MenuStore store_;
  GtkWidget* popup_ = nullptr;  // the context menu on screen, owned
  std::int64_t window_menu_ = 0;
  // The window menu's keyboard shortcuts; the window holds it while a menu bar shows.
  GtkAccelGroup* shortcuts_ = nullptr;
  bool bar_shortcuts_on_ = false;  // while the menu bar is built
};

}  // namespace lumora::desktop
