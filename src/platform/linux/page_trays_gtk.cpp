// Page-made tray icons with GTK: creation, updates and their click events.
#include "platform/linux/page_trays_gtk.hpp"

#include "tray/handlers.hpp"

namespace lumora::desktop {
namespace {

// A missing key and a value that is not a string both give "", so an id of 7 counts as no id.
std::string text_of(const Json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const char* button_name(tray::MouseButton button) {
  switch (button) {
    case tray::MouseButton::left:
      return "Left";
    case tray::MouseButton::right:
      return "Right";
    case tray::MouseButton::middle:
      return "Middle";
    default:
      return "Other";
  }
}

const char* kind_name(tray::TrayMouseEvent::Kind kind) {
  using Kind = tray::TrayMouseEvent::Kind;
  switch (kind) {
    case Kind::click:
      return "Click";
    case Kind::double_click:
      return "DoubleClick";
    case Kind::enter:
      return "Enter";
    case Kind::move:
      return "Move";
    case Kind::leave:
      return "Leave";
  }
  return "Click";
}

}  // namespace

// Null means no menu and gives an empty list; anything else has to be an integer menu id.
Result<std::vector<TrayMenuItem>> GtkPageTrays::menu_of(const Json& menu) {
  if (menu.is_null()) return std::vector<TrayMenuItem>{};
  if (!menu.is_number_integer()) return fail("菜单资源不存在或已关闭");
  return menus_.tray_items(menu.get<std::int64_t>());
}

// A missing or non-integer rid ends in the same error as an unknown one. The pointer leads into
// the map and holds until that entry is erased.
Result<GtkPageTrays::PageTray*> GtkPageTrays::tray_of(const Json& args) {
  auto it = args.find("rid");
  auto found = it != args.end() && it->is_number_integer() ? trays_.find(it->get<std::int64_t>())
                                                           : trays_.end();
  if (found == trays_.end()) return fail("托盘图标不存在或已移除");
  return &found->second;
}

// Each failure returns before the emplace, so trays_ changes only once the icon exists.
Result<Json> GtkPageTrays::create(const Json& options) {
  std::int64_t rid = hooks_.next_rid();
  std::string id = text_of(options, "id");
  // With rid 5 the id becomes "tray-5", which still goes through the check below because a page
  // may have chosen that text itself.
  if (id.empty()) id = "tray-" + std::to_string(rid);
  // The application's own icon keeps its id; a page cannot stand in for it.
  bool taken = id == tray::kTrayId;
  for (const auto& [_, t] : trays_) taken = taken || t.id == id;
  // Ids must be unique: lookups by id stop at the first match, and mouse events carry no rid.
  if (taken) return fail("托盘图标已存在: " + id);

  TraySettings settings{
      .id = id, .tooltip = text_of(options, "tooltip"), .title = text_of(options, "title")};
  // Indexing a const Json with a missing key is undefined, hence the contains test.
  auto png = hooks_.icon_png(options.contains("icon") ? options["icon"] : Json());
  if (!png) return fail(png.error());
  settings.icon_png = std::move(*png);
  auto menu = menu_of(options.contains("menu") ? options["menu"] : Json());
  if (!menu) return fail(menu.error());
  settings.menu = std::move(*menu);
  // Both spellings are accepted; when both hold booleans, showMenuOnLeftClick wins because it is
  // read last.
  for (const char* name : {"menuOnLeftClick", "showMenuOnLeftClick"}) {
    auto it = options.find(name);
    if (it != options.end() && it->is_boolean()) settings.menu_on_left_click = it->get<bool>();
  }
  if (auto it = options.find("visible"); it != options.end() && it->is_boolean())
    settings.visible = it->get<bool>();

  // The menu handler captures this, so the object must stay in place while its icons can call
  // back; the mouse handler owns copies of emit and id.
  TrayHandlers handlers{
      .menu_item = [this](std::string_view item) { menus_.activate(item); },
      .mouse =
          [emit = hooks_.emit, id](const tray::TrayMouseEvent& e) {
            emit("desktop:tray-event",
                 Json{{"id", id},
                      {"type", kind_name(e.kind)},
                      {"button", button_name(e.button)},
                      {"buttonState", e.state == tray::ClickState::pressed ? "Down" : "Up"}});
          },
  };
  auto icon = make_(std::move(settings), std::move(handlers));
  if (!icon) return fail(icon.error());
  trays_.emplace(rid, PageTray{id, std::move(*icon)});
  return Json{{"rid", rid}, {"id", id}};
}

bool GtkPageTrays::close(std::int64_t rid) { return trays_.erase(rid) > 0; }

// Operations that need no rid come first. From tray_of on, a bad rid is reported before an unknown
// operation is.
Result<Json> GtkPageTrays::handle(std::string_view op, const Json& args) {
  if (op == "new") {
    auto options = args.find("options");
    return create(options != args.end() && options->is_object() ? *options : Json::object());
  }
  if (op == "getById" || op == "removeById") {
    std::string id = text_of(args, "id");
    for (auto it = trays_.begin(); it != trays_.end(); ++it) {
      if (it->second.id != id) continue;
      if (op == "getById") return Json{{"rid", it->first}, {"id", id}};
      trays_.erase(it);
      return Json(true);
    }
    // Finding nothing is no error: null for getById, false for removeById.
    return op == "getById" ? Json() : Json(false);
  }
  auto tray = tray_of(args);
  if (!tray) return fail(tray.error());
  TrayIcon& icon = *(*tray)->icon;
  if (op == "setIcon") {
    auto png = hooks_.icon_png(args.contains("icon") ? args["icon"] : Json());
    if (!png) return fail(png.error());
    if (auto set = icon.set_icon(std::move(*png)); !set) return fail(set.error());
    return Json();
  }
  if (op == "setMenu") {
    auto menu = menu_of(args.contains("menu") ? args["menu"] : Json());
    if (!menu) return fail(menu.error());
    icon.set_menu(std::move(*menu));
    return Json();
  }
  if (op == "setTooltip") return icon.set_tooltip(text_of(args, "tooltip")), Json();
  if (op == "setTitle") return icon.set_title(text_of(args, "title")), Json();
  // Absent or non-boolean counts as false, so setVisible without "visible" hides the icon.
  auto flag = [&](const char* name) {
    auto it = args.find(name);
    return it != args.end() && it->is_boolean() && it->get<bool>();
  };
  if (op == "setVisible") return icon.set_visible(flag("visible")), Json();
  if (op == "setShowMenuOnLeftClick") return icon.set_menu_on_left_click(flag("onLeft")), Json();
  // Icons in the Linux trays are handed over as pixels, never written to a folder, and
  // template icons are a macOS menu-bar style: accepted, nothing to do here.
  if (op == "setTempDirPath" || op == "setIconAsTemplate") return Json();
  return fail("未知托盘操作: " + std::string(op));
}

}  // namespace lumora::desktop
