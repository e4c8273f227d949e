/*
 * Fetches one document with a libcurl handle of its own, blocking the calling thread, and sorts
 * the end of the transfer into an outcome. The status is read even after a failed transfer,
 * because it separates a success answer whose body broke off from a request that failed earlier.
 */
#include "updater/version_request.hpp"

#include <curl/curl.h>

#include <memory>

namespace lumora::updater {
namespace {

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// libcurl may call this many times for one body, and a return value other than the size it passed
// aborts the transfer.
size_t append_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

VersionResponse fetch_version_document(const std::string& url) {
  using Outcome = VersionResponse::Outcome;
  VersionResponse response;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return response;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return response;
  CURL* h = easy.get();
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals, which would affect the whole process when the call runs on a
  // secondary thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &append_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

  CURLcode rc = curl_easy_perform(h);
  // After redirects this is the last answer's status; it stays 0 if no answer arrived.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  bool success_status = response.status >= 200 && response.status <= 299;
  if (rc != CURLE_OK) {
    // A success status line arrived but the body broke off: the server answered, so
    // this is worth telling; anything earlier is a plain request failure.
    response.outcome = success_status ? Outcome::body_unreadable : Outcome::request_failed;
    return response;
  }
  if (!success_status) {
    response.outcome = Outcome::not_success;
    return response;
  }
  response.outcome = Outcome::ok;
  response.body = std::move(body);
  return response;
}

}  // namespace lumora::updater
