// Window control, dialogs and the opener as GTK and GIO calls.
#include "platform/linux/page_services_gtk.hpp"

#include <filesystem>
#include <optional>
#include <string>

#include "lib/page_services.hpp"
#include "platform/linux/glib_ptr.hpp"

namespace lumora::desktop {
namespace {

std::string text_arg(const Json& args, const char* name, std::string fallback = {}) {
  auto it = args.find(name);
  // The fallback is used when the value is missing or not a string. An empty string that was given
  // is kept, so a dialog with title "" does not get the application's name.
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool bool_arg(const Json& args, const char* name) {
  auto it = args.find(name);
  // Only a JSON true counts. The number 1 and the string "true" both give false.
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

// GTK measures in logical units while the page gets physical pixels, so a window of 800 by 600 at
// scale 2 is reported as 1600 by 1200.
Json size_json(int w, int h, int scale) { return {{"width", w * scale}, {"height", h * scale}}; }
Json position_json(int x, int y, int scale) { return {{"x", x * scale}, {"y", y * scale}}; }

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  // A missing or unknown kind falls back to the information style.
  return GTK_MESSAGE_INFO;
}

// Dialogs answer through their "response" signal; the reply travels with the widget.
void on_response(GtkDialog* dialog, std::function<void(gint)> done) {
  // The callback is moved to the heap because it must outlive this call. GLib deletes it through
  // the closure's destroy function when the handler goes away with the dialog.
  auto* owned = std::make_unique<std::function<void(gint)>>(std::move(done)).release();
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        (*static_cast<std::function<void(gint)>*>(data))(response);
        // The dialog is destroyed after the callback has run, because the file dialog's callback
        // still reads the chosen names from it.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      owned, [](gpointer data, GClosure*) { delete static_cast<std::function<void(gint)>*>(data); },
      GConnectFlags(0));
}

Json chosen_files(GtkFileChooser* chooser, bool multiple) {
  if (!multiple) {
    gtk::CharPtr file(gtk_file_chooser_get_filename(chooser));
    // A chooser with no local file to name gives null instead of an empty string.
    return file ? Json(file.get()) : Json();
  }
  Json files = Json::array();
  // Both the list and each name in it belong to the caller. The JSON array copies each name before
  // it is freed.
  GSList* list = gtk_file_chooser_get_filenames(chooser);
  for (GSList* l = list; l; l = l->next) {
    files.push_back(static_cast<char*>(l->data));
    g_free(l->data);
  }
  g_slist_free(list);
  return files;
}

void add_filters(GtkFileChooser* chooser, const Json& args) {
  auto it = args.find("filters");
  // Without a list of filters the chooser is left as it is and shows every file.
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_arg(f, "name").c_str());
    if (auto ext = f.find("extensions"); ext != f.end() && ext->is_array()) {
      for (const auto& e : *ext) {
        // Extensions are given without the dot, so "png" becomes the pattern "*.png". Entries that
        // are not strings are skipped.
        if (e.is_string())
          gtk_file_filter_add_pattern(filter, ("*." + e.get<std::string>()).c_str());
      }
    }
    // The chooser takes over the filter's floating reference, so it is not freed here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

}  // namespace

Result<void> open_with_desktop(const std::string& target) {
  // The target is one element of the argument array and no shell is involved, so spaces and quotes
  // in it have no special meaning.
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  GError* raw = nullptr;
  // Returns once the child process has been started. Success therefore does not tell whether
  // xdg-open found a program for the target.
  gboolean ok = g_spawn_async(
      nullptr, const_cast<char**>(argv), nullptr,
      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
      nullptr, nullptr, nullptr, &raw);
  // Takes over the error, if there is one, so that each way out below frees it.
  gtk::ErrorPtr error(raw);
  if (!ok) return fail(std::string("无法打开: ") + (error ? error->message : target));
  return {};
}

namespace {

std::filesystem::path special_dir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  // GLib gives null when the user has no such directory configured. That becomes an empty path, as
  // a std::filesystem::path must not be built from null.
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

PathDirs desktop_dirs(const std::string& identifier) {
  // With an error code current_path() gives an empty path on failure, for instance when the
  // working directory has been deleted, instead of throwing.
  std::error_code ec;
  // Application directories are the user's base directories plus the identifier. With
  // /home/u/.local/share and "demo", data is /home/u/.local/share/demo and the logs go to
  // /home/u/.local/share/demo/logs.
  std::filesystem::path data = std::filesystem::path(g_get_user_data_dir()) / identifier;
  return {
      .app_data = data,
      .app_config = std::filesystem::path(g_get_user_config_dir()) / identifier,
      .app_cache = std::filesystem::path(g_get_user_cache_dir()) / identifier,
      .app_log = data / "logs",
      .download = special_dir(G_USER_DIRECTORY_DOWNLOAD),
      .document = special_dir(G_USER_DIRECTORY_DOCUMENTS),
      .home = g_get_home_dir(),
      .picture = special_dir(G_USER_DIRECTORY_PICTURES),
      .video = special_dir(G_USER_DIRECTORY_VIDEOS),
      .temp = g_get_tmp_dir(),
      .cwd = std::filesystem::current_path(ec),
  };
}

}  // namespace

// The later members are built from the earlier ones: dirs_ reads app_, and both menu_hooks() calls
// copy from hooks_. Members are initialised in the order of their declaration in the class, so
// hooks_ and app_ must be declared ahead of those that use them.
GtkPageServices::GtkPageServices(DesktopWindow& window, Hooks hooks, AppInfo app)
    : window_(window),
      hooks_(std::move(hooks)),
      app_(std::move(app)),
      dirs_(desktop_dirs(app_.identifier)),
      menus_(window, menu_hooks()),
      trays_(menus_, menu_hooks()) {}

MenuHooks GtkPageServices::menu_hooks() {
  // The two lambdas hold this, so menus_ and trays_ must not outlive this object. next_rid draws
  // on the same counter as image_op(), which keeps the rids of images, menus and tray icons
  // distinct from each other.
  return {.close_window = hooks_.request_close,
          .quit = hooks_.request_quit,
          .emit = hooks_.emit,
          .next_rid = [this] { return next_resource_++; },
          .icon_png = [this](const Json& icon) { return icon_png(icon); }};
}

// The service picks the method, which interprets the operation. The other branches reply before
// this returns, while a dialog replies when the user answers it.
void GtkPageServices::handle(const std::string& service, const std::string& op, const Json& args,
                             Reply reply) {
  if (service == "window") return reply(window_op(op, args));
  if (service == "menu") return reply(menus_.handle(op, args));
  if (service == "tray") return reply(trays_.handle(op, args));
  if (service == "app") return reply(app_op(op));
  if (service == "path") return reply(path_op(op, args, dirs_));
  if (service == "webview") return reply(webview_op(op));
  if (service == "image") return reply(image_op(op, args));
  if (service == "resources") return reply(resources_op(op, args));
  // The reply is moved in here, because the dialog must keep it until its response arrives.
  if (service == "dialog") return dialog_op(op, args, std::move(reply));
  if (service == "opener") return reply(opener_op(op, args));
  reply(fail("未知服务: " + service));
}

Result<Json> GtkPageServices::window_op(const std::string& op, const Json& args) {
  GtkWindow* w = window_.gtk_window();
  // This is null until the window has been realized. The queries below then answer with zeros or
  // false rather than failing.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  auto state = [&] { return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0); };

  // The comma runs the call and then returns an empty Json, the reply for operations that have no
  // result. The lines below use the same form.
  if (op == "show") return window_.show(), Json();
  if (op == "hide") return window_.hide(), Json();
  if (op == "close") return hooks_.request_close(), Json();
  if (op == "minimize") return gtk_window_iconify(w), Json();
  if (op == "maximize") return gtk_window_maximize(w), Json();
  if (op == "unmaximize") return gtk_window_unmaximize(w), Json();
  if (op == "toggleMaximize") {
    gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
    return Json();
  }
  if (op == "setFocus") return window_.focus(), Json();
  if (op == "setTitle") return gtk_window_set_title(w, text_arg(args, "title").c_str()), Json();
  if (op == "startDragging") {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(w)));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // A drag can start only with a pointer device and a realized window. Otherwise the call does
    // nothing and still succeeds.
    if (pointer && gdk) {
      gint x = 0, y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      // The window manager takes over the move from here. It needs the button, 1 for the primary
      // one, and the pointer's position on the screen, not within the window.
      gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
    }
    return Json();
  }
  if (op == "title") {
    const char* title = gtk_window_get_title(w);
    // A window without a title gives an empty string, since Json must not be built from a null
    // char pointer.
    return Json(title ? title : "");
  }
  if (op == "innerSize") {
    // The inner size is the space allotted to the window widget, whereas outerSize below asks for
    // the frame, including decorations added by the window manager.
    return size_json(gtk_widget_get_allocated_width(GTK_WIDGET(w)),
                     gtk_widget_get_allocated_height(GTK_WIDGET(w)), scale);
  }
  if (op == "outerSize") {
    GdkRectangle frame{};
    // The frame is zeroed beforehand, so a window that has not been realized reports 0 by 0.
    if (gdk) gdk_window_get_frame_extents(gdk, &frame);
    return size_json(frame.width, frame.height, scale);
  }
  if (op == "innerPosition") {
    int x = 0, y = 0;
    // The origin is that of the window's own surface on the screen, without the window manager's
    // frame that outerPosition includes.
    if (gdk) gdk_window_get_origin(gdk, &x, &y);
    return position_json(x, y, scale);
  }
  if (op == "outerPosition") {
    GdkRectangle frame{};
    if (gdk) gdk_window_get_frame_extents(gdk, &frame);
    return position_json(frame.x, frame.y, scale);
  }
  if (op == "scaleFactor") return Json(static_cast<double>(scale));
  if (op == "isVisible") return Json(window_.is_visible());
  if (op == "isFocused") return Json(static_cast<bool>(gtk_window_is_active(w)));
  // Read from the GDK state bits. Without a GdkWindow the state is 0, so this and the other state
  // queries answer false.
  if (op == "isMinimized") return Json((state() & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (op == "isMaximized") return Json(static_cast<bool>(gtk_window_is_maximized(w)));
  if (op == "isDecorated") return Json(static_cast<bool>(gtk_window_get_decorated(w)));
  if (op == "isResizable") return Json(static_cast<bool>(gtk_window_get_resizable(w)));
  if (op == "isAlwaysOnTop") return Json((state() & GDK_WINDOW_STATE_ABOVE) != 0);
  if (op == "isFullscreen") return Json((state() & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  // Answered from the same property as isResizable, so the two agree.
  if (op == "isMaximizable") return Json(static_cast<bool>(gtk_window_get_resizable(w)));
  if (op == "isMinimizable")
    return Json(gtk_window_get_type_hint(w) == GDK_WINDOW_TYPE_HINT_NORMAL);
  if (op == "isClosable") return Json(static_cast<bool>(gtk_window_get_deletable(w)));
  if (op == "theme") {
    // The GTK theme's own choice, or the dark variant the desktop asks every program for.
    gboolean prefer_dark = FALSE;
    gtk::CharPtr theme;
    char* theme_raw = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark,
                 "gtk-theme-name", &theme_raw, nullptr);
    // g_object_get() hands out a newly allocated string, which theme takes over and frees.
    theme.reset(theme_raw);
    // Either sign is enough: a theme called "Adwaita-dark" counts as dark even when the preference
    // is off.
    bool dark = prefer_dark || (theme && g_strrstr(theme.get(), "-dark"));
    return Json(dark ? "dark" : "light");
  }
  if (op == "cursorPosition") {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(w)));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // The position stays at 0, 0 when the display has no pointer.
    gint x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return position_json(x, y, scale);
  }
  if (op == "currentMonitor" || op == "primaryMonitor" || op == "availableMonitors" ||
      op == "monitorFromPoint") {
    return monitor_op(op, args);
  }
  return fail("未知窗口操作: " + op);
}

namespace {

Json monitor_json(GdkMonitor* monitor) {
  // A null monitor becomes JSON null, so the callers can pass on what GDK returned without a
  // check.
  if (!monitor) return nullptr;
  // Each monitor is converted with its own scale, which may differ from that of the window.
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area{}, work{};
  gdk_monitor_get_geometry(monitor, &area);
  // The work area is the part of the monitor left over by panels and docks, so it can be smaller
  // than the full geometry.
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  // The model name can be missing, in which case the page gets null for it.
  return {{"name", model ? Json(model) : Json()},
          {"size", size_json(area.width, area.height, scale)},
          {"position", position_json(area.x, area.y, scale)},
          {"workArea",
           {{"size", size_json(work.width, work.height, scale)},
            {"position", position_json(work.x, work.y, scale)}}},
          {"scaleFactor", static_cast<double>(scale)}};
}

}  // namespace

Result<Json> GtkPageServices::monitor_op(const std::string& op, const Json& args) {
  GtkWidget* widget = GTK_WIDGET(window_.gtk_window());
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (op == "availableMonitors") {
    Json all = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
      all.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return all;
  }
  if (op == "primaryMonitor") {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // X servers without RandR name no primary monitor: the first one is it.
    if (!primary && gdk_display_get_n_monitors(display) > 0)
      primary = gdk_display_get_monitor(display, 0);
    // With no monitor attached primary is still null here, and the page gets null.
    return monitor_json(primary);
  }
  if (op == "monitorFromPoint") {
    // Physical pixels in, as every position the page gets is physical.
    auto number = [&](const char* name) {
      auto it = args.find(name);
      // A missing or non-numeric coordinate counts as 0.
      return it != args.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    int scale = gtk_widget_get_scale_factor(widget);
    // GDK expects logical units, so the physical input is divided by the window's scale: x 3001 at
    // scale 2 becomes 1500. For a point outside all monitors GDK picks a nearby one.
    return monitor_json(gdk_display_get_monitor_at_point(
        display, static_cast<int>(number("x")) / scale, static_cast<int>(number("y")) / scale));
  }
  // What remains is currentMonitor, since window_op() passes on just the four monitor operations.
  // A window that has not been realized is on no monitor and gives null.
  GdkWindow* gdk = gtk_widget_get_window(widget);
  return monitor_json(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
}

void GtkPageServices::dialog_op(const std::string& op, const Json& args, Reply reply) {
  // A hidden window is not used as parent, so the dialog then stands on its own.
  GtkWindow* parent = window_.is_visible() ? window_.gtk_window() : nullptr;
  std::string title = text_arg(args, "title", app_.name);

  if (op == "message" || op == "ask" || op == "confirm") {
    // The message goes in through "%s", so a percent sign in the page's text is shown as it is and
    // not read as a format. No stock buttons are requested, as the labels come from the arguments
    // below.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(text_arg(args, "kind")),
        GTK_BUTTONS_NONE, "%s", text_arg(args, "message").c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    if (op == "message") {
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_arg(args, "okLabel", "确定").c_str(),
                            GTK_RESPONSE_OK);
    } else if (op == "ask") {
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_arg(args, "cancelLabel", "否").c_str(),
                            GTK_RESPONSE_NO);
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_arg(args, "okLabel", "是").c_str(),
                            GTK_RESPONSE_YES);
    } else {
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_arg(args, "cancelLabel", "取消").c_str(),
                            GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(GTK_DIALOG(dialog), text_arg(args, "okLabel", "确定").c_str(),
                            GTK_RESPONSE_OK);
    }
    // The lambda copies op and reply because it runs after this method has returned.
    on_response(GTK_DIALOG(dialog), [op, reply](gint response) {
      if (op == "message") return reply(Json());
      // YES and OK give true. Anything else gives false, including closing the dialog with Escape
      // or its close button.
      reply(Json(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK));
    });
    // Showing the dialog does not wait for an answer, so the UI loop keeps running while it is
    // open.
    gtk_widget_show_all(dialog);
    return;
  }

  if (op == "open" || op == "save") {
    bool save = op == "save";
    // Saving names exactly one file, so directory and multiple are ignored for it.
    bool directory = !save && bool_arg(args, "directory");
    bool multiple = !save && bool_arg(args, "multiple");
    GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(title.c_str(), parent, action, "取消", GTK_RESPONSE_CANCEL,
                                    save ? "保存" : "打开", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    // Makes GTK ask before the user picks an existing file. The write further down replaces the
    // file without a question of its own.
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    add_filters(chooser, args);
    if (std::string path = text_arg(args, "defaultPath"); !path.empty()) {
      std::filesystem::path p(path);
      std::error_code ec;
      // A default path can be a folder or a file. With the error code a path that cannot be
      // examined counts as a file instead of throwing.
      if (std::filesystem::is_directory(p, ec)) {
        gtk_file_chooser_set_current_folder(chooser, p.c_str());
      } else {
        // "/home/u/report.txt" opens the folder /home/u, and a save dialog also suggests the name
        // report.txt. A bare "report.txt" has no parent and leaves the folder alone.
        if (p.has_parent_path())
          gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
        if (save) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
      }
    }
    // A save given `contents` (base64) also writes them to the file the user chose: the page
    // may write nowhere else.
    std::optional<std::string> contents;
    // Contents passed to an open dialog are ignored. An empty string still counts as given and
    // writes an empty file.
    if (auto it = args.find("contents"); save && it != args.end() && it->is_string()) {
      gsize size = 0;
      gtk::CharPtr bytes(
          reinterpret_cast<char*>(g_base64_decode(it->get<std::string>().c_str(), &size)));
      // The size is passed on its own, since the decoded data may contain zero bytes that would
      // otherwise end the string early.
      contents = std::string(bytes.get() ? bytes.get() : "", size);
    }
    // chooser is a plain pointer to the dialog. It is still valid in the callback because
    // on_response() destroys the dialog afterwards.
    on_response(GTK_DIALOG(dialog), [chooser, multiple, reply, contents](gint response) {
      if (response != GTK_RESPONSE_ACCEPT) return reply(Json());
      Json chosen = chosen_files(chooser, multiple);
      // chosen is null when the selection has no local file name. Nothing is written then, and the
      // page receives null as it does on cancel.
      if (contents && chosen.is_string()) {
        GError* error = nullptr;
        std::string path = chosen.get<std::string>();
        // GLib writes a temporary file and renames it over the target, so a failed write does not
        // leave a half-written file under the chosen name.
        if (!g_file_set_contents(path.c_str(), contents->data(),
                                 static_cast<gssize>(contents->size()), &error)) {
          // The message is copied before the error that holds it is freed.
          std::string why = error ? error->message : "";
          if (error) g_error_free(error);
          return reply(fail("保存文件失败: " + why));
        }
      }
      // The page learns the path after the contents have been written, so a path in reply to a
      // save with contents means the file is complete.
      reply(chosen);
    });
    gtk_widget_show_all(dialog);
    return;
  }
  reply(fail("未知对话框操作: " + op));
}

Result<Json> GtkPageServices::app_op(const std::string& op) {
  if (op == "name") return Json(app_.name);
  if (op == "version") return Json(app_.version);
  if (op == "identifier") return Json(app_.identifier);
  // These functions report the WebKitGTK library loaded at run time, which may be newer than the
  // headers used for building.
  if (op == "hostVersion") {
    // The web view that renders the pages, as the host's framework version.
    return Json("WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
                std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version()));
  }
  if (op == "bundleType") return Json("sh");  // the self-extracting installer of `make package`
  if (op == "supportsMultipleWindows") return Json(false);
  return fail("未知应用操作: " + op);
}

Result<Json> GtkPageServices::webview_op(const std::string& op) {
  GtkWidget* view = GTK_WIDGET(window_.web_view());
  // The remaining calls need a live widget, so even getAll fails once the view is gone.
  if (!view) return fail("网页视图已关闭");
  int scale = gtk_widget_get_scale_factor(view);
  GtkAllocation area{};
  // The allocation places the view inside the window, so "position" is relative to the window and
  // not to the screen.
  gtk_widget_get_allocation(view, &area);
  if (op == "getAll") return Json::array({Json{{"label", "main"}, {"windowLabel", "main"}}});
  if (op == "position") return position_json(area.x, area.y, scale);
  if (op == "size") return size_json(area.width, area.height, scale);
  if (op == "toggleDevtools") {
    if (!window_.toggle_devtools()) return fail("此版本未启用开发者工具");
    return Json();
  }
  return fail("未知网页视图操作: " + op);
}

namespace {

std::string base64_of(const guchar* data, std::size_t size) {
  // GLib allocates the text. CharPtr frees it after the returned string has made its copy.
  gtk::CharPtr text(g_base64_encode(data, size));
  return text.get();
}

std::string base64_arg(const Json& args, const char* name) {
  std::string text = text_arg(args, name);
  gsize size = 0;
  gtk::CharPtr bytes(reinterpret_cast<char*>(g_base64_decode(text.c_str(), &size)));
  // Built with an explicit length to keep zero bytes. A missing argument is decoded as empty text
  // and gives no bytes.
  return std::string(bytes.get(), size);
}

// Every image as 8-bit RGBA, whatever it was decoded from.
gtk::ObjectPtr<GdkPixbuf> as_rgba(GdkPixbuf* pixbuf) {
  // Both branches return a reference of their own, so the caller keeps its pixbuf and releases it
  // separately. An image that already has alpha is shared and not copied.
  if (gdk_pixbuf_get_has_alpha(pixbuf))
    return gtk::ObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
  // The added alpha is fully opaque. With FALSE no colour is turned transparent, and the three
  // zeros are ignored.
  return gtk::ObjectPtr<GdkPixbuf>(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
}

}  // namespace

// The pointer is borrowed from images_ and stays valid until the image is closed through
// resources_op(). Callers must not unref it.
Result<GdkPixbuf*> GtkPageServices::image_of(const Json& args) {
  auto it = args.find("rid");
  auto found = it != args.end() && it->is_number_integer() ? images_.find(it->get<std::int64_t>())
                                                           : images_.end();
  if (found == images_.end()) return fail("图像资源不存在或已关闭");
  return found->second.get();
}

Result<Json> GtkPageServices::image_op(const std::string& op, const Json& args) {
  // The operations that create an image put it here and go on to the common end, which gives it a
  // rid. "rgba" and "size" only read and return earlier.
  gtk::ObjectPtr<GdkPixbuf> made;
  if (op == "new") {
    std::string rgba = base64_arg(args, "rgba");
    int width = args.value("width", 0);
    int height = args.value("height", 0);
    // The length must match exactly: 2 by 3 pixels need 24 bytes. The cast makes the product a
    // size_t, so large dimensions are not multiplied as int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
      return fail("图像数据与尺寸不符: 需要 宽 × 高 × 4 字节 RGBA");
    }
    // The pixbuf uses the memory it is given without copying, and rgba ends with this block. It
    // therefore gets its own copy, which its destroy function frees.
    auto* copy = static_cast<guchar*>(g_memdup2(rgba.data(), rgba.size()));
    made.reset(gdk_pixbuf_new_from_data(
        copy, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4,
        [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr));
  } else if (op == "fromBytes" || op == "fromPath") {
    GError* raw = nullptr;
    gtk::ObjectPtr<GdkPixbuf> decoded;
    if (op == "fromPath") {
      decoded.reset(gdk_pixbuf_new_from_file(text_arg(args, "path").c_str(), &raw));
    } else {
      std::string bytes = base64_arg(args, "bytes");
      // The stream reads straight from bytes and does not copy them. Decoding is finished inside
      // this block, while bytes still exists.
      gtk::ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(
          bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
      decoded.reset(gdk_pixbuf_new_from_stream(stream.get(), nullptr, &raw));
    }
    gtk::ErrorPtr error(raw);
    if (!decoded) return fail(std::string("无法读取图像: ") + (error ? error->message : ""));
    // Stored images are all RGBA, and the "rgba" operation depends on that when it copies four
    // bytes per pixel.
    made = as_rgba(decoded.get());
  } else if (op == "rgba" || op == "size") {
    auto image = image_of(args);
    if (!image) return fail(image.error());
    int width = gdk_pixbuf_get_width(*image);
    int height = gdk_pixbuf_get_height(*image);
    if (op == "size") return Json{{"width", width}, {"height", height}};
    // Rows may be padded; the page gets them packed.
    std::string packed;
    // The stride is the distance between row starts and can exceed the pixels' own length. For
    // width 3 each row contributes 12 bytes, whatever the stride is.
    int stride = gdk_pixbuf_get_rowstride(*image);
    const guchar* pixels = gdk_pixbuf_read_pixels(*image);
    for (int y = 0; y < height; ++y)
      packed.append(reinterpret_cast<const char*>(pixels + y * stride), width * 4);
    return Json(base64_of(reinterpret_cast<const guchar*>(packed.data()), packed.size()));
  } else {
    return fail("未知图像操作: " + op);
  }
  // The rid is the page's only handle to the image, which stays in images_ until the page closes
  // it.
  std::int64_t rid = next_resource_++;
  images_.emplace(rid, std::move(made));
  return Json(rid);
}

Result<Json> GtkPageServices::resources_op(const std::string& op, const Json& args) {
  if (op != "close") return fail("未知资源操作: " + op);
  auto it = args.find("rid");
  // The same fallback to 0 as elsewhere. If nothing has that rid the call ends in the error below.
  std::int64_t rid = it != args.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
  // A closed tray icon leaves the tray; a closed menu leaves where it showed.
  if (images_.erase(rid) || menus_.close(rid) || trays_.close(rid)) return Json();
  return fail("资源不存在或已关闭");
}

Result<Json> GtkPageServices::opener_op(const std::string& op, const Json& args) {
  if (op == "openUrl") {
    std::string url = text_arg(args, "url");
    // The check comes before anything is started, so a refused address does not reach xdg-open.
    if (!opener_allows(url)) return fail("不允许打开该地址: " + url);
    if (auto opened = open_with_desktop(url); !opened) return fail(opened.error());
    return Json();
  }
  if (op == "revealItemInDir") {
    std::filesystem::path path(text_arg(args, "path"));
    std::error_code ec;
    // A relative path is refused, as it would depend on the program's working directory. exists()
    // gives false on an error instead of throwing.
    if (!path.is_absolute() || !std::filesystem::exists(path, ec)) {
      return fail("文件不存在: " + path.string());
    }
    // A file: URI, so a name can never be read as an option of the opener.
    gtk::CharPtr uri(g_filename_to_uri(path.parent_path().c_str(), nullptr, nullptr));
    if (!uri) return fail("无法打开: " + path.string());
    if (auto opened = open_with_desktop(uri.get()); !opened) return fail(opened.error());
    return Json();
  }
  return fail("未知打开操作: " + op);
}

// An image resource or image bytes (base64) as PNG bytes; nothing for null.
Result<std::vector<unsigned char>> GtkPageServices::icon_png(const Json& icon) {
  // Empty bytes are a success and mean no icon, which is different from an icon that could not be
  // read.
  if (icon.is_null()) return std::vector<unsigned char>{};
  // decoded owns an image made from bytes, while pixbuf merely points to the one to save. For an
  // image resource decoded stays empty, because images_ remains the owner.
  gtk::ObjectPtr<GdkPixbuf> decoded;
  GdkPixbuf* pixbuf = nullptr;
  if (icon.is_number_integer()) {
    // The number is wrapped as a rid argument so that the lookup and its error are those of
    // image_of().
    auto image = image_of(Json{{"rid", icon}});
    if (!image) return fail(image.error());
    pixbuf = *image;
  } else if (icon.is_string()) {
    std::string bytes = base64_arg(Json{{"bytes", icon}}, "bytes");
    gtk::ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(
        bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
    GError* raw = nullptr;
    decoded.reset(gdk_pixbuf_new_from_stream(stream.get(), nullptr, &raw));
    gtk::ErrorPtr error(raw);
    if (!decoded) return fail(std::string("无法读取图像: ") + (error ? error->message : ""));
    pixbuf = decoded.get();
  } else {
    return fail("图标须为图像资源或图像数据");
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* raw = nullptr;
  // Whatever the source format was, the image is encoded again as PNG. The buffer is allocated by
  // the call and belongs to the caller on success.
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &raw, nullptr)) {
    gtk::ErrorPtr error(raw);
    return fail(std::string("无法读取图像: ") + (error ? error->message : ""));
  }
  // Frees the buffer on return, after the vector below has copied its bytes.
  gtk::CharPtr owned(buffer);
  return std::vector<unsigned char>(buffer, buffer + size);
}

}  // namespace lumora::desktop
