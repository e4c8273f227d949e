#pragma once

// An OpenAI-compatible chat-completions stand-in on 127.0.0.1: records every request
// and answers with what the test scripts. Used by the tests and the benchmark.
#include "stand_in_types.hpp"

#ifdef _WIN32
// Debian's cpp-httplib is a Linux library: the Windows tests have a Winsock server.
#include "../windows/winsock_stand_in.hpp"
#else
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora::testing {

class StandInServer {
 public:
  using Responder = std::function<ScriptedReply(const RecordedRequest&)>;

  // Without keep_alive every answer closes its connection, so stopping the server never
  // waits for an idle connection that the client keeps in its pool.
  explicit StandInServer(Responder responder, bool keep_alive = false)
      : responder_(std::move(responder)) {
    if (!keep_alive) server_.set_keep_alive_max_count(1);
    // Head and body leave in separate writes; without this, delayed ACKs stall each answer.
    server_.set_tcp_nodelay(true);
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      RecordedRequest recorded{req.method, req.path,
                               Headers(req.headers.begin(), req.headers.end()), req.body};
      ScriptedReply reply;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
      }
      reply = responder_(recorded);
      res.status = reply.status;
      for (const auto& [name, value] : reply.headers) res.set_header(name, value);
      if (reply.announced_length > reply.body.size()) {
        auto body = reply.body;
        res.set_content_provider(reply.announced_length, reply.content_type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset == 0) sink.write(body.data(), body.size());
                                   return offset == 0;  // false: the server drops the connection
                                 });
      } else {
        res.set_content(reply.body, reply.content_type);
      }
    });
    // Listening starts in bind_to_any_port, so clients can connect before the loop runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop has started would be lost and leave join() waiting.
    while (!server_.is_running()) std::this_thread::yield();
  }

  ~StandInServer() {
    server_.stop();
    thread_.join();
  }

  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  Responder responder_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

// A loopback port that nothing listens on: bound without listening, then released.
inline int closed_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;  // no port to name: the test that asked fails instead of trying port 0
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace lumora::testing
#endif
