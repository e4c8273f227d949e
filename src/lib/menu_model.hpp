#pragma once

// The menus a page builds: plain records held by resource id, with the operations the page
// API offers on them. Drawing and popping them up belongs to the platform layer.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace lumora {

enum class MenuKind { menu, submenu, item, check, predefined, icon };

// What a predefined item does when chosen; each has its own text.
enum class MenuAction {
  none,
  separator,
  copy,
  cut,
  paste,
  select_all,
  undo,
  redo,
  minimize,
  maximize,
  hide,
  close_window,
  quit
};

struct MenuEntry {
  MenuKind kind = MenuKind::item;
  std::string id;  // what the page hears when the item is chosen
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::string accelerator;
  MenuAction action = MenuAction::none;
  std::vector<unsigned char> icon_png;
  std::vector<std::int64_t> children;  // menus and submenus only
};

// The predefined action named by the page ("copy", "selectAll", …) and its text.
std::optional<MenuAction> menu_action_named(std::string_view name);
std::string_view menu_action_text(MenuAction action);

class MenuStore {
 public:
  using Json = nlohmann::json;
  // Hands out resource ids shared with the page's other resources.
  explicit MenuStore(std::function<std::int64_t()> next_rid) : next_rid_(std::move(next_rid)) {}

  // One operation of the page's menu group; `popup`, icons from images and the window menu
  // are the platform's and not handled here.
  Result<Json> handle(std::string_view op, const Json& args);

  const MenuEntry* find(std::int64_t rid) const;
  // The item the page named `id`, searched in every menu.
  std::optional<std::int64_t> find_by_id(std::string_view id) const;
  bool close(std::int64_t rid);
  void set_icon(std::int64_t rid, std::vector<unsigned char> png) {
    entries_[rid].icon_png = std::move(png);
  }

  Result<std::int64_t> create(MenuKind kind, const Json& options);
  Result<void> toggle(std::int64_t rid);

 private:
  Result<MenuEntry*> entry_of(const Json& args, const char* member = "rid");
  Result<std::vector<std::int64_t>> items_of(const Json& args);
  Json describe(std::int64_t rid) const;

  std::function<std::int64_t()> next_rid_;
  std::map<std::int64_t, MenuEntry> entries_;
  int next_id_ = 1;
};

}  // namespace lumora
