// The org.kde.StatusNotifierItem object, its registration and the move to XEmbed.
#include "platform/linux/tray_sni.hpp"

#include <unistd.h>

#include <string_view>
#include <utility>

#include "platform/linux/tray_xembed.hpp"

namespace lumora::desktop {
namespace {

// Puts the tray icon on the session bus as a StatusNotifierItem object and keeps it registered
// when the watcher restarts. host_bus() looks for a host, then create() runs build(), which
// decodes the pixels, registers the object, exports the menu and registers with the watcher. After
// that GDBus callbacks drive it: a vanished watcher brings in the XEmbed fallback, a new one
// replaces it again. settings_ is the shared state: property reads are answered from it and the
// fallback is built from it, so setters store there before they signal hosts and pass the value
// on.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
// A watcher that does not answer within this must not hold up start-up for long.
constexpr int kCallTimeoutMs = 3000;

// GDBus checks incoming calls and property reads against this XML before the handlers run. A
// property listed here needs a branch in on_property() that returns exactly the type given.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

// For variants held with a full reference, such as call replies and values unpacked with "v".
// Newly built floating variants go straight to the GLib call that consumes them.
struct VariantUnref {
  void operator()(GVariant* v) const {
    if (v) g_variant_unref(v);
  }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// The result is borrowed from the static node, so callers must not unref it. A failed parse is
// remembered as null too, and build() then fails for each icon.
GDBusInterfaceInfo* interface_info() {
  // Parsed once for the life of the process.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node ? g_dbus_node_info_lookup_interface(node, kItemInterface) : nullptr;
}

// The library's text, without the D-Bus error name that GDBus puts in front of a peer's.
std::string error_text(const gtk::ErrorPtr& error) {
  if (!error) return "";
  // Edits the message in place, so the error object is changed for later readers as well.
  g_dbus_error_strip_remote_error(error.get());
  return error->message;
}

// With no children to infer it from, the element type has to be given. The result is floating, and
// the enclosing variant or GDBus takes it over.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Finishing the call frees the reply; a failure is dropped. It uses no user data, so it may run
// after the icon that started the call is gone.
void drop_reply(GObject* bus, GAsyncResult* result, gpointer) {
  VariantPtr(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr));
}

}  // namespace

// Null stands for every kind of "no": no session bus, no watcher, a timeout or no host, and
// TrayIcon::create() then takes XEmbed. The call blocks. The connection is the process-wide shared
// one, which is why a second icon can find the item path taken in build().
gtk::ObjectPtr<GDBusConnection> SniTrayIcon::host_bus() {
  GError* raw = nullptr;
  gtk::ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  gtk::ErrorPtr error(raw);
  if (!bus) return nullptr;
  // The first error already belongs to `error`, and GLib wants the pointer null when a call
  // starts.
  raw = nullptr;
  VariantPtr reply(g_dbus_connection_call_sync(
      bus.get(), kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &raw));
  error.reset(raw);
  if (!reply) return nullptr;
  GVariant* value_raw = nullptr;
  g_variant_get(reply.get(), "(v)", &value_raw);
  VariantPtr value(value_raw);
  // The "(v)" reply type only promises some variant; reading a boolean out of another type would
  // be a GLib usage error.
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) return nullptr;
  if (!g_variant_get_boolean(value.get())) return nullptr;
  return bus;
}

SniTrayIcon::SniTrayIcon(Key, gtk::ObjectPtr<GDBusConnection> bus, TraySettings settings,
                         TrayHandlers handlers)
    : bus_(std::move(bus)),
      settings_(std::move(settings)),
      handlers_(std::move(handlers)),
      cancellable_(g_cancellable_new()) {}

// Cancelling comes first: async calls still under way then finish as cancelled, and their
// callbacks return without touching this object. The watch and the subscription end before the
// members their callbacks use. Each handle is tested, so this also cleans up after a build() that
// stopped halfway.
SniTrayIcon::~SniTrayIcon() {
  g_cancellable_cancel(cancellable_.get());
  if (watch_) g_bus_unwatch_name(watch_);
  if (host_signals_) g_dbus_connection_signal_unsubscribe(bus_.get(), host_signals_);
  fallback_.reset();
  menu_.reset();
  if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
  // The shared connection can outlive the icon and would keep the name, so it is given back
  // explicitly. It is empty for an icon at a path of its own, or when build() never got the name.
  if (!bus_name_.empty()) {
    g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ReleaseName",
                           g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           -1, nullptr, &drop_reply, nullptr);
  }
  // The process usually ends right after: replies already sent (the "退出" click) must get out.
  g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
}

Result<std::unique_ptr<SniTrayIcon>> SniTrayIcon::create(gtk::ObjectPtr<GDBusConnection> bus,
                                                         TraySettings settings,
                                                         TrayHandlers handlers) {
  auto icon = std::make_unique<SniTrayIcon>(Key{}, std::move(bus), std::move(settings),
                                            std::move(handlers));
  // On failure the half-built icon is destroyed on return, and its destructor undoes the steps
  // already done.
  if (auto built = icon->build(); !built) return fail(built.error());
  return icon;
}

// The icon's pixels as the StatusNotifier host wants them.
Result<void> SniTrayIcon::take_icon() {
  auto pixbuf = decode_tray_icon(settings_.icon_png);
  if (!pixbuf) return fail(pixbuf.error());
  // Cleared only after decoding succeeded, so a bad PNG leaves the previous pixels in place. With
  // no icon the buffer stays empty, and icon_pixmaps() answers with an empty array.
  icon_argb_.clear();
  icon_width_ = icon_height_ = 0;
  if (GdkPixbuf* image = pixbuf->get()) {
    icon_width_ = gdk_pixbuf_get_width(image);
    icon_height_ = gdk_pixbuf_get_height(image);
    const int channels = gdk_pixbuf_get_n_channels(image);
    // Rows may be padded, so the next row starts at the stride, not at width times channels.
    const int stride = gdk_pixbuf_get_rowstride(image);
    const bool alpha = gdk_pixbuf_get_has_alpha(image);
    const guchar* pixels = gdk_pixbuf_read_pixels(image);
    // The cast comes first so that the whole product is computed as size_t; 22 by 22 pixels
    // reserve 1936 bytes.
    icon_argb_.reserve(static_cast<std::size_t>(icon_width_) * icon_height_ * 4);
    for (int y = 0; y < icon_height_; ++y) {
      for (int x = 0; x < icon_width_; ++x) {
        const guchar* p = pixels + y * stride + x * channels;
        // Pixbuf bytes run R, G, B, A, while the host wants A first: 10, 20, 30, 128 becomes 128,
        // 10, 20, 30. Without an alpha channel p[3] would belong to the next pixel, so 255,
        // opaque, is used.
        icon_argb_.insert(icon_argb_.end(), {alpha ? p[3] : guchar{255}, p[0], p[1], p[2]});
      }
    }
  }
  return {};
}

// Decoding runs first so that a bad image fails before anything is on the bus. The object and menu
// are in place before the watcher hears of them, because a host may read them at once. The bus
// calls block, each for at most kCallTimeoutMs.
Result<void> SniTrayIcon::build() {
  if (auto icon = take_icon(); !icon) return fail(icon.error());

  GDBusInterfaceInfo* info = interface_info();
  if (!info) return fail("创建托盘图标失败");
  static const GDBusInterfaceVTable vtable{
      &SniTrayIcon::on_method, &SniTrayIcon::on_property, nullptr, {}};
  // The first icon sits where hosts look by default: /StatusNotifierItem on a name of its own.
  // Icons that pages add share the connection, so they live at paths named after their id and
  // the watcher learns the path instead of a name.
  item_path_ = kItemPath;
  menu_path_ = std::string(DbusMenu::kObjectPath);
  GError* raw = nullptr;
  registration_ = g_dbus_connection_register_object(bus_.get(), item_path_.c_str(), info, &vtable,
                                                    this, nullptr, &raw);
  gtk::ErrorPtr error(raw);
  // True only when this connection already has an item at the default path. After any other error
  // registration_ stays 0 and the check below reports it.
  const bool beside = !registration_ && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_EXISTS);
  if (beside) {
    std::string element;
    // D-Bus path elements allow only ASCII letters, digits and underscores, so the id "page-1"
    // gives /StatusNotifierItem/page_1. An id whose path is taken fails at the second
    // registration.
    for (char c : settings_.id) element += g_ascii_isalnum(c) ? c : '_';
    item_path_ += "/" + element;
    menu_path_ += "/" + element;
    raw = nullptr;
    registration_ = g_dbus_connection_register_object(bus_.get(), item_path_.c_str(), info, &vtable,
                                                      this, nullptr, &raw);
    error.reset(raw);
  }
  if (!registration_) return fail("创建托盘图标失败: " + error_text(error));

  // The items are copied, not moved: on_watcher_vanished() later needs settings_.menu to build the
  // fallback. The lambda holds `this`, so the menu must not outlive the icon; the destructor
  // resets it.
  auto menu = DbusMenu::export_on(bus_.get(), menu_path_, settings_.menu,
                                  [this](std::string_view id) { handlers_.menu_item(id); });
  if (!menu) return fail(menu.error());
  menu_ = std::move(*menu);

  if (beside) {
    // The watcher gets the path in place of a name. bus_name_ stays empty, so the destructor
    // releases nothing that belongs to the first icon.
    service_ = item_path_;
    return register_and_watch();
  }

  // The name the watcher knows the item by; the object is in place before it appears.
  std::string name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  raw = nullptr;
  VariantPtr owned(g_dbus_connection_call_sync(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name.c_str(), 4u /* do not queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &raw));
  error.reset(raw);
  if (!owned) return fail("创建托盘图标失败: " + error_text(error));
  guint32 answer = 0;
  g_variant_get(owned.get(), "(u)", &answer);
  // In the D-Bus protocol 1 means the name is now ours and 4 that this connection already had it.
  // Since queueing is refused, a name held by another connection answers 3 and ends here.
  if (answer != 1 && answer != 4) return fail("创建托盘图标失败: " + name);
  // Set only once the name is owned, so the destructor never releases one it did not get.
  bus_name_ = name;
  service_ = name;
  return register_and_watch();
}

// This first registration is synchronous so that create() can report its failure; later ones go
// through register_with_watcher(). The subscription and watch start only after success.
Result<void> SniTrayIcon::register_and_watch() {
  GError* raw = nullptr;
  VariantPtr registered(g_dbus_connection_call_sync(
      bus_.get(), kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", service_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kCallTimeoutMs, nullptr, &raw));
  gtk::ErrorPtr error(raw);
  if (!registered) return fail("创建托盘图标失败: " + error_text(error));
  // host_bus() found a host a moment ago; the watcher tells when that changes.
  registered_ = true;
  host_registered_ = true;
  // No member is given, so all signals of the watcher's interface arrive and on_watcher_signal()
  // picks out the two about hosts.
  host_signals_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kWatcher, kWatcher, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &SniTrayIcon::on_watcher_signal, this, nullptr);

  // GDBus first reports the name's present state and then its changes, so a callback comes even if
  // nothing happened. watch_reported_ tells that report from a real change.
  watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                          &SniTrayIcon::on_watcher_appeared,
                                          &SniTrayIcon::on_watcher_vanished, this, nullptr);
  return {};
}

// Runs from a main loop callback and so must not block. If the call fails, registered_ and the
// fallback stay as they were.
void SniTrayIcon::register_with_watcher() {
  g_dbus_connection_call(
      bus_.get(), kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", service_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kCallTimeoutMs, cancellable_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        GError* raw = nullptr;
        VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
        gtk::ErrorPtr error(raw);
        // Must come before any use of `data`: a cancelled call means the destructor has run and
        // the pointer is dangling.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        if (!reply) return;
        // Back with a watcher: the XEmbed stand-in goes.
        auto* self = static_cast<SniTrayIcon*>(data);
        // The fallback goes only now that the watcher has accepted the item, so a failed
        // registration does not cost the user the XEmbed icon. Whether the new watcher has a host
        // is still unknown, hence the question that follows.
        self->fallback_.reset();
        self->registered_ = true;
        self->ask_for_host();
      },
      this);
}

// Refreshes host_registered_ without blocking. An error, a timeout or a reply of another type
// counts as no host. The answer affects is_shown() alone; only on_watcher_vanished() starts the
// fallback.
void SniTrayIcon::ask_for_host() {
  g_dbus_connection_call(
      bus_.get(), kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancellable_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        GError* raw = nullptr;
        VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
        gtk::ErrorPtr error(raw);
        // As in register_with_watcher(), the object may be gone after a cancel, so this return
        // precedes the write through `data`.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        bool host = false;
        if (reply) {
          GVariant* value_raw = nullptr;
          g_variant_get(reply.get(), "(v)", &value_raw);
          VariantPtr value(value_raw);
          host = g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN) &&
                 g_variant_get_boolean(value.get());
        }
        static_cast<SniTrayIcon*>(data)->host_registered_ = host;
      },
      this);
}

void SniTrayIcon::on_watcher_signal(GDBusConnection*, const char*, const char*, const char*,
                                    const char* signal, GVariant*, gpointer data) {
  std::string_view name(signal);
  // A host that leaves may not have been the only one: the watcher's answer decides.
  if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered") {
    static_cast<SniTrayIcon*>(data)->ask_for_host();
  }
}

// While a fallback exists its own state decides, since both watcher flags were cleared when it was
// made. Otherwise an icon hidden by set_visible(false) counts as not shown even though it is
// registered.
bool SniTrayIcon::is_shown() const {
  if (fallback_) return fallback_->is_shown();
  return registered_ && host_registered_ && settings_.visible;
}

// Example: the first report brings owner :1.5, which is stored and nothing more. The watcher
// restarts, on_watcher_vanished() clears the owner, and :1.9 then leads to a new registration. If
// the very first report was a vanish, the next appearance registers too.
void SniTrayIcon::on_watcher_appeared(GDBusConnection*, const char*, const char* owner,
                                      gpointer data) {
  auto* self = static_cast<SniTrayIcon*>(data);
  bool again = self->watch_reported_;
  self->watch_reported_ = true;
  if (owner == self->watcher_owner_) return;
  self->watcher_owner_ = owner;
  // The first report is the watcher that build() registered with; a later one is new.
  if (again) self->register_with_watcher();
}

// Setting watch_reported_ here makes the next appearance count as a new watcher. Clearing the
// owner lets even the same owner register again.
void SniTrayIcon::on_watcher_vanished(GDBusConnection*, const char*, gpointer data) {
  auto* self = static_cast<SniTrayIcon*>(data);
  self->watch_reported_ = true;
  self->watcher_owner_.clear();
  self->registered_ = false;
  self->host_registered_ = false;
  if (self->fallback_) return;
  // Best effort: without an XEmbed tray either, the icon simply waits for a watcher.
  if (auto icon = XembedTrayIcon::create(self->settings_, self->handlers_)) {
    // Built from copies of settings_ and handlers_, so it starts with whatever the setters stored
    // last and reports to the same handlers.
    self->fallback_ = std::move(*icon);
  }
}

// An array with a single size in it: width, height and the ARGB bytes. The bytes are copied into
// the variant, so a later set_icon() cannot change a reply on its way.
GVariant* SniTrayIcon::icon_pixmaps() const {
  if (icon_argb_.empty()) return no_pixmaps();
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  g_variant_builder_add(
      &pixmaps, "(ii@ay)", icon_width_, icon_height_,
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon_argb_.data(), icon_argb_.size(), 1));
  return g_variant_builder_end(&pixmaps);
}

void SniTrayIcon::on_method(GDBusConnection*, const char*, const char*, const char*,
                            const char* method, GVariant*, GDBusMethodInvocation* invocation,
                            gpointer data) {
  auto* self = static_cast<SniTrayIcon*>(data);
  std::string_view name(method);
  // Every method gets an empty reply, and before the handler runs, so the host does not wait for
  // the application's work. This call also consumes the invocation, which must not be used again.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The primary activation is the left click of the XEmbed icon. The secondary one and
  // scrolling mean nothing here; the context menu is the host's, drawn from dbusmenu.
  if (name == "Activate" && !self->settings_.menu_on_left_click) {
    // One Activate gives one event, already in the released state; no press comes before it. With
    // menu_on_left_click set the click is left to the host, which opens the menu.
    self->handlers_.mouse({.kind = tray::TrayMouseEvent::Kind::click,
                           .button = tray::MouseButton::left,
                           .state = tray::ClickState::released});
  }
}

// Values are built from settings_ at each read, so a setter needs only to store and signal. GDBus
// takes over the returned variant; null has to come with `error` set.
GVariant* SniTrayIcon::on_property(GDBusConnection*, const char*, const char*, const char*,
                                   const char* name, GError** error, gpointer data) {
  auto* self = static_cast<SniTrayIcon*>(data);
  std::string_view property(name);
  const TraySettings& s = self->settings_;
  if (property == "Category") return g_variant_new_string("ApplicationStatus");
  if (property == "Id") return g_variant_new_string(s.id.c_str());
  if (property == "Title")
    return g_variant_new_string((s.title.empty() ? s.tooltip : s.title).c_str());
  // Hiding does not unregister the item; it only becomes Passive, and it is up to the host to stop
  // drawing it.
  if (property == "Status") return g_variant_new_string(s.visible ? "Active" : "Passive");
  if (property == "WindowId") return g_variant_new_int32(0);
  if (property == "Menu") return g_variant_new_object_path(self->menu_path_.c_str());
  // A host opens the menu on the primary click of an item that is only a menu.
  if (property == "ItemIsMenu") return g_variant_new_boolean(s.menu_on_left_click);
  if (property == "IconPixmap") return self->icon_pixmaps();
  if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") return no_pixmaps();
  if (property == "ToolTip") {
    // The fields are icon name, icon pixels, title and description; the tooltip text goes in as
    // the title.
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), s.tooltip.c_str(), "");
  }
  if (property == "IconThemePath" || property == "IconName" || property == "OverlayIconName" ||
      property == "AttentionIconName" || property == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  // GDBus refuses names missing from kIntrospection by itself, so this answers for a property
  // listed there without a branch above.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "unknown property %s", name);
  return nullptr;
}

}  // namespace lumora::desktop

namespace lumora::desktop {

// A null destination broadcasts to every listener. Apart from NewStatus the signals carry no
// value, and hosts read the property again, so settings_ must be up to date before this is called.
void SniTrayIcon::signal(const char* name, GVariant* params) {
  g_dbus_connection_emit_signal(bus_.get(), nullptr, item_path_.c_str(), kItemInterface, name,
                                params, nullptr);
}

Result<void> SniTrayIcon::set_icon(std::vector<unsigned char> png) {
  // take_icon() reads settings_.icon_png, so the new bytes go in first. If they do not decode, the
  // old ones are put back; the old pixels were never cleared, so both still match.
  std::vector<unsigned char> before = std::exchange(settings_.icon_png, std::move(png));
  if (auto icon = take_icon(); !icon) {
    settings_.icon_png = std::move(before);
    return fail(icon.error());
  }
  signal("NewIcon");
  if (fallback_) return fallback_->set_icon(settings_.icon_png);
  return {};
}

void SniTrayIcon::set_menu(std::vector<TrayMenuItem> menu) {
  // Kept even without a fallback, because one created later takes its menu from here.
  settings_.menu = menu;
  if (menu_) menu_->set_items(menu);
  if (fallback_) fallback_->set_menu(std::move(menu));
}

void SniTrayIcon::set_tooltip(std::string text) {
  settings_.tooltip = text;
  signal("NewToolTip");
  // Title answers with the tooltip while no title is set, so a new tooltip can change it as well.
  signal("NewTitle");
  if (fallback_) fallback_->set_tooltip(std::move(text));
}

void SniTrayIcon::set_title(std::string text) {
  // An empty text makes Title fall back to the tooltip again.
  settings_.title = text;
  signal("NewTitle");
  if (fallback_) fallback_->set_title(std::move(text));
}

void SniTrayIcon::set_visible(bool visible) {
  settings_.visible = visible;
  // This signal carries the new state itself, in the same words on_property() gives for Status.
  signal("NewStatus", g_variant_new("(s)", visible ? "Active" : "Passive"));
  if (fallback_) fallback_->set_visible(visible);
}

void SniTrayIcon::set_menu_on_left_click(bool on) {
  // on_method() reads this at each Activate, so clicks follow it at once. kIntrospection has no
  // signal for ItemIsMenu, so none is sent.
  settings_.menu_on_left_click = on;
  if (fallback_) fallback_->set_menu_on_left_click(on);
}

}  // namespace lumora::desktop
