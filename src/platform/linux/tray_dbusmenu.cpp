// The com.canonical.dbusmenu object: layout, properties and clicks over GDBus.
#include "platform/linux/tray_dbusmenu.hpp"

#include <algorithm>
#include <string>

#include "platform/linux/glib_ptr.hpp"

namespace lumora::desktop {
namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";
constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

// GDBus checks incoming calls against this text and rejects wrong argument types itself, so
// on_method() can unpack its parameters without a type check. A changed signature here needs the
// matching g_variant_get() and g_variant_new() formats there.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

struct VariantUnref {
  void operator()(GVariant* v) const {
    if (v) g_variant_unref(v);
  }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

GDBusInterfaceInfo* interface_info() {
  // Parsed once for the life of the process.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // The result points into node, so node must stay allocated for as long as the interface is
  // registered.
  return node ? g_dbus_node_info_lookup_interface(node, kInterface) : nullptr;
}

// An underscore in a dbusmenu label marks a mnemonic; ours are plain text.
std::string escape_label(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    // "a_b" becomes "a__b", which the host shows as "a_b" again.
    if (c == '_') out += '_';
  }
  return out;
}

// A null or empty list of names means that the caller wants every property, as the dbusmenu
// protocol has it. The "&s" format lends the string from names, so nothing is freed here.
bool wanted(GVariant* names, std::string_view name) {
  if (!names || g_variant_n_children(names) == 0) return true;
  GVariantIter iter;
  g_variant_iter_init(&iter, names);
  const char* each = nullptr;
  while (g_variant_iter_next(&iter, "&s", &each)) {
    if (name == each) return true;
  }
  return false;
}

}  // namespace

// The connection is kept as a plain pointer without a reference of its own, so whoever creates the
// menu must keep the bus alive until the menu is gone.
DbusMenu::DbusMenu(Key, GDBusConnection* bus, std::string path, std::vector<TrayMenuItem> items,
                   std::function<void(std::string_view)> activated)
    : bus_(bus),
      path_(std::move(path)),
      items_(std::move(items)),
      activated_(std::move(activated)) {}

// The new list must be in place before the signal, because the host answers it with GetLayout.
// Parent 0 marks the whole menu as changed. The first call raises the revision from 1 to 2.
void DbusMenu::set_items(std::vector<TrayMenuItem> items) {
  items_ = std::move(items);
  ++revision_;
  g_dbus_connection_emit_signal(bus_, nullptr, path_.c_str(), kInterface, "LayoutUpdated",
                                g_variant_new("(ui)", revision_, 0), nullptr);
}

DbusMenu::~DbusMenu() {
  // GDBus holds a raw pointer to this object as user data, so the registration must end with it.
  // It is 0 when export_on() failed to register, and then there is nothing to undo.
  if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
}

Result<std::unique_ptr<DbusMenu>> DbusMenu::export_on(
    GDBusConnection* bus, const std::string& path, std::vector<TrayMenuItem> items,
    std::function<void(std::string_view)> activated) {
  GDBusInterfaceInfo* info = interface_info();
  if (!info) return fail("创建托盘菜单失败");
  // The menu is on the heap before it is registered, so the address given to GDBus stays the same
  // when the unique_ptr is moved to the caller.
  auto menu = std::make_unique<DbusMenu>(Key{}, bus, path, std::move(items), std::move(activated));
  static const GDBusInterfaceVTable vtable{
      &DbusMenu::on_method, &DbusMenu::on_property, nullptr, {}};
  GError* raw = nullptr;
  menu->registration_ = g_dbus_connection_register_object(bus, path.c_str(), info, &vtable,
                                                          menu.get(), nullptr, &raw);
  gtk::ErrorPtr error(raw);
  if (!menu->registration_) {
    return fail(std::string("创建托盘菜单失败: ") + (error ? error->message : ""));
  }
  return menu;
}

// The id must have passed known(), since the index is not checked here: id 3 reads items_[2], and
// id 0 is the root, which has no entry in items_. The result is a floating reference that the
// caller has to sink or put into another variant.
GVariant* DbusMenu::properties(int id, GVariant* names) const {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    if (wanted(names, "children-display")) {
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    }
  } else {
    const TrayMenuItem& item = items_[static_cast<std::size_t>(id - 1)];
    if (item.separator) {
      if (wanted(names, "type"))
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
      // A separator has no label or state to report, so its dictionary ends with the type alone.
      return g_variant_builder_end(&props);
    }
    if (wanted(names, "label")) {
      g_variant_builder_add(&props, "{sv}", "label",
                            g_variant_new_string(escape_label(item.text).c_str()));
    }
    if (wanted(names, "enabled")) {
      g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(item.enabled));
    }
    if (wanted(names, "visible")) {
      g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
    }
  }
  return g_variant_builder_end(&props);
}

// Depth counts the levels still to include, and a negative depth means no limit. For the root, 0
// gives no children, while 1 and -1 both give all items, because the menu is flat and the calls
// for the items find id != 0 and stop there.
GVariant* DbusMenu::layout(int id, int depth, GVariant* names) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == 0 && depth != 0) {
    for (int child = 1; child <= static_cast<int>(items_.size()); ++child) {
      g_variant_builder_add(&children, "v", layout(child, depth - 1, names));
    }
  }
  // The "@" takes the finished dictionary as it is, while the last "av" takes the builder and ends
  // it, so children needs no cleanup.
  return g_variant_new("(i@a{sv}av)", id, properties(id, names), &children);
}

// The result says only whether the number exists. Events other than "clicked", events on the root
// and clicks on a disabled item or a separator count as handled and do nothing.
bool DbusMenu::event(int id, std::string_view event_id) {
  if (!known(id)) return false;
  if (id > 0 && event_id == "clicked") {
    const TrayMenuItem& item = items_[static_cast<std::size_t>(id - 1)];
    if (!item.enabled || item.separator) return true;
    // A copy: the handler may end the loop, and the menu with it, later on.
    std::string item_id = item.id;
    activated_(item_id);
  }
  return true;
}

// Each branch answers the invocation exactly once, and that answer gives the invocation up. The
// params belong to it, so what is needed afterwards has to be copied first.
void DbusMenu::on_method(GDBusConnection*, const char*, const char*, const char*,
                         const char* method, GVariant* params, GDBusMethodInvocation* invocation,
                         gpointer data) {
  auto* self = static_cast<DbusMenu*>(data);
  std::string_view name(method);
  auto unknown_item = [invocation] {
    g_dbus_method_invocation_return_dbus_error(invocation, kInvalidArgs, "unknown menu item");
  };

  if (name == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = -1;
    GVariant* names = nullptr;
    g_variant_get(params, "(ii@as)", &parent, &depth, &names);
    // An "@" format hands out a reference of its own, which this pointer drops on every way out of
    // the branch.
    VariantPtr names_ref(names);
    if (!self->known(parent)) return unknown_item();
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(u@(ia{sv}av))", self->revision_, self->layout(parent, depth, names)));
  } else if (name == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(params, "(@ai@as)", &ids, &names);
    VariantPtr ids_ref(ids);
    VariantPtr names_ref(names);
    std::vector<gint32> wanted_ids;
    GVariantIter iter;
    g_variant_iter_init(&iter, ids);
    gint32 id = 0;
    while (g_variant_iter_next(&iter, "i", &id)) wanted_ids.push_back(id);
    if (wanted_ids.empty()) {  // no ids: every item
      // The root counts as well: with two items the list becomes 0, 1, 2.
      for (int each = 0; each <= static_cast<int>(self->items_.size()); ++each) {
        wanted_ids.push_back(each);
      }
    }
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    for (gint32 each : wanted_ids) {
      // Unknown numbers are left out of the answer, so one outdated number does not fail the whole
      // request.
      if (self->known(each)) {
        g_variant_builder_add(&result, "(i@a{sv})", each, self->properties(each, names));
      }
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const char* property = nullptr;
    g_variant_get(params, "(i&s)", &id, &property);
    if (!self->known(id)) return unknown_item();
    // properties() returns a floating reference, which is sunk here so that the pointer owns it.
    // The lookup then returns the value without its variant wrapper and with a new reference, so
    // value needs its own unref after "(v)" has wrapped it again.
    VariantPtr props(g_variant_ref_sink(self->properties(id, nullptr)));
    GVariant* value = g_variant_lookup_value(props.get(), property, nullptr);
    if (!value) {
      return g_dbus_method_invocation_return_dbus_error(invocation, kInvalidArgs,
                                                        "unknown property");
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (name == "Event") {
    gint32 id = 0;
    const char* event_id = nullptr;
    g_variant_get(params, "(i&svu)", &id, &event_id, nullptr, nullptr);
    // event_id points into params, which may be freed once the reply is given, hence the copy.
    std::string event(event_id);
    if (!self->known(id)) return unknown_item();
    // Answer before acting: "退出" ends the loop, and the reply should still go out.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    self->event(id, event);
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(params, "(a(isvu))", &events);
    std::vector<std::pair<gint32, std::string>> valid;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    const char* event_id = nullptr;
    std::size_t count = 0;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event_id, nullptr, nullptr)) {
      ++count;
      // Good and bad numbers are sorted before anything runs. With two items, events for 1 and 9
      // give the reply [9] and then run the one for 1; an event for 9 alone is an error, and an
      // empty group gets an empty list.
      if (self->known(id)) {
        valid.emplace_back(id, event_id);
      } else {
        g_variant_builder_add(&errors, "i", id);
      }
    }
    g_variant_iter_free(events);
    if (count > 0 && valid.empty()) {
      // No g_variant_new() will end this builder on the error path, so its memory has to be
      // released by hand.
      g_variant_builder_clear(&errors);
      return unknown_item();
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    // event() checks the number again, which matters when an earlier handler in the same group has
    // shortened the list.
    for (const auto& [each, event] : valid) self->event(each, event);
  } else if (name == "AboutToShow") {
    gint32 id = 0;
    g_variant_get(params, "(i)", &id);
    if (!self->known(id)) return unknown_item();
    // The host need not fetch anything before showing the menu, because set_items() announces a
    // change when it happens.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    GVariantIter* ids = nullptr;
    g_variant_get(params, "(ai)", &ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
      if (!self->known(id)) g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(ids);
    // The first array, the items that need an update, is empty for the same reason as in
    // AboutToShow. It has no elements to take a type from, so the type is given.
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(@aiai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), &errors));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

// The returned value is floating and GDBus takes it over. A null result must come with the error
// set, as the last lines do.
GVariant* DbusMenu::on_property(GDBusConnection*, const char*, const char*, const char*,
                                const char* name, GError** error, gpointer) {
  std::string_view property(name);
  if (property == "Version") return g_variant_new_uint32(3);
  if (property == "TextDirection") return g_variant_new_string("ltr");
  if (property == "Status") return g_variant_new_string("normal");
  if (property == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "unknown property %s", name);
  return nullptr;
}

}  // namespace lumora::desktop
