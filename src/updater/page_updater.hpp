// The updater the page drives: check, download and install.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/result.hpp"
#include "updater/update_check.hpp"

namespace lumora::updater {

// The page's updater: check, download (with progress events), install, or both at once,
// through the same verified path as the start-up update. Each call runs on a thread of its
// own and answers once; a release found by check is what download fetches, and only bytes
// that download verified are ever installed.
class PageUpdater {
 public:
  using Emit = std::function<void(const std::string& name, const nlohmann::json& payload)>;
  using Reply = std::function<void(Result<nlohmann::json>)>;

  // The event that carries download progress: {event: "Started", contentLength},
  // {event: "Progress", chunkLength}, {event: "Finished"}.
  static constexpr const char* kProgressEvent = "desktop:update-download";

  PageUpdater(UpdateSettings settings, Emit emit, ExitProcess exit_process);

  void handle(const std::string& op, Reply reply) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace lumora::updater
