// The GTK window with its WebKit view: the lumora:// scheme, the bridge, drags and closing.
#include "platform/linux/desktop_window.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>

#include "lib/window_shortcuts.hpp"
#include "platform/linux/glib_ptr.hpp"
#include "platform/linux/png_image.hpp"

namespace lumora::desktop {

using gtk::BytesPtr;
using gtk::CharPtr;
using gtk::ErrorPtr;
using gtk::ObjectPtr;

namespace {

// Runs one GTK window around a WebKit view whose pages are served by the program itself under a
// custom scheme. build() sets up the web context, the injected scripts, the view and the window in
// that order; afterwards signals drive the static callbacks, which get the object back through
// their data pointer. Page requests go to the serve handler, script messages to the message
// handler, whose answer returns through post, and foreign addresses and file drags to handlers of
// their own. When GTK destroys the window, on_destroy clears the widget pointers and sets
// destroyed_, which later calls such as show() check first.
constexpr const char* kMessageChannel = "lumora";
// The script world of the bridge: page scripts run in another one and never see it.
constexpr const char* kBridgeWorld = "lumora-bridge";

// "lumora://app/login/?_rsc=1#x" → "/login/"; nullopt for another host.
std::optional<std::string> request_path(std::string_view uri, std::string_view scheme,
                                        std::string_view host) {
  std::string prefix = std::string(scheme) + "://" + std::string(host);
  if (!uri.starts_with(prefix)) return std::nullopt;
  uri.remove_prefix(prefix.size());
  if (!uri.empty() && uri.front() != '/' && uri.front() != '?' && uri.front() != '#') {
    return std::nullopt;  // a longer host such as "app2"
  }
  std::size_t end = uri.find_first_of("?#");
  return std::string(uri.substr(0, end == std::string_view::npos ? uri.size() : end));
}

// A custom-scheme request has to be finished explicitly, with an error here or with a response, or
// the page would wait for it forever.
void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
  ErrorPtr error(g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST,
                                     message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

}  // namespace

// Only stores its arguments. The GTK and WebKit objects are made in build(), which can return a
// failure where a constructor could not.
DesktopWindow::DesktopWindow(Key, WindowSettings settings, WindowHandlers handlers)
    : settings_(std::move(settings)), handlers_(std::move(handlers)) {}

// Destroying the widget emits "destroy", so on_destroy still runs here, while the members exist.
// If GTK destroyed the window earlier, only the reference taken in build() is left to drop. The
// null checks cover a build() that stopped before making these objects.
DesktopWindow::~DesktopWindow() {
  if (window_) {
    if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
  if (context_) g_object_unref(context_);
}

// build() hands the object's address to signal handlers, so the window lives on the heap and must
// not move afterwards. When build() fails, the unique_ptr goes out of scope and the destructor
// releases what had been made so far.
Result<std::unique_ptr<DesktopWindow>> DesktopWindow::create(WindowSettings settings,
                                                             WindowHandlers handlers) {
  auto window = std::make_unique<DesktopWindow>(Key{}, std::move(settings), std::move(handlers));
  if (auto built = window->build(); !built) return fail(built.error());
  return window;
}

Result<void> DesktopWindow::build() {
  // The error_code overload reports a failure without throwing, and a folder that already exists
  // is not an error.
  std::error_code ec;
  std::filesystem::create_directories(settings_.data_dir, ec);
  if (ec) return fail("无法创建数据目录 " + settings_.data_dir.string() + ": " + ec.message());

  // Web storage lives in the per-user data folder so that sessions survive restarts.
  ObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", settings_.data_dir.c_str(), "base-cache-directory",
      settings_.cache_dir.c_str(), nullptr));
  // The context keeps its own reference to the data manager, so the local one may end with this
  // function. The reference in context_ is dropped in the destructor.
  context_ = webkit_web_context_new_with_website_data_manager(data_manager.get());
  // Every page comes from the executable: no memory cache of other sites is worth keeping.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // The context keeps `this` as a bare pointer with no destroy notice, so this object must outlive
  // the requests it answers.
  webkit_web_context_register_uri_scheme(context_, settings_.scheme.c_str(), &on_scheme_request,
                                         this, nullptr);
  // A secure, CORS-enabled scheme: pages get a real origin, web storage and fetch().
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, settings_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, settings_.scheme.c_str());

  if (settings_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(&on_automation_started), this);
  }

  ObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  std::string allow = settings_.origin() + "/*";
  const char* allow_list[] = {allow.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(settings_.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);
  WebKitUserScript* bridge = webkit_user_script_new_for_world(
      settings_.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow_list, nullptr);
  webkit_user_content_manager_add_script(content.get(), bridge);
  webkit_user_script_unref(bridge);
  // The "with reply" kind gives the calling script a promise, which on_script_message settles
  // through the reply object it receives.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content.get(), kMessageChannel, kBridgeWorld);
  // The part after "::" is the signal's detail and must equal the registered channel name, or the
  // callback would not be called for it.
  std::string signal = std::string("script-message-with-reply-received::") + kMessageChannel;
  g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(&on_script_message), this);

  WebKitSettings* web_settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(web_settings,
                                              settings_.automation || settings_.devtools);
  webkit_settings_set_javascript_can_access_clipboard(web_settings, TRUE);
  // One window of ordinary pages: painting without the compositor's GPU process and
  // layer buffers halves the memory, and pages and video still draw.
  webkit_settings_set_hardware_acceleration_policy(web_settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  // The context, the content manager and the automation flag can only be set while the view is
  // constructed, so everything they carry has to be ready by now. The view holds its own
  // references to them.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                       "user-content-manager", content.get(), "settings",
                                       web_settings, "is-controlled-by-automation",
                                       settings_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(web_settings);

  // One window only: a page of our own asking for a new window opens in this one, any
  // other address leaves the app.
  g_signal_connect(view_, "create",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitNavigationAction* action,
                                  gpointer data) -> GtkWidget* {
                     auto* self = static_cast<DesktopWindow*>(data);
                     const char* uri =
                         webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                     // is_embedded() is false for a null address, so the load below gets a real
                     // one, and the other branch checks for null itself.
                     if (self->is_embedded(uri)) {
                       webkit_web_view_load_uri(view, uri);
                     } else if (uri && self->handlers_.open_outside) {
                       self->handlers_.open_outside(uri);
                     }
                     // Returning no view tells WebKit that no new window was made; the request has
                     // already been dealt with above.
                     return nullptr;
                   }),
                   this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&on_decide_policy), this);
  // File drags are ours: ahead of the web view's own handlers, which would open the file.
  g_signal_connect(view_, "drag-motion", G_CALLBACK(&on_drag_motion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(&on_drag_leave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(&on_drag_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(&on_drag_data_received), this);

  // GTK owns the reference that comes with a new toplevel window and drops it on destruction. The
  // extra one keeps window_ a valid object until our destructor, even after the user has closed
  // the window.
  window_ = GTK_WINDOW(g_object_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  g_signal_connect(window_, "destroy", G_CALLBACK(&on_destroy), this);
  gtk_window_set_title(window_, settings_.title.c_str());
  gtk_window_set_default_size(window_, settings_.width, settings_.height);
  GdkGeometry hints{};
  hints.min_width = settings_.min_width;
  hints.min_height = settings_.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window_, TRUE);
  gtk_window_set_decorated(window_, TRUE);
  // Every size we have: the window manager picks the one it draws.
  GList* icons = nullptr;
  // A decoding error ends build(), while an icon that decodes to nothing is skipped. release()
  // passes each reference to the list, so both ways out have to free the list together with its
  // elements.
  for (auto png : settings_.icons_png) {
    auto icon = decode_png(png);
    if (!icon) {
      g_list_free_full(icons, g_object_unref);
      return fail("读取窗口图标失败: " + icon.error());
    }
    if (*icon) icons = g_list_append(icons, icon->release());
  }
  gtk_window_set_icon_list(window_, icons);
  g_list_free_full(icons, g_object_unref);
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Packed from the end, the view stays below a menu bar that set_menu_bar() later packs from the
  // start. The box owns the view and the window owns the box, so both go when the window is
  // destroyed.
  gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&on_delete_event), this);
  // Ahead of the web view: the window's own keys work whatever the page does with keys.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&on_key_press), this);
  return {};
}

// The closing slash makes the first request reach the serve handler as "/" and not as an empty
// path.
void DesktopWindow::load_start_page() {
  std::string start = settings_.origin() + "/";
  webkit_web_view_load_uri(view_, start.c_str());
}

void DesktopWindow::show() {
  if (!destroyed_) gtk_widget_show_all(GTK_WIDGET(window_));
}

void DesktopWindow::hide() {
  if (!destroyed_) gtk_widget_hide(GTK_WIDGET(window_));
}

// Presenting raises the window; the grab then puts the keyboard focus into the page, so typing
// goes there at once.
void DesktopWindow::focus() {
  if (destroyed_) return;
  gtk_window_present(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void DesktopWindow::minimize() {
  if (!destroyed_) gtk_window_iconify(window_);
}

void DesktopWindow::unminimize() {
  if (!destroyed_) gtk_window_deiconify(window_);
}

// view_ is null once the window is destroyed, so the answer is then the neutral 100 %.
double DesktopWindow::zoom_level() const {
  return destroyed_ ? 1.0 : webkit_web_view_get_zoom_level(view_);
}

void DesktopWindow::set_zoom_level(double level) {
  if (!destroyed_) webkit_web_view_set_zoom_level(view_, level);
}

bool DesktopWindow::is_visible() const {
  return !destroyed_ && gtk_widget_get_visible(GTK_WIDGET(window_));
}

// Takes over `bar`: it replaces the current one, and null just removes that. After the window's
// destruction nothing else would own the new bar, so it is destroyed right away. The bar passed in
// must not be the current one, which is destroyed before the new one is packed.
void DesktopWindow::set_menu_bar(GtkWidget* bar) {
  if (destroyed_) {
    if (bar) gtk_widget_destroy(bar);
    return;
  }
  if (menu_bar_) gtk_widget_destroy(menu_bar_);
  menu_bar_ = bar;
  if (!bar) return;
  gtk_box_pack_start(GTK_BOX(box_), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
}

// Returns whether the inspector was toggled: false means that the window is gone or the settings
// do not allow developer tools.
bool DesktopWindow::toggle_devtools() {
  if (destroyed_ || !settings_.devtools) return false;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  // An inspector that shows has a web view of its own.
  if (webkit_web_inspector_get_web_view(inspector)) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return true;
}

// The one test for "our own page", shared by navigation, new windows and the bridge. A null
// address, as a view has before its first load, is not embedded.
bool DesktopWindow::is_embedded(const char* uri) const {
  return uri && request_path(uri, settings_.scheme, settings_.host).has_value();
}

bool DesktopWindow::shows_embedded_page() const {
  return !destroyed_ && is_embedded(webkit_web_view_get_uri(view_));
}

// The script is dropped, not queued, when another page is showing. It runs in the page's own
// script world, not the bridge's, and with no callback given its result and exceptions are
// ignored.
void DesktopWindow::run_in_embedded_page(const std::string& script) {
  if (!shows_embedded_page()) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Each way out finishes the request exactly once. A missing asset ends as a failed load and not as
// a page with status 404, since the only status sent is 200.
void DesktopWindow::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  auto path = request_path(webkit_uri_scheme_request_get_uri(request), self->settings_.scheme,
                           self->settings_.host);
  if (!path) return fail_request(request, "unknown host");
  auto asset = self->handlers_.serve(*path);
  if (!asset) return fail_request(request, "not found");

  // The body moves to the heap because WebKit may read the stream after this function returns. The
  // bytes point into that string without a copy, and the free function deletes it with the last
  // reference. data() is taken after the move, since a short string's characters move along with
  // the object.
  auto* body = std::make_unique<std::string>(std::move(asset->body)).release();
  BytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body));
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(
      stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              self->settings_.origin().c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean DesktopWindow::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                          WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  // Only pages of the embedded origin may reach the host; anything else gets no answer
  // beyond a refusal.
  if (!self->shows_embedded_page() || !jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "forbidden");
    return TRUE;
  }
  CharPtr text(jsc_value_to_string(value));
  JSCContext* js = jsc_value_get_context(value);
  // The answer may come after this function has returned, so the script context and the reply each
  // get an extra reference, which the posted function releases.
  g_object_ref(js);
  webkit_script_message_reply_ref(reply);
  // Copies of the callback share this flag, and exchange() lets just the first answer through. A
  // second one would use the reply and the context after their references were released.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // post is copied into the callback, so a late answer does not need the window object. WebKit and
  // script objects are touched only inside the posted function, so post has to run it on the GTK
  // thread.
  self->handlers_.message(text.get(),
                          [js, reply, answered, post = self->handlers_.post](std::string answer) {
                            if (answered->exchange(true)) return;
                            post([js, reply, answer = std::move(answer)] {
                              ObjectPtr<JSCValue> result(jsc_value_new_string(js, answer.c_str()));
                              webkit_script_message_reply_return_value(reply, result.get());
                              webkit_script_message_reply_unref(reply);
                              g_object_unref(js);
                            });
                          });
  // TRUE tells WebKit that the message is taken care of, even though the reply may follow later.
  return TRUE;
}

gboolean DesktopWindow::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  bool allow = !self->handlers_.close_requested || self->handlers_.close_requested();
  // GTK reads the result the other way round: FALSE lets its default handler destroy the window,
  // TRUE keeps it open. Without a close_requested handler the window closes.
  return allow ? FALSE : TRUE;
}

namespace {

// The character a key types, read from the first keyboard layout when the active one is
// not Latin, so that Ctrl+Q stays Ctrl+Q on any layout.
char32_t key_character(const GdkEventKey* event) {
  char32_t c = gdk_keyval_to_unicode(event->keyval);
  // On a Russian layout the Q key types "й", U+0439, which is not below 0x80, so the same physical
  // key is looked up again in layout group 0, where a Latin first layout gives "q".
  if (c != 0 && c < 0x80) return c;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  guint keyval = 0;
  if (gdk_keymap_translate_keyboard_state(
          keymap, event->hardware_keycode,
          static_cast<GdkModifierType>(event->state & GDK_SHIFT_MASK), 0, &keyval, nullptr, nullptr,
          nullptr)) {
    return gdk_keyval_to_unicode(keyval);
  }
  // Reached when the first layout has nothing for this key either; the active layout's character
  // is then the best answer.
  return c;
}

}  // namespace

gboolean DesktopWindow::on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  // The default mask leaves out Caps Lock and Num Lock, so the shortcuts work whether or not those
  // are on.
  const guint mods = event->state & gtk_accelerator_get_default_mod_mask();
  KeyChord chord{.character = key_character(event),
                 .control = (mods & GDK_CONTROL_MASK) != 0,
                 .other_modifier = (mods & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK |
                                            GDK_META_MASK)) != 0};
  // FALSE passes the key on to the focused widget, normally the page; TRUE ends its handling here,
  // so the page never sees it.
  switch (window_shortcut(chord)) {
    case WindowShortcut::none:
      return FALSE;
    case WindowShortcut::quit:
      if (self->handlers_.quit_requested) self->handlers_.quit_requested();
      return TRUE;
    case WindowShortcut::zoom_in:
      // The step starts from the view's actual level: from 1.0 it goes to 1.1, and at 3.0, the
      // last step, it stays.
      self->set_zoom_level(zoom_in(self->zoom_level()));
      return TRUE;
    case WindowShortcut::zoom_out:
      self->set_zoom_level(zoom_out(self->zoom_level()));
      return TRUE;
    case WindowShortcut::zoom_reset:
      self->set_zoom_level(1.0);
      return TRUE;
  }
  return FALSE;
}

gboolean DesktopWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer data) {
  // Other decisions, such as those about responses, keep WebKit's default. A request for a new
  // window reaches the "create" handler instead.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* self = static_cast<DesktopWindow*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The window shows the app and nothing else, in no frame: another address that the user
  // followed goes to the system's handler (the opener decides which), and the app stays
  // where it was. Empty frames are harmless.
  if (self->is_embedded(uri) || (uri && (std::string_view(uri) == "about:blank" ||
                                         std::string_view(uri) == "about:srcdoc"))) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  // A redirect or a frame that loads without a click is dropped silently, so a page cannot open
  // outside programs on its own.
  if (uri && webkit_navigation_action_is_user_gesture(action) && self->handlers_.open_outside) {
    self->handlers_.open_outside(uri);
  }
  return TRUE;
}

namespace {

// Looks only at the offered types, since the data itself is not available before the drop. The
// list belongs to the drag context and is not freed here.
bool carries_files(GdkDragContext* context) {
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) return true;
  }
  return false;
}

}  // namespace

void DesktopWindow::report_drag(FileDrag drag) {
  if (handlers_.file_drag) handlers_.file_drag(drag);
}

gboolean DesktopWindow::on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                       guint time, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  if (!carries_files(context)) return FALSE;  // a drag inside the page: the web view's
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  // The context pointer identifies the drag: a new one reports enter once and clears a stale drop
  // mark. Each motion, the first included, then reports over.
  if (self->file_drag_ != context) {
    self->file_drag_ = context;
    self->dropping_ = false;
    self->report_drag({.kind = FileDrag::Kind::enter, .x = x, .y = y});
  }
  self->report_drag({.kind = FileDrag::Kind::over, .x = x, .y = y});
  g_signal_stop_emission_by_name(widget, "drag-motion");
  return TRUE;
}

void DesktopWindow::on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint,
                                  gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  if (self->file_drag_ != context) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends a leave right before a drop as well: only a leave without a drop counts.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer d) -> gboolean {
        auto* w = static_cast<DesktopWindow*>(d);
        // Runs from the main loop, after the leave signal has returned. If a drop followed,
        // dropping_ is set, or the data has already arrived and file_drag_ is null; in both cases
        // no leave is reported.
        if (w->file_drag_ && !w->dropping_) {
          w->file_drag_ = nullptr;
          w->report_drag({.kind = FileDrag::Kind::leave});
        }
        return G_SOURCE_REMOVE;
      },
      self, nullptr);
}

gboolean DesktopWindow::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                     guint time, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  if (self->file_drag_ != context) return FALSE;
  // Marks the drag before the deferred check from on_drag_leave can run, so that check does not
  // report the drop as a leave.
  self->dropping_ = true;
  // The position is kept because the file list arrives later, in on_drag_data_received, which
  // reports the drop with these coordinates.
  self->drop_x_ = x;
  self->drop_y_ = y;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  g_signal_stop_emission_by_name(widget, "drag-drop");
  return TRUE;
}

void DesktopWindow::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                          GtkSelectionData* selection, guint, guint time,
                                          gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  // Ignores data that on_drag_drop did not ask for, so the web view's own requests still reach its
  // handler.
  if (self->file_drag_ != context || !self->dropping_) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  FileDrag drop{.kind = FileDrag::Kind::drop, .x = self->drop_x_, .y = self->drop_y_};
  // Null when the selection holds no address list. The loop and g_strfreev both accept that, and
  // the drop is then reported with no paths.
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** u = uris; u && *u; ++u) {
    // Local files only, as absolute paths; other addresses are not files to take.
    CharPtr path(g_filename_from_uri(*u, nullptr, nullptr));
    if (path && g_path_is_absolute(path.get())) drop.paths.emplace_back(path.get());
  }
  g_strfreev(uris);
  // Reports success but asks the source not to delete anything: the files are only read from where
  // they are.
  gtk_drag_finish(context, TRUE, FALSE, time);
  // The state is cleared before the report, so the handler already finds the drag finished and a
  // new one starts with enter.
  self->file_drag_ = nullptr;
  self->dropping_ = false;
  self->report_drag(std::move(drop));
}

// The view, the box and the menu bar are destroyed along with the window, so their pointers are
// cleared. window_ stays, because our own reference keeps it valid for the destructor.
void DesktopWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  self->destroyed_ = true;
  self->view_ = nullptr;
  self->box_ = nullptr;
  self->menu_bar_ = nullptr;
}

void DesktopWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                          gpointer data) {
  auto* self = static_cast<DesktopWindow*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, self->settings_.app_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Numbers that are missing stay 0: "1.2" is reported as 1.2.0, and a text without a leading
  // number as 0.0.0.
  std::sscanf(self->settings_.app_version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The driver's "new window" is always our one main view.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                     // WebKit accepts only a view made with is-controlled-by-automation here,
                     // which is why build() sets that property from the same automation setting.
                     return static_cast<DesktopWindow*>(d)->view_;
                   }),
                   self);
}

}  // namespace lumora::desktop
