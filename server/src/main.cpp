// lumora_platform: the local platform server.
#include <signal.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "core/app.hpp"
#include "core/http_server.hpp"
#include "core/seed.hpp"
#include "core/settings.hpp"
#include "platform/build_config.hpp"

using namespace lumora::platform;

namespace {

// Each connection is a descriptor: the soft limit (often 1024) would end accepting well before
// the connection caps do.
void raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output carries only the address line; the log goes to standard error.
  spdlog::set_default_logger(spdlog::stderr_color_mt("lumora_platform"));
  spdlog::set_pattern("[%Y-%m-%d %H:%M:%S] [%l] %v");
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage_text();
    return 0;
  }
  auto settings = load_settings(args);
  if (!settings) {
    std::cerr << settings.error() << "\n" << usage_text();
    return 2;
  }

  // Signals are taken by one waiting thread; block them everywhere else first.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  auto app = open_app(*settings);
  if (!app) {
    spdlog::error("{}", app.error());
    return 1;
  }

  raise_descriptor_limit();
  Routes routes(**app);
  register_routes(routes, **app);
  const Settings& s = (*app)->settings;
  HttpServer server(s, routes);
  auto bound = server.bind();
  if (!bound) {
    spdlog::error("{}", bound.error());
    return 1;
  }
  int port = *bound;
  std::string host = s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host;
  spdlog::info("lumora_platform {} 正在监听 http://{}:{}，数据目录 {}", build::kVersion, host, port,
               s.data_dir.string());
  announce_demo_accounts(**app);
  if (s.dev_mode)
    spdlog::warn("开发模式已开启（LUMORA_DEV_MODE）：短信发件箱可读，请勿用于生产环境");
  // The address line comes last on standard output, so whoever waits for it finds the log above
  // (accounts, initial password) already written.
  std::printf("lumora_platform listening on http://%s:%d\n", host.c_str(), port);
  std::fflush(stdout);

  server.start();
  int received = 0;
  sigwait(&stop_signals, &received);
  spdlog::info("收到信号 {}，正在停止", received);
  server.stop();
  // Workers and schedulers end before the database they write to closes.
  (*app)->services.stop();
  spdlog::info("lumora_platform 已停止");
  return 0;
}
