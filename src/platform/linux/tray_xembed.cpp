// GtkStatusIcon is the XEmbed tray of GTK 3; it is deprecated but still the one that reports
// left and right clicks separately, which the tray behaviour needs.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "platform/linux/tray_xembed.hpp"

#include "platform/linux/glib_ptr.hpp"

namespace lumora::desktop {
namespace {

// GDK counts buttons from 1 as left, middle, right; higher numbers, such as the side buttons of a
// mouse, fold into `other`.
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

// Also runs on a half-built object when build() fails, so both pointers are checked. The icon goes
// before the menu because its click handlers open `menu_`.
XembedTrayIcon::~XembedTrayIcon() {
  if (icon_) {
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
  }
  if (menu_) gtk_widget_destroy(menu_), g_object_unref(menu_);
}

// On failure the partly built object is destroyed here and only the error reaches the caller.
Result<std::unique_ptr<XembedTrayIcon>> XembedTrayIcon::create(TraySettings settings,
                                                               TrayHandlers handlers) {
  auto icon = std::make_unique<XembedTrayIcon>(Key{}, std::move(settings), std::move(handlers));
  if (auto built = icon->build(); !built) return fail(built.error());
  return icon;
}

// Replaces the whole menu from `settings_.menu`. The old widgets are destroyed before `item_ids_`
// is cleared, because their "activate" handlers hold raw pointers into those strings.
void XembedTrayIcon::build_menu() {
  if (menu_) gtk_widget_destroy(menu_), g_object_unref(menu_);
  item_ids_.clear();
  menu_ = gtk_menu_new();
  // A new menu carries a floating reference; sinking it makes the reference ours, which the later
  // g_object_unref gives back.
  g_object_ref_sink(menu_);
  for (const auto& item : settings_.menu) {
    if (item.separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), gtk_separator_menu_item_new());
      continue;
    }
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    // Each id has its own heap allocation: when the vector grows it moves the pointers but not the
    // strings, so the address given to the signal below stays valid.
    item_ids_.push_back(std::make_unique<std::string>(item.id));
    // The signal has one user-data slot and the id takes it, so the owner travels on the widget
    // itself.
    g_object_set_data(G_OBJECT(widget), "lumora-owner", this);
    g_signal_connect(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem* w, gpointer id) {
          auto* self = static_cast<XembedTrayIcon*>(g_object_get_data(G_OBJECT(w), "lumora-owner"));
          // A copy: the handler may replace this menu.
          std::string item_id = *static_cast<std::string*>(id);
          self->handlers_.menu_item(item_id);
        }),
        item_ids_.back().get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
  }
  // New items start hidden; without this the popup would have no visible entries.
  gtk_widget_show_all(menu_);
}

// An empty title falls back to the tooltip, which is why set_tooltip() refreshes the title too.
void XembedTrayIcon::show_title() {
  const std::string& title = settings_.title.empty() ? settings_.tooltip : settings_.title;
  gtk_status_icon_set_title(icon_, title.c_str());
}

// The menu is built first, since the handlers connected below use `menu_` without checking it.
Result<void> XembedTrayIcon::build() {
  build_menu();

  icon_ = gtk_status_icon_new();
  if (!icon_) return fail("创建托盘图标失败");
  auto pixbuf = decode_tray_icon(settings_.icon_png);
  if (!pixbuf) return fail(pixbuf.error());
  // A decode error ends the build, while a successful but null pixbuf just leaves the icon without
  // a picture.
  if (*pixbuf) gtk_status_icon_set_from_pixbuf(icon_, pixbuf->get());
  gtk_status_icon_set_name(icon_, settings_.id.c_str());
  show_title();
  gtk_status_icon_set_tooltip_text(icon_, settings_.tooltip.c_str());

  // Right button: the menu, by the platform's usual popup.
  g_signal_connect(icon_, "popup-menu",
                   G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer data) {
                     auto* self = static_cast<XembedTrayIcon*>(data);
                     // This signal does not pass on the button event; null tells GTK to use the
                     // event it is currently handling.
                     gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), nullptr);
                   }),
                   this);
  g_signal_connect(icon_, "button-press-event", G_CALLBACK(&XembedTrayIcon::on_press), this);
  g_signal_connect(icon_, "button-release-event", G_CALLBACK(&XembedTrayIcon::on_release), this);
  gtk_status_icon_set_visible(icon_, settings_.visible);
  return {};
}

// Decoding comes before any change, so bytes that fail to decode leave both the shown picture and
// `settings_` as they were. A null pixbuf clears the picture.
Result<void> XembedTrayIcon::set_icon(std::vector<unsigned char> png) {
  auto pixbuf = decode_tray_icon(png);
  if (!pixbuf) return fail(pixbuf.error());
  settings_.icon_png = std::move(png);
  if (*pixbuf) {
    gtk_status_icon_set_from_pixbuf(icon_, pixbuf->get());
  } else {
    gtk_status_icon_set_from_pixbuf(icon_, nullptr);
  }
  return {};
}

void XembedTrayIcon::set_menu(std::vector<TrayMenuItem> menu) {
  settings_.menu = std::move(menu);
  build_menu();
}

void XembedTrayIcon::set_tooltip(std::string text) {
  settings_.tooltip = std::move(text);
  gtk_status_icon_set_tooltip_text(icon_, settings_.tooltip.c_str());
  show_title();
}

void XembedTrayIcon::set_title(std::string text) {
  settings_.title = std::move(text);
  show_title();
}

void XembedTrayIcon::set_visible(bool visible) {
  settings_.visible = visible;
  gtk_status_icon_set_visible(icon_, visible);
}

// Visible only means that showing was requested; embedded means a tray has actually taken the icon
// in.
bool XembedTrayIcon::is_shown() const {
  return icon_ && gtk_status_icon_get_visible(icon_) && gtk_status_icon_is_embedded(icon_);
}

// Everything but a plain press counts as a double click, GDK's triple-press event included.
// Returning FALSE lets GTK carry on, which is what leads to "popup-menu" for the right button.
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
  // The flag is read at each release, so changing it needs no reconnecting. The menu is opened
  // first, then the release is reported to the handler as well.
  if (event->button == 1 && self->settings_.menu_on_left_click) {
    gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), reinterpret_cast<GdkEvent*>(event));
  }
  self->handlers_.mouse({.kind = tray::TrayMouseEvent::Kind::click,
                         .button = button_of(event->button),
                         .state = tray::ClickState::released});
  return FALSE;
}

}  // namespace lumora::desktop
