// The tray's menu exported over D-Bus for a StatusNotifier host.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"
#include "platform/linux/tray_icon.hpp"

namespace lumora::desktop {

// A flat menu exported as com.canonical.dbusmenu, the menu a StatusNotifier host reads and
// shows itself. Items get the numbers 1, 2, … in order (0 is the root); "clicked" on an item
// calls `activated` with its id. A new list of items is a new layout revision.
class DbusMenu {
 public:
  static constexpr std::string_view kObjectPath = "/MenuBar";

  struct Key {};
  static Result<std::unique_ptr<DbusMenu>> export_on(
      GDBusConnection* bus, const std::string& path, std::vector<TrayMenuItem> items,
      std::function<void(std::string_view item_id)> activated);
  DbusMenu(Key, GDBusConnection* bus, std::string path, std::vector<TrayMenuItem> items,
           std::function<void(std::string_view item_id)> activated);
  ~DbusMenu();

  void set_items(std::vector<TrayMenuItem> items);
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

 private:
  static void on_method(GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* method, GVariant* params,
                        GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const char* sender, const char* path,
                               const char* interface, const char* name, GError** error,
                               gpointer self);

  bool known(int id) const { return id >= 0 && id <= static_cast<int>(items_.size()); }
  GVariant* properties(int id, GVariant* names) const;
  GVariant* layout(int id, int depth, GVariant* names) const;
  bool event(int id, std::string_view event_id);

  GDBusConnection* bus_;
  std::string path_;
  std::vector<TrayMenuItem> items_;
  unsigned revision_ = 1;
  std::function<void(std::string_view)> activated_;
  unsigned registration_ = 0;
};

}  // namespace lumora::desktop
