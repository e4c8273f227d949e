// Start-up: state, single instance, window, tray, commands and the update check, then the loop.
#include "lib/startup.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "bundle/page_script.hpp"
#include "bundle/serve.hpp"
#include "lib/app_config.hpp"
#include "lib/app_state.hpp"
#include "lib/build_settings.hpp"
#include "lib/command_table.hpp"
#include "lib/logging.hpp"
#include "lib/page_bridge.hpp"
#include "lib/page_services.hpp"
#include "lib/url_policy.hpp"
#include "platform/linux/desktop_window.hpp"
#include "platform/linux/glib_ptr.hpp"
#include "platform/linux/host_without_gl.hpp"
#include "platform/linux/media_server.hpp"
#include "platform/linux/page_services_gtk.hpp"
#include "platform/linux/tray_icon.hpp"
#include "platform/linux/ui_thread.hpp"
#include "platform/single_instance.hpp"
#include "tray/app_exit_flag.hpp"
#include "tray/handlers.hpp"
#include "updater/page_updater.hpp"
#include "updater/update_check.hpp"

extern const unsigned char lumora_app_icon_png[];
extern const std::size_t lumora_app_icon_png_size;
extern const unsigned char lumora_app_icon_128_png[];
extern const std::size_t lumora_app_icon_128_png_size;
extern const unsigned char lumora_app_icon_256_png[];
extern const std::size_t lumora_app_icon_256_png_size;

namespace lumora {
namespace {

int fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

std::string event_script(const std::string& name, const Json& payload) {
  Json args = Json::array({name, payload});
  std::string text = args.dump(-1, ' ', false, Json::error_handler_t::replace);
  return "window.__LUMORA_DELIVER__ && window.__LUMORA_DELIVER__(..." + text + ");";
}

// Test builds may point the site at a platform server on a loopback port of the test's
// choosing; a shipped program always talks to its build's origin.
std::string test_platform_origin() {
  if (settings::kReleaseBuild) return {};
  auto origin = read_process_env("LUMORA_TEST_PLATFORM_ORIGIN");
  return origin && is_loopback_http(*origin) ? *origin : std::string{};
}

// The tray handlers' view of the application.
class MainControl final : public tray::AppControl {
 public:
  void attach(desktop::DesktopWindow* window) { window_ = window; }
  void attach_tray(const desktop::TrayIcon* tray) { tray_ = tray; }
  int exit_code() const { return exit_code_; }

  bool has_main_window() override { return window_ != nullptr; }
  void show_main_window() override { window_->show(); }
  void focus_main_window() override { window_->focus(); }
  void hide_main_window() override { window_->hide(); }
  void minimize_main_window() override { window_->minimize(); }
  void unminimize_main_window() override { window_->unminimize(); }
  bool tray_icon_shown() override { return tray_ && tray_->is_shown(); }
  void exit_loop(int code) override {
    exit_code_ = code;
    gtk_main_quit();
  }

 private:
  desktop::DesktopWindow* window_ = nullptr;
  const desktop::TrayIcon* tray_ = nullptr;
  int exit_code_ = 0;
};

desktop::SecondStart this_start(std::span<char*> args) {
  desktop::SecondStart start;
  for (char* a : args) start.args.emplace_back(a);
  std::error_code ec;
  start.cwd = std::filesystem::current_path(ec).string();
  return start;
}

}  // namespace

int run_desktop(int argc, char** argv) {
  init_logging();
  std::span<char*> args(argv, static_cast<std::size_t>(argc));
  bool automation = std::ranges::any_of(
      args.subspan(1), [](const char* a) { return std::string_view(a) == "--automation"; });

  // The single-instance guard comes first: a later start hands over and leaves before it
  // creates a window, a tray icon or any state.
  auto guard =
      desktop::SingleInstance::acquire(std::string(app_config::kIdentifier), this_start(args));
  if (!guard) return fatal("LumoraAI 桌面版启动失败: " + guard.error());
  if (std::holds_alternative<desktop::SingleInstance::Forwarded>(*guard)) return 0;
  std::unique_ptr<desktop::SingleInstance> instance =
      std::move(std::get<std::unique_ptr<desktop::SingleInstance>>(*guard));

  // Until the web view exists: from then on only the web process, which needs GL, starts.
  auto without_gl = std::make_optional<desktop::HostWithoutGl>();
  if (!gtk_init_check(&argc, &argv)) {
    return fatal("LumoraAI 桌面版启动失败: 无法连接图形显示 (DISPLAY)");
  }

  // First in, last out: nothing posted from a worker thread runs once the loop has ended.
  gtk::UiThread ui;
  CommandRegistry registry;
  auto composed = std::make_shared<local_media::ComposedOutputs>();
  // The app's running compositions: stopped, and their partial files removed, on quitting.
  auto compositions = std::make_shared<video_edit::RunningCompositions>();
  AppExitFlag exit_flag;
  MainControl control;

  std::unique_ptr<desktop::DesktopWindow> window;
  auto emit = [post = ui.poster(), &window](const std::string& name, const Json& payload) {
    post([&window, script = event_script(name, payload)] {
      if (window) window->run_in_embedded_page(script);
    });
  };
  register_host_commands(registry,
                         ComposeHost{.outputs = composed, .running = compositions, .emit = emit});
  auto close_requested = [&control, &exit_flag] {
    return tray::on_close_requested(control, exit_flag);
  };

  std::unique_ptr<desktop::GtkPageServices> services;
  std::string token = make_bridge_token();
  // Without it the page still gets the composed file's path, just no preview.
  auto media_server = desktop::LocalMediaServer::start(
      [composed](const std::filesystem::path& file) { return composed->contains(file); },
      make_bridge_token());
  // Leaving the loop from any thread, for an installer that took over.
  auto exit_process = [post = ui.poster(), &control](int code) {
    post([&control, code] { control.exit_loop(code); });
  };
  updater::PageUpdater page_updater(updater::update_settings(read_process_env), emit, exit_process);
  PageBridge bridge(
      registry, token, emit,
      [&services, &page_updater](const std::string& service, const std::string& op, const Json& a,
                                 std::function<void(Result<OrderedJson>)> reply) {
        if (service == "updater") return page_updater.handle(op, std::move(reply));
        services->handle(service, op, a, std::move(reply));
      });

  desktop::WindowSettings settings{
      .title = std::string(app_config::kMainWindowTitle),
      .width = app_config::kWindowWidth,
      .height = app_config::kWindowHeight,
      .min_width = app_config::kWindowMinWidth,
      .min_height = app_config::kWindowMinHeight,
      .data_dir = app_config::data_dir(),
      .cache_dir = app_config::cache_dir(),
      .scheme = std::string(app_config::kPageScheme),
      .host = std::string(app_config::kPageHost),
      .page_script = bundle::page_script({.app_name = std::string(app_config::kProductName),
                                          .app_version = std::string(app_config::kVersion),
                                          .identifier = std::string(app_config::kIdentifier),
                                          .media_base = media_server ? (*media_server)->base() : "",
                                          .test_platform_origin = test_platform_origin()}),
      .bridge_script = bundle::bridge_script(token),
      .automation = automation,
      .devtools = settings::kDevtools,
      .app_name = std::string(app_config::kProductName),
      .app_version = std::string(app_config::kVersion),
      .icons_png = {{lumora_app_icon_png, lumora_app_icon_png_size},
                    {lumora_app_icon_128_png, lumora_app_icon_128_png_size},
                    {lumora_app_icon_256_png, lumora_app_icon_256_png_size}},
  };
  desktop::WindowHandlers handlers{
      .serve =
          [](std::string_view path) { return bundle::serve_asset(bundle::embedded_table(), path); },
      .message =
          [&bridge](std::string message, std::function<void(std::string)> reply) {
            bridge.handle(message, std::move(reply));
          },
      .close_requested = close_requested,
      // The same way out as the tray menu's "退出".
      .quit_requested = [&control,
                         &exit_flag] { tray::on_menu_item(control, exit_flag, tray::kQuitItemId); },
      .file_drag =
          [&emit](const desktop::FileDrag& drag) {
            static constexpr const char* kNames[] = {"desktop:drag-enter", "desktop:drag-over",
                                                     "desktop:drag-drop", "desktop:drag-leave"};
            Json payload = Json::object();
            if (drag.kind != desktop::FileDrag::Kind::leave)
              payload["position"] = {{"x", drag.x}, {"y", drag.y}};
            if (drag.kind == desktop::FileDrag::Kind::drop) payload["paths"] = drag.paths;
            emit(kNames[static_cast<int>(drag.kind)], payload);
          },
      .open_outside =
          [](const std::string& uri) {
            // Through the opener's rules: web, mail and telephone addresses only.
            if (opener_allows(uri)) (void)desktop::open_with_desktop(uri);
          },
      .post = ui.poster(),
  };
  auto created = desktop::DesktopWindow::create(std::move(settings), std::move(handlers));
  if (!created) return fatal("LumoraAI 桌面版启动失败: " + created.error());
  window = std::move(*created);
  control.attach(window.get());
  without_gl.reset();  // before the web process is launched
  // The page starts loading, and the window shows, before anything the first paint does not
  // need: the web process starts while the services, the tray and the update check are set
  // up, and a page in a window not yet shown would not paint. Nothing the page asks for is
  // handled before the loop runs, and by then all of it is in place.
  window->load_start_page();
  window->show();
  window->focus();
  services = std::make_unique<desktop::GtkPageServices>(
      *window,
      desktop::GtkPageServices::Hooks{.request_close =
                                          [&control, &exit_flag, &window] {
                                            // A page's close request takes the same way as the
                                            // window's close button.
                                            if (tray::on_close_requested(control, exit_flag))
                                              window->hide(), gtk_main_quit();
                                          },
                                      .request_quit =
                                          [&control, &exit_flag] {
                                            // The same way out as the tray menu's "退出".
                                            tray::on_menu_item(control, exit_flag,
                                                               tray::kQuitItemId);
                                          },
                                      .emit = emit},
      desktop::GtkPageServices::AppInfo{.name = std::string(app_config::kProductName),
                                        .version = std::string(app_config::kVersion),
                                        .identifier = std::string(app_config::kIdentifier)});

  // Setup: the environment is read once; the shared client serves every AI request.
  auto state = build_app_state(read_process_env);
  if (!state) return fatal(state.error());
  registry.set_state(*state);

  auto tray_icon = desktop::TrayIcon::create(
      {.id = std::string(tray::kTrayId),
       .tooltip = std::string(tray::kTrayTooltip),
       .icon_png = {lumora_app_icon_png, lumora_app_icon_png + lumora_app_icon_png_size},
       .menu = {{std::string(tray::kShowItemId), std::string(tray::kShowItemText)},
                {std::string(tray::kQuitItemId), std::string(tray::kQuitItemText)}}},
      {.menu_item = [&control, &exit_flag](
                        std::string_view id) { tray::on_menu_item(control, exit_flag, id); },
       .mouse = [&control](const tray::TrayMouseEvent& e) { tray::on_tray_event(control, e); }});
  if (!tray_icon) return fatal("LumoraAI 桌面版启动失败: " + tray_icon.error());
  control.attach_tray(tray_icon->get());

  // Detached: start-up never waits for the check, and its outcome never comes back here.
  updater::start_update_check(
      [emit](const std::string& line) { emit("desktop:update-log", Json(line)); }, exit_process);

  if (instance)
    instance->listen([&control](const desktop::SecondStart&) { tray::on_second_start(control); });

  gtk_main();
  // Commands and the update task may still be running; what they post from now on is dropped.
  ui.close();
  // No FFmpeg outlives the app: each running composition is ended and cleans up its file.
  compositions->stop_all(std::chrono::seconds(10));
  return control.exit_code();
}

}  // namespace lumora
