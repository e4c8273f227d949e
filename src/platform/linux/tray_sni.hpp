// The tray icon as a StatusNotifier item on the session bus.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/glib_ptr.hpp"
#include "platform/linux/tray_dbusmenu.hpp"
#include "platform/linux/tray_icon.hpp"

namespace lumora::desktop {

// The icon as an org.kde.StatusNotifierItem on the session bus, with its menu as dbusmenu.
// The host draws it: Activate (the primary click) is the left click, the menu is the host's
// to open from dbusmenu. Should the watcher leave, the icon moves to the XEmbed tray until a
// watcher comes back.
class SniTrayIcon final : public TrayIcon {
 public:
  // The session bus when a watcher there reports a StatusNotifier host; null otherwise.
  static gtk::ObjectPtr<GDBusConnection> host_bus();

  struct Key {};
  static Result<std::unique_ptr<SniTrayIcon>> create(gtk::ObjectPtr<GDBusConnection> bus,
                                                     TraySettings settings, TrayHandlers handlers);
  SniTrayIcon(Key, gtk::ObjectPtr<GDBusConnection> bus, TraySettings settings,
              TrayHandlers handlers);
  ~SniTrayIcon() override;

  Result<void> set_icon(std::vector<unsigned char> png) override;
  void set_menu(std::vector<TrayMenuItem> menu) override;
  void set_tooltip(std::string text) override;
  void set_title(std::string text) override;
  void set_visible(bool visible) override;
  void set_menu_on_left_click(bool on) override;
  bool is_shown() const override;

 private:
  Result<void> build();
  Result<void> take_icon();
  Result<void> register_and_watch();
  void signal(const char* name, GVariant* params = nullptr);
  void register_with_watcher();
  void ask_for_host();
  GVariant* icon_pixmaps() const;

  static void on_method(GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* method, GVariant* params,
                        GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const char* sender, const char* path,
                               const char* interface, const char* name, GError** error,
                               gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_watcher_signal(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* params,
                                gpointer self);

  gtk::ObjectPtr<GDBusConnection> bus_;
  TraySettings settings_;
  TrayHandlers handlers_;
  std::string bus_name_;  // the first icon's own name on the bus
  std::string service_;   // what the watcher knows the icon by: that name, or the path
  std::string item_path_;
  std::string menu_path_;
  int icon_width_ = 0;
  int icon_height_ = 0;
  std::vector<unsigned char> icon_argb_;  // ARGB32, network byte order
  std::unique_ptr<DbusMenu> menu_;
  unsigned registration_ = 0;
  unsigned watch_ = 0;
  unsigned host_signals_ = 0;
  bool registered_ = false;       // the current watcher took the item
  bool host_registered_ = false;  // and says a host draws its items
  bool watch_reported_ = false;
  std::string watcher_owner_;
  std::unique_ptr<TrayIcon> fallback_;
  gtk::ObjectPtr<GCancellable> cancellable_;
};

}  // namespace lumora::desktop
