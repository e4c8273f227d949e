// The page menus' records and operations.
#include "lib/menu_model.hpp"

#include <gtest/gtest.h>

namespace lumora {
namespace {

using Json = nlohmann::json;

// Drives a MenuStore through its named operations with JSON arguments: make creates a record and
// returns its rid, run calls an operation on it, and the tests compare the JSON that comes back or
// read the stored record through find. Google Test builds a new fixture for each test, so rids
// start again from 1 and no menu carries over.
class Menus : public ::testing::Test {
 protected:
  // Folds a refusal into an object with a single "error" key, so values and refusals can be
  // compared as plain Json.
  Json run(std::string_view op, Json args) {
    auto r = store_.handle(op, args);
    return r ? *r : Json{{"error", r.error()}};
  }
  // A refused "new" has no integer "rid", so get throws and fails the test here instead of passing
  // on a bad rid.
  std::int64_t make(const char* kind, Json options = Json::object()) {
    return run("new", {{"kind", kind}, {"options", options}})["rid"].get<std::int64_t>();
  }
  // Declared before store_, whose callback reads it through this, so the counter is initialised
  // before the store exists.
  std::int64_t next_ = 1;
  MenuStore store_{[this] { return next_++; }};
};

TEST_F(Menus, InlineItemsArePredefinedOrPlainWithTheirTexts) {
  auto menu = make("Menu", {{"items",
                             {{{"id", "rename"}, {"text", "重命名"}},
                              {{"item", "copy"}},
                              {{"item", "paste"}, {"text", "粘贴为纯文本"}},
                              {{"kind", "CheckMenuItem"}, {"id", "pin"}, {"checked", true}},
                              {{"kind", "Submenu"},
                               {"text", "更多"},
                               {"items", {{{"id", "deep"}, {"text", "深处"}}}}}}}});
  Json items = run("items", {{"rid", menu}});
  ASSERT_EQ(items.size(), 5u);
  std::vector<std::string> texts;
  for (const auto& item : items)
    texts.push_back(run("text", {{"rid", item["rid"]}}).get<std::string>());
  // The copy item falls back to its predefined text, paste keeps the text it was given, and the
  // check item was given none, so it reads as empty.
  EXPECT_EQ(texts, (std::vector<std::string>{"重命名", "复制", "粘贴为纯文本", "", "更多"}));
  EXPECT_EQ(items[3]["kind"], "CheckMenuItem");
  EXPECT_EQ(run("isChecked", {{"rid", items[3]["rid"]}}), Json(true));
  // get searches submenus too; the chosen item is found by its id in every menu.
  EXPECT_EQ(run("get", {{"rid", menu}, {"id", "deep"}})["kind"], "MenuItem");
  // An id nobody holds gives null, not an error.
  EXPECT_EQ(run("get", {{"rid", menu}, {"id", "none"}}), Json());
  auto deep = store_.find_by_id("deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(store_.find(*deep)->text, "深处");
  EXPECT_EQ(store_.find(items[1]["rid"].get<std::int64_t>())->action, MenuAction::copy);
}

TEST_F(Menus, RefusedOperationsNameTheirReason) {
  auto menu = make("Menu");
  auto sub = make("Submenu", {{"text", "子菜单"}});
  auto item = make("MenuItem", {{"text", "项"}});
  run("append", {{"rid", menu}, {"items", {sub}}});
  // The item sits in sub, not directly in menu. The last case depends on this: remove looks only
  // at a menu's own entries, while get also searches submenus.
  run("append", {{"rid", sub}, {"items", {item}}});
  struct Case {
    const char* what;
    const char* op;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"unknown predefined",
       "new",
       {{"kind", "PredefinedMenuItem"}, {"options", {{"item", "format"}}}},
       "未知的预置菜单项: format"},
      {"unknown kind", "new", {{"kind", "Toolbar"}}, "未知的菜单项类型: Toolbar"},
      {"menu in a menu", "append", {{"rid", sub}, {"items", {menu}}}, "菜单不能放进另一个菜单"},
      {"submenu in itself", "append", {{"rid", sub}, {"items", {sub}}}, "子菜单不能放进它自己"},
      {"items into an item",
       "append",
       {{"rid", item}, {"items", {sub}}},
       "只有菜单和子菜单可以包含菜单项"},
      {"insert past the end",
       "insert",
       {{"rid", menu}, {"items", {item}}, {"position", 5}},
       "菜单位置超出范围: 5"},
      {"check state of a plain item", "isChecked", {{"rid", item}}, "只有复选菜单项有选中状态"},
      {"closed or unknown", "text", {{"rid", 999}}, "菜单资源不存在或已关闭"},
      {"rid of the wrong type", "text", {{"rid", "1"}}, "菜单资源不存在或已关闭"},
      {"remove what is not there", "remove", {{"rid", menu}, {"item", item}}, "菜单中没有这一项"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.op, c.args), Json({{"error", c.error}})) << c.what;
  // Wrongly typed values read as nothing rather than throwing out of the UI thread.
  EXPECT_EQ(run("setEnabled", {{"rid", item}, {"enabled", "no"}}), Json());
  // The wrongly typed value above left the enabled state as it was.
  EXPECT_EQ(run("isEnabled", {{"rid", item}}), Json(true));
}

TEST_F(Menus, ItemsMoveAndCloseCleanly) {
  auto menu = make("Menu");
  auto a = make("MenuItem", {{"id", "a"}});
  auto b = make("MenuItem", {{"id", "b"}});
  auto c = make("MenuItem", {{"id", "c"}});
  run("append", {{"rid", menu}, {"items", {a, c}}});
  run("insert", {{"rid", menu}, {"items", {b}}, {"position", 1}});
  run("prepend", {{"rid", menu}, {"items", {c}}});
  auto ids = [&] {
    std::string out;
    for (const auto& i : run("items", {{"rid", menu}})) out += i["id"].get<std::string>();
    return out;
  };
  // Append gives "ac", insert at 1 gives "abc", and prepend puts c in front without taking out its
  // later entry, so one item can stand twice in a menu.
  EXPECT_EQ(ids(), "cabc");
  EXPECT_EQ(run("removeAt", {{"rid", menu}, {"position", 0}})["id"], "c");
  // Unlike insert, a position past the end is answered with null.
  EXPECT_EQ(run("removeAt", {{"rid", menu}, {"position", 9}}), Json());
  run("remove", {{"rid", menu}, {"item", a}});
  EXPECT_EQ(ids(), "bc");
  // A closed item leaves every menu that held it.
  EXPECT_TRUE(store_.close(b));
  EXPECT_EQ(ids(), "c");
  // The first close dropped the record, so a second one finds nothing to close.
  EXPECT_FALSE(store_.close(b));
}

}  // namespace
}  // namespace lumora
