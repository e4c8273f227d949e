#pragma once

#include <string>

namespace lumora::updater {

// How the start-up GET of the version document ended. The check tells a failed request
// (silent) apart from a success answer whose body could not be read (reported).
struct VersionResponse {
  enum class Outcome { request_failed, not_success, body_unreadable, ok };
  Outcome outcome = Outcome::request_failed;
  long status = 0;
  std::string body;  // raw bytes, only for ok
};

// A client of its own with the library's defaults (no overall time limit) and no
// headers of ours.
VersionResponse fetch_version_document(const std::string& url);

}  // namespace lumora::updater
