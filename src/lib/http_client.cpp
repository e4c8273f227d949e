// HTTP requests over libcurl: verified TLS, a shared connection cache, streamed bodies.
#include "lib/http_client.hpp"

#include <curl/curl.h>
#include <strings.h>

#include <array>
#include <mutex>

#include "lib/http_head.hpp"

namespace lumora {
namespace {

// Runs each request on its own easy handle and blocks the calling thread until the transfer ends.
// While receive performs it, libcurl feeds header lines to append_header and body bytes to
// append_body, which fill the response through pointers to receive's locals. HeadCollector records
// whether the final head was complete, which decides if a failure becomes a plain error or a
// receipt with body_error. What requests have in common lives in Shared, set up by create and
// guarded by its mutexes.
struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

struct BodySink {
  std::string* body;
  std::size_t limit = 0;  // 0: none
  bool over = false;
  const std::function<void(std::size_t, std::size_t)>* on_body = nullptr;
  CURL* handle = nullptr;
};

// A piece is checked before it is stored, so the body never grows past the limit: with limit 100
// and 90 bytes held, a piece of 20 is refused and one of 10 still fits. Returning 0 makes
// curl_easy_perform end with a write error; `over` tells receive the real cause.
size_t append_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  if (sink->limit != 0 && sink->body->size() + size * count > sink->limit) {
    sink->over = true;
    return 0;  // stops the transfer
  }
  sink->body->append(data, size * count);
  if (sink->on_body && *sink->on_body) {
    curl_off_t total = -1;
    curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    (*sink->on_body)(size * count, total > 0 ? static_cast<std::size_t>(total) : 0);
  }
  return size * count;
}

struct HeadCollector {
  HttpHeaders* headers;
  bool complete = false;  // the blank line after a final status line arrived
  bool interim = false;   // 1xx, or a redirect that will be followed
  bool redirect = false;
};

// libcurl passes one header line per call. Any return other than size * count would abort the
// transfer, so a line parse_header_line rejects is dropped but still counted as consumed.
size_t append_header(char* data, size_t size, size_t count, void* user) {
  auto* collector = static_cast<HeadCollector*>(user);
  auto* headers = collector->headers;
  std::string_view line(data, size * count);
  // A new status line (after a redirect or 100 Continue) starts a fresh header block.
  if (line.starts_with("HTTP/")) {
    headers->clear();
    collector->complete = false;
    // The three characters after the first space are the status: "HTTP/1.1 302 Found" gives "302".
    // Without a space the code is empty and counts as neither interim nor redirect.
    auto space = line.find(' ');
    auto code = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1, 3);
    collector->interim = code.starts_with('1');
    collector->redirect =
        code == "301" || code == "302" || code == "303" || code == "307" || code == "308";
    return size * count;
  }
  if (line == "\r\n" || line == "\n") {
    // A followed redirect is not the answer: a failure after it is still a transport failure.
    bool followed = false;
    // libcurl follows a redirect only when it has a Location, so a 302 without one is a final
    // answer and completes the head.
    if (collector->redirect) {
      for (const auto& [name, value] : *headers) {
        if (name.size() == 8 && strncasecmp(name.c_str(), "location", 8) == 0) followed = true;
      }
    }
    collector->complete = !collector->interim && !followed;
    return size * count;
  }
  if (auto field = parse_header_line(line)) headers->push_back(std::move(*field));
  return size * count;
}

}  // namespace

struct HttpClient::Shared {
  CURLSH* handle = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  // libcurl may call lock and unlock during this cleanup; the mutexes are still alive because
  // members are destroyed after the destructor body.
  ~Shared() {
    if (handle) curl_share_cleanup(handle);
  }

  // Shared and single access both lock exclusively, as the unlock callback isn't told which kind
  // it releases.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Shared*>(user)->locks[data].unlock();
  }
};

Result<std::shared_ptr<HttpClient>> HttpClient::create(Options options) {
  // curl_global_init is reference counted and thread-safe in the libcurl we build against.
  if (CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    return fail(curl_easy_strerror(rc));
  }
  auto shared = std::make_unique<Shared>();
  shared->handle = curl_share_init();
  if (!shared->handle) return fail("curl_share_init failed");
  curl_share_setopt(shared->handle, CURLSHOPT_LOCKFUNC, &Shared::lock);
  curl_share_setopt(shared->handle, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  // The callbacks receive this raw address; moving the unique_ptr into the client later leaves the
  // Shared object where it is.
  curl_share_setopt(shared->handle, CURLSHOPT_USERDATA, shared.get());
  for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (CURLSHcode rc = curl_share_setopt(shared->handle, CURLSHOPT_SHARE, data);
        rc != CURLSHE_OK) {
      return fail(curl_share_strerror(rc));
    }
  }
  return std::shared_ptr<HttpClient>(new HttpClient(options, std::move(shared)));
}

HttpClient::HttpClient(Options options, std::unique_ptr<Shared> shared)
    : options_(options), shared_(std::move(shared)) {}

HttpClient::~HttpClient() = default;

Result<HttpReceipt> HttpClient::receive(const HttpRequest& request) const {
  EasyHandle easy(curl_easy_init());
  if (!easy) return fail("curl_easy_init failed");
  CURL* h = easy.get();

  HttpReceipt receipt;
  HttpResponse& response = receipt.response;
  HeadCollector head{&response.headers};
  std::array<char, CURL_ERROR_SIZE> error{};
  HeaderList headers;
  for (const auto& [name, value] : request.headers) {
    std::string line = name + ": " + value;
    curl_slist* next = curl_slist_append(headers.get(), line.c_str());
    if (!next) return fail("curl_slist_append failed");
    (void)headers.release();  // the old head is part of `next`
    headers.reset(next);
  }

  if (request.method != "GET") {
    // No "Expect: 100-continue" round trip before the body.
    curl_slist* next = curl_slist_append(headers.get(), "Expect:");
    if (!next) return fail("curl_slist_append failed");
    (void)headers.release();  // the old head is part of `next`
    headers.reset(next);
  }

  curl_easy_setopt(h, CURLOPT_SHARE, shared_->handle);
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for timeouts: they act on the whole process, while requests
  // run on many threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &append_body);
  BodySink sink{&response.body, request.max_body_bytes, false, &request.on_body, h};
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  if (request.max_body_bytes != 0) {
    // An announced length over the limit stops before the body.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
  }
  if (request.https_only) {
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  }
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &append_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &head);
  if (options_.total_timeout.count() > 0) {
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.total_timeout.count()));
  }
  if (request.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    // CUSTOMREQUEST replaces just the method word; the POST setup below is what sends the body, so
    // a PUT carries one too.
    if (request.method != "POST")
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the body must stay unchanged until perform
    // returns. The explicit size lets it contain NUL bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  CURLcode rc = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  if (rc != CURLE_OK) {
    std::string text = curl_easy_strerror(rc);
    if (error[0] != '\0') text += ": " + std::string(error.data());
    // A refused piece surfaces as a write error, an announced length as CURLE_FILESIZE_EXCEEDED;
    // both get the same text and lose the partial body.
    if (sink.over || rc == CURLE_FILESIZE_EXCEEDED) {
      text = body_too_large_text(request.max_body_bytes);
      response.body.clear();
    }
    // With ten redirects used up, an eleventh ends on a head that has a Location, so it isn't
    // complete and the result is a plain failure.
    if (!head.complete) return fail(text);
    receipt.body_error = std::move(text);
  }
  return receipt;
}

}  // namespace lumora
