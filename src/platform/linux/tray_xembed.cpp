// GtkStatusIcon is the XEmbed tray of GTK 3; it is deprecated but still the one that reports
// left and right clicks separately, which the tray behaviour needs.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "platform/linux/tray_xembed.hpp"

#include "platform/linux/glib_ptr.hpp"

namespace lumora::desktop {
namespace {

tray::MouseButton button_of(guint button) {
  switch (button) {
    case 1:
      return tray::MouseButton::left;
    case 2:
      return tray::MouseButton::middle;
    case 3:
      return tray::MouseButton::right;
    default:
      return tray::MouseButton::other;
  }
}

}  // namespace

XembedTrayIcon::XembedTrayIcon(Key, TraySettings settings, TrayHandlers handlers)
    : settings_(std::move(settings)), handlers_(std::move(handlers)) {}

XembedTrayIcon::~XembedTrayIcon() {
  if (icon_) {
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
  }
  if (menu_) gtk_widget_destroy(menu_);
}

Result<std::unique_ptr<XembedTrayIcon>> XembedTrayIcon::create(TraySettings settings,
                                                               TrayHandlers handlers) {
  auto icon = std::make_unique<XembedTrayIcon>(Key{}, std::move(settings), std::move(handlers));
  if (auto built = icon->build(); !built) return fail(built.error());
  return icon;
}

Result<void> XembedTrayIcon::build() {
  menu_ = gtk_menu_new();
  if (!menu_) return fail("创建托盘菜单失败");
  g_object_ref_sink(menu_);
  for (const auto& item : settings_.menu) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    if (!widget) return fail("创建托盘菜单项失败: " + item.id);
    item_ids_.push_back(std::make_unique<std::string>(item.id));
    g_object_set_data(G_OBJECT(widget), "lumora-owner", this);
    g_signal_connect(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem* w, gpointer id) {
          auto* self = static_cast<XembedTrayIcon*>(g_object_get_data(G_OBJECT(w), "lumora-owner"));
          self->handlers_.menu_item(*static_cast<std::string*>(id));
        }),
        item_ids_.back().get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
  }
  gtk_widget_show_all(menu_);

  icon_ = gtk_status_icon_new();
  if (!icon_) return fail("创建托盘图标失败");
  auto pixbuf = decode_tray_icon(settings_.icon_png);
  if (!pixbuf) return fail(pixbuf.error());
  if (*pixbuf) gtk_status_icon_set_from_pixbuf(icon_, pixbuf->get());
  gtk_status_icon_set_name(icon_, settings_.id.c_str());
  gtk_status_icon_set_title(icon_, settings_.tooltip.c_str());
  gtk_status_icon_set_tooltip_text(icon_, settings_.tooltip.c_str());

  // Right button: the menu, by the platform's usual popup.
  g_signal_connect(icon_, "popup-menu",
                   G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer data) {
                     auto* self = static_cast<XembedTrayIcon*>(data);
                     gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), nullptr);
                   }),
                   this);
  g_signal_connect(icon_, "button-press-event", G_CALLBACK(&XembedTrayIcon::on_press), this);
  g_signal_connect(icon_, "button-release-event", G_CALLBACK(&XembedTrayIcon::on_release), this);
  gtk_status_icon_set_visible(icon_, TRUE);
  return {};
}

gboolean XembedTrayIcon::on_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<XembedTrayIcon*>(data);
  auto kind = event->type == GDK_BUTTON_PRESS ? tray::TrayMouseEvent::Kind::click
                                              : tray::TrayMouseEvent::Kind::double_click;
  self->handlers_.mouse(
      {.kind = kind, .button = button_of(event->button), .state = tray::ClickState::pressed});
  return FALSE;
}

gboolean XembedTrayIcon::on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<XembedTrayIcon*>(data);
  self->handlers_.mouse({.kind = tray::TrayMouseEvent::Kind::click,
                         .button = button_of(event->button),
                         .state = tray::ClickState::released});
  return FALSE;
}

}  // namespace lumora::desktop
