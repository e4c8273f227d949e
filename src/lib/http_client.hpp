// The host's HTTP client: requests, responses and body streaming for every outside call.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/result.hpp"

namespace lumora {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;  // sent in this order, exactly as given
  std::string body;
  std::size_t max_body_bytes = 0;  // 0: no limit; a longer answer fails
  bool https_only = false;         // also for redirects
  // Called as body bytes arrive: the bytes of this piece and the announced length (0: none).
  std::function<void(std::size_t piece, std::size_t total)> on_body;
};

struct HttpResponse {
  long status = 0;
  HttpHeaders headers;  // names as the server wrote them
  std::string body;
};

// A response whose head arrived; the body may have broken off afterwards.
struct HttpReceipt {
  HttpResponse response;                  // the body as far as it came
  std::optional<std::string> body_error;  // set when the body could not be read to its end
};

// One libcurl client shared by many threads: a share handle keeps connections,
// DNS answers and TLS sessions across requests; each request gets its own easy handle.
class HttpClient {
 public:
  struct Options {
    std::chrono::milliseconds total_timeout{0};  // 0: no overall limit
  };

  static Result<std::shared_ptr<HttpClient>> create(Options options);

  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A transport failure is the library's description of it; any HTTP status is a response.
  Result<HttpResponse> send(const HttpRequest& request) const;

  // Like send, but a failure after the response head arrived (time limit, broken
  // connection) comes back with the status instead of as a transport failure.
  Result<HttpReceipt> receive(const HttpRequest& request) const;

 private:
  struct Shared;
  explicit HttpClient(Options options, std::unique_ptr<Shared> shared);

  Options options_;
  std::unique_ptr<Shared> shared_;
};

}  // namespace lumora
