/*
 * Builds the worker's configuration from two sources: paths under the app's data folder, and
 * provider origins and a polling interval read from the environment at the time of the call. The
 * upload callback keeps a reference to the App, so the App must outlive the returned config and
 * its copies.
 */
#include "humans/humans_sources.hpp"

#include <cstdlib>

namespace lumora::platform::humans {
namespace {

// A variable set to an empty string counts as unset.
std::string env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

}  // namespace

std::filesystem::path clone_media_dir(const App& app) {
  return app.settings.data_dir / "media" / "clones";
}

std::optional<std::filesystem::path> upload_file_of(App&, std::int64_t, const std::string&) {
  return std::nullopt;
}

WorkerConfig worker_config(App& app) {
  WorkerConfig config;
  config.database = app.settings.database_path();
  config.media_dir = clone_media_dir(app);
  config.origins = {env_or("LUMORA_TENCENT_ORIGIN", ""), env_or("LUMORA_ALIBABA_ORIGIN", ""),
                    env_or("LUMORA_VOLCANO_ORIGIN", "")};
  // Test suites shorten the providers' polling intervals.
  if (const char* poll = std::getenv("LUMORA_CLONE_POLL_MS"); poll && *poll) {
    // Whole milliseconds: "50" gives 50 ms.
    config.poll_interval = std::chrono::milliseconds(std::atoll(poll));
  }
  config.keys = [](std::int64_t) -> Result<std::vector<ProviderKey>> { return std::vector<ProviderKey>{}; };
  config.upload_file = [&app](std::int64_t user, const std::string& url) {
    return upload_file_of(app, user, url);
  };
  return config;
}

}  // namespace lumora::platform::humans
