#include "lib/startup.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "bundle/page_script.hpp"
#include "bundle/serve.hpp"
#include "lib/app_config.hpp"
#include "lib/app_state.hpp"
#include "lib/command_table.hpp"
#include "lib/logging.hpp"
#include "lib/page_bridge.hpp"
#include "platform/linux/desktop_window.hpp"
#include "platform/linux/glib_ptr.hpp"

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

}  // namespace

int run_desktop(int argc, char** argv) {
  init_logging();
  std::span<char*> args(argv, static_cast<std::size_t>(argc));
  bool automation = std::ranges::any_of(args.subspan(1), [](const char* a) {
    return std::string_view(a) == "--automation";
  });

  if (!gtk_init_check(&argc, &argv)) {
    return fatal("LumoraAI 桌面版启动失败: 无法连接图形显示 (DISPLAY)");
  }

  CommandRegistry registry;
  register_host_commands(registry);

  std::unique_ptr<desktop::DesktopWindow> window;
  auto emit = [&window](const std::string& name, const Json& payload) {
    gtk::post_to_ui([&window, script = event_script(name, payload)] {
      if (window) window->run_in_embedded_page(script);
    });
  };
  std::string token = make_bridge_token();
  PageBridge bridge(registry, token, emit);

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
      .page_script = bundle::page_script({.token = token,
                                          .app_name = std::string(app_config::kProductName),
                                          .app_version = std::string(app_config::kVersion),
                                          .identifier = std::string(app_config::kIdentifier)}),
      .automation = automation,
      .app_name = std::string(app_config::kProductName),
      .app_version = std::string(app_config::kVersion),
  };
  desktop::WindowHandlers handlers{
      .serve = [](std::string_view path) { return bundle::serve_asset(bundle::embedded_table(), path); },
      .message = [&bridge](std::string message, std::function<void(std::string)> reply) {
        bridge.handle(message, std::move(reply));
      },
      .close_requested = [] {
        gtk_main_quit();
        return true;
      },
  };
  auto created = desktop::DesktopWindow::create(std::move(settings), std::move(handlers));
  if (!created) return fatal("LumoraAI 桌面版启动失败: " + created.error());
  window = std::move(*created);

  // Setup: the environment is read once; the shared client serves every AI request.
  auto state = build_app_state(read_process_env);
  if (!state) return fatal(state.error());
  registry.set_state(*state);

  window->load_start_page();
  window->show();
  window->focus();
  gtk_main();
  window.reset();
  return 0;
}

}  // namespace lumora
