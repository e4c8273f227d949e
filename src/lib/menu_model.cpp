// The page menus' records and their operations, kept apart from drawing them.
#include "lib/menu_model.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace lumora {
namespace {

using Json = nlohmann::json;

// Keeps menu entries in one flat store, entries_, where a menu refers to its children by rid
// instead of holding them. handle carries out operations by name: "new" goes through create, which
// also makes inline children recursively; every other operation first resolves its target with
// entry_of, then reads or edits that entry. items_of vets additions so that no menu ends up inside
// itself, which the recursive walks rely on to finish. Replies are JSON, null when there is
// nothing to report, and failures carry a text.
struct Predefined {
  std::string_view name;
  MenuAction action;
  std::string_view text;
};

constexpr std::array kPredefined{
    Predefined{"separator", MenuAction::separator, ""},
    Predefined{"copy", MenuAction::copy, "复制"},
    Predefined{"cut", MenuAction::cut, "剪切"},
    Predefined{"paste", MenuAction::paste, "粘贴"},
    Predefined{"selectAll", MenuAction::select_all, "全选"},
    Predefined{"undo", MenuAction::undo, "撤销"},
    Predefined{"redo", MenuAction::redo, "重做"},
    Predefined{"minimize", MenuAction::minimize, "最小化"},
    Predefined{"maximize", MenuAction::maximize, "最大化"},
    Predefined{"hide", MenuAction::hide, "隐藏"},
    Predefined{"closeWindow", MenuAction::close_window, "关闭窗口"},
    Predefined{"quit", MenuAction::quit, "退出"},
};

constexpr std::array<std::pair<std::string_view, MenuKind>, 6> kKinds{{
    {"Menu", MenuKind::menu},
    {"Submenu", MenuKind::submenu},
    {"MenuItem", MenuKind::item},
    {"CheckMenuItem", MenuKind::check},
    {"PredefinedMenuItem", MenuKind::predefined},
    {"IconMenuItem", MenuKind::icon},
}};

std::string_view kind_name(MenuKind kind) {
  for (const auto& [name, k] : kKinds)
    if (k == kind) return name;
  return "";
}

// Missing and non-string members both read as empty, so callers can't tell them apart; setText
// without a text therefore clears the caption.
std::string text_of(const Json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Page arguments of the wrong type read as the fallback, never as an exception.
std::int64_t int_of(const Json& j, const char* name, std::int64_t fallback) {
  auto it = j.find(name);
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

bool bool_of(const Json& j, const char* name, bool fallback) {
  auto it = j.find(name);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool has_children(MenuKind kind) { return kind == MenuKind::menu || kind == MenuKind::submenu; }

}  // namespace

std::optional<MenuAction> menu_action_named(std::string_view name) {
  for (const auto& p : kPredefined)
    if (p.name == name) return p.action;
  return std::nullopt;
}

std::string_view menu_action_text(MenuAction action) {
  for (const auto& p : kPredefined)
    if (p.action == action) return p.text;
  return "";
}

const MenuEntry* MenuStore::find(std::int64_t rid) const {
  auto it = entries_.find(rid);
  return it == entries_.end() ? nullptr : &it->second;
}

// Menus and submenus are passed over even when their id matches, so only entries without children
// are found.
std::optional<std::int64_t> MenuStore::find_by_id(std::string_view id) const {
  for (const auto& [rid, entry] : entries_)
    if (!has_children(entry.kind) && entry.id == id) return rid;
  return std::nullopt;
}

// Drops the rid from every child list as well, so no menu keeps a reference to the closed entry.
// That entry's own children stay in the store under their rids.
bool MenuStore::close(std::int64_t rid) {
  if (!entries_.erase(rid)) return false;
  for (auto& [_, entry] : entries_) std::erase(entry.children, rid);
  return true;
}

// The entry is built as a local and stored last: recursive calls insert into entries_ themselves,
// and a failure returns before this entry is stored.
Result<std::int64_t> MenuStore::create(MenuKind kind, const Json& options) {
  MenuEntry entry{.kind = kind};
  entry.id = text_of(options, "id");
  if (entry.id.empty()) entry.id = "lumora-menu-" + std::to_string(next_id_++);
  entry.text = text_of(options, "text");
  entry.enabled = bool_of(options, "enabled", true);
  entry.checked = bool_of(options, "checked", false);
  entry.accelerator = text_of(options, "accelerator");
  // An unknown name fails; an empty text falls back to the table's caption, so item "copy" without
  // a text shows 复制.
  if (kind == MenuKind::predefined) {
    std::string name = text_of(options, "item");
    auto action = menu_action_named(name);
    if (!action) return fail("未知的预置菜单项: " + name);
    entry.action = *action;
    if (entry.text.empty()) entry.text = std::string(menu_action_text(*action));
  }
  std::vector<std::int64_t> children;
  if (has_children(kind)) {
    // Items given inline are made along with the menu.
    auto items = options.find("items");
    if (items != options.end() && items->is_array()) {
      for (const auto& item : *items) {
        if (item.is_number_integer()) {
          if (!find(item.get<std::int64_t>())) return fail("菜单资源不存在或已关闭");
          children.push_back(item.get<std::int64_t>());
          continue;
        }
        if (!item.is_object()) return fail("菜单项无效");
        std::string name = text_of(item, "kind");
        // An object without a kind is taken as predefined if it has an `item` member, otherwise as
        // a plain MenuItem.
        if (name.empty()) name = item.contains("item") ? "PredefinedMenuItem" : "MenuItem";
        auto k = std::ranges::find(kKinds, name, &std::pair<std::string_view, MenuKind>::first);
        if (k == kKinds.end() || k->second == MenuKind::menu)
          return fail("未知的菜单项类型: " + name);
        auto child = create(k->second, item);
        if (!child) return fail(child.error());
        children.push_back(*child);
      }
    }
  }
  entry.children = std::move(children);
  std::int64_t rid = next_rid_();
  entries_.emplace(rid, std::move(entry));
  return rid;
}

// Entries that aren't check items stay as they are and still count as success, unlike setChecked,
// which fails for them.
Result<void> MenuStore::toggle(std::int64_t rid) {
  auto it = entries_.find(rid);
  if (it == entries_.end()) return fail("菜单资源不存在或已关闭");
  if (it->second.kind == MenuKind::check) it->second.checked = !it->second.checked;
  return {};
}

// The pointer leads into entries_, so it must not be used after close has erased that entry.
Result<MenuEntry*> MenuStore::entry_of(const Json& args, const char* member) {
  auto it = args.find(member);
  auto found = it != args.end() && it->is_number_integer() ? entries_.find(it->get<std::int64_t>())
                                                           : entries_.end();
  if (found == entries_.end()) return fail("菜单资源不存在或已关闭");
  return &found->second;
}

// The items to add: existing items, never a top-level menu, never a menu inside itself.
Result<std::vector<std::int64_t>> MenuStore::items_of(const Json& args) {
  auto rid = int_of(args, "rid", 0);
  std::vector<std::int64_t> items;
  auto list = args.find("items");
  if (list == args.end() || !list->is_array()) return fail("缺少菜单项");
  // Walks down from a candidate looking for the target rid. If submenu 5 holds 7, appending 5 to 7
  // reaches 7 through 5's children and is refused; adding a submenu to itself is caught at the
  // first step.
  std::function<bool(std::int64_t)> holds_menu = [&](std::int64_t at) {
    if (at == rid) return true;
    const MenuEntry* e = find(at);
    return e && std::ranges::any_of(e->children, holds_menu);
  };
  // All items are checked before the caller inserts any, so one bad item leaves the target's
  // children untouched. An item listed twice is added twice.
  for (const auto& item : *list) {
    const MenuEntry* e = item.is_number_integer() ? find(item.get<std::int64_t>()) : nullptr;
    if (!e) return fail("菜单资源不存在或已关闭");
    if (e->kind == MenuKind::menu) return fail("菜单不能放进另一个菜单");
    if (holds_menu(item.get<std::int64_t>())) return fail("子菜单不能放进它自己");
    items.push_back(item.get<std::int64_t>());
  }
  return items;
}

Json MenuStore::describe(std::int64_t rid) const {
  const MenuEntry* e = find(rid);
  if (!e) return nullptr;
  return {{"rid", rid}, {"kind", std::string(kind_name(e->kind))}, {"id", e->id}};
}

Result<Json> MenuStore::handle(std::string_view op, const Json& args) {
  if (op == "new") {
    std::string name = text_of(args, "kind");
    auto k = std::ranges::find(kKinds, name, &std::pair<std::string_view, MenuKind>::first);
    if (k == kKinds.end()) return fail("未知的菜单项类型: " + name);
    auto options = args.find("options");
    auto rid = create(k->second,
                      options != args.end() && options->is_object() ? *options : Json::object());
    if (!rid) return fail(rid.error());
    return describe(*rid);
  }
  auto entry = entry_of(args);
  if (!entry) return fail(entry.error());
  MenuEntry& e = **entry;

  if (op == "append" || op == "prepend" || op == "insert") {
    if (!has_children(e.kind)) return fail("只有菜单和子菜单可以包含菜单项");
    auto items = items_of(args);
    if (!items) return fail(items.error());
    std::size_t at = op == "append" ? e.children.size() : 0;
    if (op == "insert") {
      auto position = int_of(args, "position", -1);
      // A position equal to the size is valid and appends: with three children, 0 to 3 are
      // accepted and 4 fails. A missing position reads as -1 and fails too.
      if (position < 0 || static_cast<std::size_t>(position) > e.children.size())
        return fail("菜单位置超出范围: " + std::to_string(position));
      at = static_cast<std::size_t>(position);
    }
    // Keeps the order given: prepending [8, 9] to [1, 2] yields [8, 9, 1, 2].
    e.children.insert(e.children.begin() + static_cast<std::ptrdiff_t>(at), items->begin(),
                      items->end());
    return Json();
  }
  if (op == "remove") {
    auto item = int_of(args, "item", 0);
    auto it = std::ranges::find(e.children, item);
    if (it == e.children.end()) return fail("菜单中没有这一项");
    // Takes out just the first occurrence; the entry itself stays in the store and can be added
    // again.
    e.children.erase(it);
    return Json();
  }
  if (op == "removeAt") {
    auto position = int_of(args, "position", -1);
    // Out of range is answered with null, not an error, and here the size itself is out: with
    // three children the last position is 2.
    if (position < 0 || static_cast<std::size_t>(position) >= e.children.size()) return Json();
    std::int64_t removed = e.children[static_cast<std::size_t>(position)];
    e.children.erase(e.children.begin() + static_cast<std::ptrdiff_t>(position));
    return describe(removed);
  }
  if (op == "items") {
    Json list = Json::array();
    for (auto child : e.children)
      if (find(child)) list.push_back(describe(child));
    return list;
  }
  if (op == "get") {
    std::string id = text_of(args, "id");
    // Depth-first: a child is compared before its own descendants, and those before the next
    // sibling, so the first match in that order wins. The starting entry isn't compared, and null
    // means no match.
    std::function<Json(const MenuEntry&)> search = [&](const MenuEntry& in) -> Json {
      for (auto child : in.children) {
        const MenuEntry* c = find(child);
        if (!c) continue;
        if (c->id == id) return describe(child);
        if (Json deeper = search(*c); !deeper.is_null()) return deeper;
      }
      return nullptr;
    };
    return search(e);
  }
  if (op == "text") return Json(e.text);
  // The comma operator assigns first and then yields the null reply; the other setters do the
  // same.
  if (op == "setText") return e.text = text_of(args, "text"), Json();
  if (op == "isEnabled") return Json(e.enabled);
  if (op == "setEnabled") return e.enabled = bool_of(args, "enabled", true), Json();
  if (op == "isChecked") {
    if (e.kind != MenuKind::check) return fail("只有复选菜单项有选中状态");
    return Json(e.checked);
  }
  if (op == "setChecked") {
    if (e.kind != MenuKind::check) return fail("只有复选菜单项有选中状态");
    return e.checked = bool_of(args, "checked", false), Json();
  }
  if (op == "setAccelerator") return e.accelerator = text_of(args, "accelerator"), Json();
  // Reached only with a valid rid: an unknown operation on a closed entry reports the missing
  // entry instead.
  return fail("未知菜单操作: " + std::string(op));
}

}  // namespace lumora
