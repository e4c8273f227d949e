// The server's HTTP/1.1 front and how it is started and stopped.
#pragma once

#include <memory>

#include "core/http_api.hpp"
#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform {

// The HTTP/1.1 front of the server (Boost.Beast on Asio). Event loops multiplex the
// connections; a request's handler runs only once its headers and body have fully arrived, so
// slow or idle clients hold a socket, never a thread. Each phase has a deadline
// (settings.http): headers in total, the body by its length at a minimum rate, an idle
// kept-alive connection, each write; open connections are capped per client and in total.
class HttpServer {
 public:
  HttpServer(const Settings& settings, const Routes& routes);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening address and returns the port (a free one when settings.port is 0).
  Result<int> bind();
  // Starts the event loop and the workers; returns at once.
  void start();
  // Stops accepting, lets running handlers finish and answer, then ends every connection.
  void stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumora::platform
