// The shared HTTP client on WinHTTP (libcurl has no Windows build in our archive): one
// session for every thread, a request handle each, TLS verified by the system, and the
// total time limit kept by giving each blocking step only the time that is left.
#include <windows.h>

#include "lib/http_client.hpp"

// After windows.h, which it builds on.
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <memory>

#include "lib/http_head.hpp"
#include "platform/windows/command_line.hpp"

namespace lumora {
namespace {

using platform::windows::narrow;
using platform::windows::widen;

struct InternetCloser {
  void operator()(HINTERNET h) const {
    if (h) WinHttpCloseHandle(h);
  }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// WinHTTP's own codes have their texts in winhttp.dll, not in the system table.
std::string describe(DWORD code) {
  wchar_t* raw = nullptr;
  // No insert arguments are supplied, so placeholders in a message must be left unexpanded. With
  // the allocate flag, `raw` receives a buffer that LocalFree has to release.
  DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  HMODULE module = nullptr;
  if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) {
    module = GetModuleHandleW(L"winhttp.dll");
    // Added to the system flag, not replacing it: the module's table is searched first, then the
    // system's.
    flags |= FORMAT_MESSAGE_FROM_HMODULE;
  }
  DWORD n = FormatMessageW(flags, module, code, 0, reinterpret_cast<LPWSTR>(&raw), 0, nullptr);
  std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(raw, &LocalFree);
  std::wstring text(n > 0 && raw ? raw : L"");
  while (!text.empty() && std::iswspace(text.back())) text.pop_back();
  std::string out = narrow(text);
  if (out.empty() && code == ERROR_WINHTTP_TIMEOUT) out = "Timeout was reached";
  return (out.empty() ? std::string("WinHTTP error") : out) + " (os error " + std::to_string(code) +
         ")";
}

// Call this right after the failed call, before another API call can overwrite the thread's error
// code.
std::string last_error() { return describe(GetLastError()); }

// Fixes the end time once, at construction, and measures what is left from there, so time spent in
// one step is missing from the next. A total of zero or less means no limit.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds total)
      : limited_(total.count() > 0),
        end_(GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(total.count(), 0))),
        total_(total) {}
  bool passed() const { return limited_ && GetTickCount64() >= end_; }
  // What each WinHTTP step may take: the time left, or WinHTTP's own limits when unlimited.
  bool apply(HINTERNET request) const {
    if (!limited_) return true;
    ULONGLONG now = GetTickCount64();
    // Never 0, which WinHTTP takes as no limit at all; a passed deadline gives 1 ms instead. With
    // a total of 30000 ms and 12000 ms gone, each phase may take up to 18000 ms.
    int left = now >= end_ ? 1 : static_cast<int>(std::min<ULONGLONG>(end_ - now, INT_MAX));
    // The wait for the response head has a limit of its own, outside WinHttpSetTimeouts.
    DWORD head = static_cast<DWORD>(left);
    return WinHttpSetTimeouts(request, left, left, left, left) &&
           WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head, sizeof head);
  }
  std::string text() const {
    return "Timeout was reached: the request took longer than " + std::to_string(total_.count()) +
           " milliseconds";
  }

 private:
  bool limited_;
  ULONGLONG end_;
  std::chrono::milliseconds total_;
};

// The final response's header block as the server wrote it, status line dropped.
HttpHeaders response_headers(HINTERNET request) {
  DWORD size = 0;
  // This call is expected to fail for lack of a buffer; it is made for the byte count it leaves in
  // `size`.
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                      WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                           raw.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  // On success `size` is the length in bytes without the terminator, so this cuts the spare
  // character off.
  raw.resize(size / sizeof(wchar_t));
  std::string text = narrow(raw);
  HttpHeaders headers;
  size_t start = text.find('\n');  // after the status line
  // `start` sits on the line break before the next line. In "HTTP/1.1 200 OK\r\nA: b\r\n" it is 16
  // and `end` is 22, giving the five characters "A: b\r"; the carriage return is passed on to
  // parse_header_line(). Lines it does not accept are skipped.
  while (start != std::string::npos && start + 1 < text.size()) {
    size_t end = text.find('\n', start + 1);
    std::string_view line(text.data() + start + 1,
                          (end == std::string::npos ? text.size() : end) - start - 1);
    if (auto field = parse_header_line(line)) headers.push_back(std::move(*field));
    start = end;
  }
  return headers;
}

}  // namespace

struct HttpClient::Shared {
  Internet session;
};

Result<std::shared_ptr<HttpClient>> HttpClient::create(Options options) {
  auto shared = std::make_unique<Shared>();
  // The system's proxy settings, as a browser on this machine would use them.
  shared->session.reset(WinHttpOpen(L"LumoraAI", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  // Systems that do not know the automatic proxy type refuse it; the older default-proxy type is
  // tried before giving up.
  if (!shared->session) {
    shared->session.reset(WinHttpOpen(L"LumoraAI", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (!shared->session) return fail(last_error());
  return std::shared_ptr<HttpClient>(new HttpClient(options, std::move(shared)));
}

HttpClient::HttpClient(Options options, std::unique_ptr<Shared> shared)
    : options_(options), shared_(std::move(shared)) {}

HttpClient::~HttpClient() = default;

// Works in blocking steps on the calling thread. Failures before the response head arrives come
// back as an error. After that, read, size and time failures go into `body_error`, so the caller
// still gets status and headers; only a failure to set the timeouts still returns an error there.
Result<HttpReceipt> HttpClient::receive(const HttpRequest& request) const {
  Deadline deadline(options_.total_timeout);
  std::wstring url = widen(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 asks for pointers into `url` instead of copies. The parts are not
  // null-terminated and are valid only while `url` lives, so they are copied below with their
  // lengths.
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return fail("URL rejected: " + last_error());
  const bool https = parts.nScheme == INTERNET_SCHEME_HTTPS;
  // Plain http passes only when the request does not insist on https; any other scheme is refused.
  if (!https && (parts.nScheme != INTERNET_SCHEME_HTTP || request.https_only)) {
    return fail("Unsupported protocol: " +
                narrow(std::wstring(parts.lpszScheme, parts.dwSchemeLength)));
  }
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The extra part holds the query: "/v1/list?page=2" is split into "/v1/list" and "?page=2" and
  // joined again here.
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  Internet connection(WinHttpConnect(shared_->session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return fail(last_error());
  // TLS is switched on by the flag, not by the port. Being declared after `connection`, this
  // handle is closed before it.
  Internet handle(WinHttpOpenRequest(connection.get(), widen(request.method).c_str(), path.c_str(),
                                     nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     https ? WINHTTP_FLAG_SECURE : 0));
  if (!handle) return fail(last_error());
  HINTERNET h = handle.get();
  // Redirects are followed, at most ten, and never from https down to http.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  DWORD redirects = 10;
  WinHttpSetOption(h, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);
  for (const auto& [name, value] : request.headers) {
    std::wstring line = widen(name + ": " + value);
    if (!WinHttpAddRequestHeaders(h, line.c_str(), static_cast<DWORD>(line.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD)) {
      return fail(last_error());
    }
  }

  // A step that ran out of its share of the time is the total limit at work (Wine reports
  // the socket's WSAETIMEDOUT where Windows reports ERROR_WINHTTP_TIMEOUT).
  auto step_failed = [&]() -> std::string {
    // Read first, before another call can change it.
    DWORD code = GetLastError();
    bool timed_out = code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT || deadline.passed();
    // With no total limit set, a timeout comes from WinHTTP's own limits and is described by its
    // code.
    if (timed_out && options_.total_timeout.count() > 0) return deadline.text();
    return describe(code);
  };

  // Timeouts are fixed durations, so they are set anew before each blocking step; otherwise every
  // step could take the full total.
  if (!deadline.apply(h)) return fail(last_error());
  void* body =
      request.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(request.body.data());
  DWORD body_size = static_cast<DWORD>(request.body.size());
  // The whole body goes out with this call, so its size is passed both as the data sent now and as
  // the total.
  if (!WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, body_size, body_size, 0)) {
    return fail(step_failed());
  }
  if (!deadline.apply(h)) return fail(last_error());
  if (!WinHttpReceiveResponse(h, nullptr)) return fail(step_failed());

  HttpReceipt receipt;
  HttpResponse& response = receipt.response;
  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  response.status = static_cast<long>(status);
  response.headers = response_headers(h);

  // Zero means the length is unknown, as with a chunked response; the early size check and the
  // final completeness check then do not apply.
  std::size_t announced = 0;
  {
    wchar_t length[32];
    DWORD bytes = sizeof length;
    // Queried as text and parsed to 64 bits, because the 32-bit number form cannot hold lengths of
    // 4 GiB and more.
    if (WinHttpQueryHeaders(h, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, length,
                            &bytes, WINHTTP_NO_HEADER_INDEX)) {
      announced = static_cast<std::size_t>(_wcstoui64(length, nullptr, 10));
    }
  }
  const std::string too_large = body_too_large_text(request.max_body_bytes);
  // Refuses an oversized body by its announced length before reading any of it. A maximum of 0
  // means no limit.
  if (request.max_body_bytes != 0 && announced > request.max_body_bytes) {
    receipt.body_error = too_large;
    return receipt;
  }
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    // apply() grants at least 1 ms even after the end, so without this check a server sending
    // small pieces steadily could keep the loop running past the limit.
    if (deadline.passed()) {
      receipt.body_error = deadline.text();
      return receipt;
    }
    if (!deadline.apply(h)) return fail(last_error());
    DWORD n = 0;
    if (!WinHttpReadData(h, buffer.data(), static_cast<DWORD>(buffer.size()), &n)) {
      receipt.body_error = step_failed();
      return receipt;
    }
    // A successful read of zero bytes marks the end of the body.
    if (n == 0) break;
    // The announced length may be absent or wrong, so the real size is checked before appending.
    // With a maximum of 100000, 65536 bytes held and 40000 arriving make 105536: the body is
    // dropped and the error set.
    if (request.max_body_bytes != 0 && response.body.size() + n > request.max_body_bytes) {
      response.body.clear();
      receipt.body_error = too_large;
      return receipt;
    }
    response.body.append(buffer.data(), n);
    // Reports the size of this piece, not the running total; `announced` is 0 when unknown.
    if (request.on_body) request.on_body(n, announced);
  }
  // A body shorter than announced broke off.
  if (announced != 0 && response.body.size() < announced) {
    // The bytes that did arrive stay in the response next to the error, unlike the oversized case,
    // where they are cleared.
    receipt.body_error = "Transferred a partial file: " + std::to_string(response.body.size()) +
                         " of " + std::to_string(announced) + " bytes";
  }
  return receipt;
}

}  // namespace lumora
