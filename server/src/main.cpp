// lumora_platform: the local platform server.
#include <httplib.h>
#include <signal.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "core/app.hpp"
#include "core/seed.hpp"
#include "core/settings.hpp"
#include "platform/build_config.hpp"

using namespace lumora::platform;

namespace {

// The HTTP library listens with an accept queue of 5: a burst of connections (a page loading
// its resources, clients arriving together) would have the kernel drop the surplus
// handshakes, and a client could then see its request go unanswered. Listening again on the
// same socket only widens the queue.
void widen_accept_queue(int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = 0;
    const std::string name = entry.path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    int bound = address.ss_family == AF_INET6
                    ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                    : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (bound == port) ::listen(fd, SOMAXCONN);
  }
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

  httplib::Server server;
  server.new_task_queue = [threads = (*app)->settings.worker_threads] {
    return new httplib::ThreadPool(static_cast<std::size_t>(threads));
  };
  // Small answers must not wait for delayed ACKs.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000);
  server.set_read_timeout(30, 0);
  server.set_write_timeout(30, 0);
  register_routes(server, **app);
  // Each route's own limit is checked before its body is read; this bounds the largest.
  server.set_payload_max_length((*app)->body_limits.largest());

  const Settings& s = (*app)->settings;
  int port = s.port;
  if (port == 0) {
    port = server.bind_to_any_port(s.host);
    if (port < 0) {
      spdlog::error("无法监听 {}:0", s.host);
      return 1;
    }
  } else if (!server.bind_to_port(s.host, port)) {
    spdlog::error("无法监听 {}:{}（端口可能已被占用）", s.host, port);
    return 1;
  }
  widen_accept_queue(port);
  std::string host = s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host;
  spdlog::info("lumora_platform {} 正在监听 http://{}:{}，数据目录 {}", build::kVersion, host, port,
               s.data_dir.string());
  announce_demo_accounts(**app);
  if (s.dev_mode) spdlog::warn("开发模式已开启（LUMORA_DEV_MODE）：短信发件箱可读，请勿用于生产环境");
  // The address line comes last on standard output, so whoever waits for it finds the log above
  // (accounts, initial password) already written.
  std::printf("lumora_platform listening on http://%s:%d\n", host.c_str(), port);
  std::fflush(stdout);

  std::atomic<bool> stopping{false};
  std::atomic<bool> listen_done{false};
  std::thread waiter([&server, &stopping, &listen_done, stop_signals] {
    int received = 0;
    sigwait(&stop_signals, &received);
    if (!stopping.exchange(true)) spdlog::info("收到信号 {}，正在停止", received);
    // A signal right after start can come before the accept loop runs, when stop() would
    // have nothing to stop yet.
    while (!server.is_running() && !listen_done.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server.stop();
  });

  bool ok = server.listen_after_bind();
  listen_done = true;
  if (!ok && !stopping.load()) spdlog::error("监听失败");
  // The waiter still sits in sigwait when the server stopped for another reason.
  if (!stopping.exchange(true)) kill(getpid(), SIGTERM);
  waiter.join();
  // Workers and schedulers end before the database they write to closes.
  (*app)->services.stop();
  spdlog::info("lumora_platform 已停止");
  return ok ? 0 : 1;
}
