// The parts of the HTTP client that do not depend on the backend.
#include "lib/http_client.hpp"
#include "lib/http_head.hpp"

namespace lumora {
namespace {

// Supplies what the HTTP client needs whichever backend performs the transfer: header line
// splitting, the size-limit message, and send. send runs receive and turns a body_error into a
// failure, so its callers never get a partial body.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> parse_header_line(std::string_view line) {
  // Splits at the first colon, so later ones stay in the value: "Host: a:80" gives "Host" and
  // "a:80".
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(trimmed(line.substr(0, colon))),
                   std::string(trimmed(line.substr(colon + 1)))};
}

std::string body_too_large_text(std::size_t limit) {
  return "响应超过大小上限 " + std::to_string(limit) + " 字节";
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request) const {
  auto receipt = receive(request);
  if (!receipt) return fail(std::move(receipt.error()));
  if (receipt->body_error) return fail(std::move(*receipt->body_error));
  return std::move(receipt->response);
}

}  // namespace lumora
