// Drawing the page's menus as GTK menus with accelerators and predefined items.
#include "platform/linux/page_menus_gtk.hpp"

#include <webkit2/webkit2.h>

#include <memory>

#include "platform/linux/png_image.hpp"

namespace lumora::desktop {
namespace {

// "CmdOrCtrl+Shift+S" as GTK writes it: "<Control><Shift>s".
std::string gtk_accelerator(std::string_view text) {
  // Splits the text at each '+' and appends what GTK expects to out. The last part is taken as the
  // key and the parts before it as modifiers, so "Alt+F4" gives "<Alt>F4".
  std::string out;
  while (!text.empty()) {
    auto plus = text.find('+');
    std::string part(text.substr(0, plus == std::string_view::npos ? text.size() : plus));
    // Once no '+' remains the whole rest is consumed, so text becomes empty and the branch below
    // knows that part is the key.
    text.remove_prefix(plus == std::string_view::npos ? text.size() : plus + 1);
    std::string lower;
    for (char c : part) lower.push_back(static_cast<char>(g_ascii_tolower(c)));
    if (text.empty()) {
      // A single letter is written in lower case, so "Ctrl+S" gives "<Control>s". Longer names
      // such as "F5" or "Return" keep their case, because GTK looks up key names case-sensitively.
      out += part.size() == 1 ? lower : part;
    } else if (lower == "ctrl" || lower == "control" || lower == "cmdorctrl" ||
               lower == "commandorcontrol" || lower == "cmd" || lower == "command") {
      out += "<Control>";
    } else if (lower == "shift") {
      out += "<Shift>";
    } else if (lower == "alt" || lower == "option") {
      out += "<Alt>";
    } else if (lower == "super" || lower == "meta") {
      // A modifier that matches none of these names adds nothing to the result, and the remaining
      // parts are still read.
      out += "<Super>";
    }
  }
  return out;
}

// Returns null for an action that is not an editing command. activate() relies on that to tell
// work for the web view from everything else.
const char* editing_command(MenuAction action) {
  switch (action) {
    case MenuAction::copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case MenuAction::cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case MenuAction::paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case MenuAction::select_all:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case MenuAction::undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case MenuAction::redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    default:
      return nullptr;
  }
}

std::int64_t int_arg(const Json& args, const char* name) {
  auto it = args.find(name);
  // A missing value, a string or a fraction such as 1.5 gives 0. The callers look the number up in
  // the store and report a missing menu if nothing is found.
  return it != args.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

}  // namespace

// store_ takes next_rid from the member hooks_, not from the parameter, which has been moved from
// by then. This works because hooks_ is declared before store_ in the class.
GtkPageMenus::GtkPageMenus(DesktopWindow& window, MenuHooks hooks)
    : window_(window), hooks_(std::move(hooks)), store_(hooks_.next_rid) {}

GtkPageMenus::~GtkPageMenus() {
  // Destroying takes the menu off the screen, and the unref gives back the reference that popup()
  // took. Both are needed, since destroying a widget does not drop a reference held elsewhere.
  if (popup_) gtk_widget_destroy(popup_), g_object_unref(popup_);
  if (shortcuts_) g_object_unref(shortcuts_);
}

// Draws one level of the model and calls itself for submenus. The result has a floating reference,
// which the caller or the container it is put in must take over.
GtkWidget* GtkPageMenus::build(std::int64_t rid, bool bar) {
  const MenuEntry* menu = store_.find(rid);
  GtkWidget* shell = bar ? gtk_menu_bar_new() : gtk_menu_new();
  // An unknown rid gives an empty menu rather than null, so callers can use the result without a
  // check.
  if (!menu) return shell;
  for (std::int64_t child : menu->children) {
    const MenuEntry* e = store_.find(child);
    // A child rid that the store no longer holds is left out, and its siblings are still drawn.
    if (!e) continue;
    if (e->action == MenuAction::separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(shell), gtk_separator_menu_item_new());
      continue;
    }
    GtkWidget* item = e->kind == MenuKind::check ? gtk_check_menu_item_new() : gtk_menu_item_new();
    // The mark is set before the "activate" handler is connected below. Setting it emits
    // "activate", so in the other order merely drawing a checked item would toggle it in the model
    // and report it to the page.
    if (e->kind == MenuKind::check)
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), e->checked);
    // A menu item holds a single child, so the optional icon and the label share this box.
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    if (!e->icon_png.empty()) {
      // An icon that cannot be decoded is dropped and the item is shown with its text alone.
      if (auto icon = decode_png(e->icon_png); icon && *icon) {
        gtk::ObjectPtr<GdkPixbuf> small(
            gdk_pixbuf_scale_simple(icon->get(), 16, 16, GDK_INTERP_BILINEAR));
        // The image widget takes its own reference to the pixbuf, so small may release its
        // reference at the end of this block.
        gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(small.get()), FALSE, FALSE, 0);
      }
    }
    GtkWidget* label = gtk_accel_label_new(e->text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    if (!e->accelerator.empty()) {
      // key stays 0 when GTK cannot parse the accelerator. The item is then built without a
      // shortcut.
      guint key = 0;
      GdkModifierType mods{};
      gtk_accelerator_parse(gtk_accelerator(e->accelerator).c_str(), &key, &mods);
      // This only draws the shortcut beside the text. It is done for context menus too, where the
      // keys are not registered.
      if (key) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, mods);
      // In the window's menu bar the shortcut works from the keyboard as well.
      if (key && bar_shortcuts_on_) {
        // The flag is tested rather than the bar argument because submenus are built with bar
        // false. Items inside the menu bar's submenus would otherwise lose their keys.
        gtk_widget_add_accelerator(item, "activate", shortcuts_, key, mods, GTK_ACCEL_VISIBLE);
      }
    }
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    gtk_widget_set_sensitive(item, e->enabled);
    if (e->kind == MenuKind::submenu) {
      // A submenu item gets no rid and no handler, because choosing it just opens the next level.
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), build(child, false));
    } else {
      // The item carries its own copy of the rid, freed with the widget. Keeping the rid and not
      // the MenuEntry pointer means activate() looks the entry up afresh and does nothing if it
      // has been closed meanwhile.
      g_object_set_data_full(G_OBJECT(item), "lumora-rid", new std::int64_t(child),
                             [](gpointer p) { delete static_cast<std::int64_t*>(p); });
      g_signal_connect(
          item, "activate", G_CALLBACK(+[](GtkMenuItem* w, gpointer self) {
            auto* rid = static_cast<std::int64_t*>(g_object_get_data(G_OBJECT(w), "lumora-rid"));
            static_cast<GtkPageMenus*>(self)->activate(*rid);
          }),
          this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
  }
  // For a GtkMenu this shows the children but not the menu itself, which appears when popup() or a
  // parent item opens it. A menu bar is made visible as well.
  gtk_widget_show_all(shell);
  return shell;
}

void GtkPageMenus::activate(std::string_view item_id) {
  // Finds the rid for callers that know an item by its id, such as the ids that tray_items() hands
  // out. An unknown id does nothing.
  if (auto rid = store_.find_by_id(item_id)) activate(*rid);
}

void GtkPageMenus::activate(std::int64_t rid) {
  const MenuEntry* e = store_.find(rid);
  // The enabled state is checked here too, because a call by rid or id need not come from a GTK
  // item that was greyed out.
  if (!e || !e->enabled) return;
  GtkWindow* w = window_.gtk_window();
  // Editing commands are run by the web view on its current focus or selection. They end here even
  // when there is no view, so the page gets no event for them.
  if (const char* command = editing_command(e->action)) {
    if (WebKitWebView* view = window_.web_view())
      webkit_web_view_execute_editing_command(view, command);
    return;
  }
  switch (e->action) {
    case MenuAction::minimize:
      return gtk_window_iconify(w);
    case MenuAction::maximize:
      return gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
    case MenuAction::hide:
      return window_.hide();
    case MenuAction::close_window:
      return hooks_.close_window();
    case MenuAction::quit:
      return hooks_.quit();
    case MenuAction::separator:
      return;
    default:
      break;
  }
  // The model is toggled before the event goes out, so the store already has the new state when
  // the page hears of the click.
  if (e->kind == MenuKind::check) (void)store_.toggle(rid);
  hooks_.emit("desktop:menu-event", Json{{"id", e->id}});
}

// Flattens the tree depth first. A menu of Open, a submenu with A and B, then Quit gives Open, A,
// B, Quit, and the submenu's own title does not appear.
Result<std::vector<TrayMenuItem>> GtkPageMenus::tray_items(std::int64_t rid) const {
  const MenuEntry* menu = store_.find(rid);
  if (!menu || (menu->kind != MenuKind::menu && menu->kind != MenuKind::submenu))
    return fail("菜单资源不存在或已关闭");
  std::vector<TrayMenuItem> items;
  for (std::int64_t child : menu->children) {
    const MenuEntry* e = store_.find(child);
    if (!e) continue;
    if (e->kind == MenuKind::submenu) {
      auto inner = tray_items(child);
      // The inner items are inserted where the submenu stood, which keeps the order of the model.
      if (inner) items.insert(items.end(), inner->begin(), inner->end());
      continue;
    }
    items.push_back({.id = e->id,
                     .text = e->text,
                     .enabled = e->enabled,
                     .separator = e->action == MenuAction::separator});
  }
  return items;
}

bool GtkPageMenus::close(std::int64_t rid) {
  // The store is asked first. False means that it did not close such a rid, and resources_op()
  // then goes on to the tray icons.
  if (!store_.close(rid)) return false;
  if (rid == window_menu_) {
    window_menu_ = 0;
    window_.set_menu_bar(nullptr);
  } else if (window_menu_) {
    // The closed rid may have been an item or submenu inside the visible bar, so the bar is drawn
    // again from what the store still holds.
    show_menu_bar(window_menu_);
  }
  return true;
}

void GtkPageMenus::show_menu_bar(std::int64_t rid) {
  // One accelerator group is made on first use and kept for later bars. The window holds its own
  // reference to it, apart from the one dropped in the destructor.
  if (!shortcuts_) {
    shortcuts_ = gtk_accel_group_new();
    gtk_window_add_accel_group(window_.gtk_window(), shortcuts_);
  }
  window_menu_ = rid;
  // The flag is on just while this bar is built. Left on, a context menu built later would
  // register its shortcuts in the window as well.
  bar_shortcuts_on_ = true;
  GtkWidget* bar = build(rid, true);
  bar_shortcuts_on_ = false;
  window_.set_menu_bar(bar);
}

Result<Json> GtkPageMenus::popup(const Json& args) {
  const MenuEntry* menu = store_.find(int_arg(args, "rid"));
  // A submenu can be popped up by itself, but a plain item cannot, since it has no list to show.
  if (!menu || (menu->kind != MenuKind::menu && menu->kind != MenuKind::submenu))
    return fail("菜单资源不存在或已关闭");
  GtkWidget* view = GTK_WIDGET(window_.web_view());
  // The view's GdkWindow is both the surface the menu is anchored to and the origin of its
  // coordinates, so without it there is nowhere to open.
  GdkWindow* area = view ? gtk_widget_get_window(view) : nullptr;
  if (!area || !window_.is_visible()) return fail("窗口未显示，无法弹出菜单");
  // The anchor is a rectangle of one by one, and the menu's top left corner is placed at its top
  // left corner.
  GdkRectangle at{0, 0, 1, 1};
  auto position = args.find("position");
  // Both x and y must be numbers. If one is missing the other is ignored and the pointer is used
  // instead.
  if (position != args.end() && position->is_object() && position->contains("x") &&
      position->contains("y") && position->at("x").is_number() && position->at("y").is_number()) {
    // Fractions are cut off, so 10.9 becomes 10.
    at.x = static_cast<int>(position->at("x").get<double>());
    at.y = static_cast<int>(position->at("y").get<double>());
  } else {
    // At the pointer, as a context menu opens.
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(area));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer) gdk_window_get_device_position(area, pointer, &at.x, &at.y, nullptr);
  }
  // A dismissed menu is kept until the next one opens or this object goes away. The checks above
  // return before this point, so a failed call leaves the old menu as it was.
  if (popup_) gtk_widget_destroy(popup_), g_object_unref(popup_);
  popup_ = build(int_arg(args, "rid"), false);
  // Turns the floating reference of the new menu into one owned by popup_, which is what the unref
  // above and in the destructor gives back.
  g_object_ref_sink(popup_);
  gtk_menu_attach_to_widget(GTK_MENU(popup_), view, nullptr);
  gtk_menu_popup_at_rect(GTK_MENU(popup_), area, &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  // The reply says that the menu was opened, not what was chosen. A choice comes later through
  // activate().
  return Json();
}

Result<Json> GtkPageMenus::handle(std::string_view op, const Json& args) {
  if (op == "popup") return popup(args);
  if (op == "setAsAppMenu" || op == "setAsWindowMenu") {
    // One window: the application's menu and the window's are the same bar.
    std::int64_t rid = int_arg(args, "rid");
    const MenuEntry* menu = store_.find(rid);
    // Only a top-level menu can become the bar. A submenu is refused here although popup() accepts
    // it.
    if (!menu || menu->kind != MenuKind::menu) return fail("菜单资源不存在或已关闭");
    show_menu_bar(rid);
    return Json();
  }
  if (op == "setIcon") {
    if (!store_.find(int_arg(args, "rid"))) return fail("菜单资源不存在或已关闭");
    // A missing icon is passed on as null, for which icon_png() gives empty bytes. build() draws
    // no icon for these, so leaving the argument out removes the icon.
    auto png = hooks_.icon_png(args.contains("icon") ? args["icon"] : Json());
    if (!png) return fail(png.error());
    store_.set_icon(int_arg(args, "rid"), std::move(*png));
  } else {
    auto done = store_.handle(op, args);
    if (!done) return done;
    // GTK widgets do not follow the model by themselves, so a successful operation redraws the
    // bar, whichever menu it touched. With no window menu set there is nothing to redraw.
    if (window_menu_) show_menu_bar(window_menu_);
    return done;
  }
  if (window_menu_) show_menu_bar(window_menu_);
  return Json();
}

}  // namespace lumora::desktop
