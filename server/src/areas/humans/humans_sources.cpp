// The clone worker's settings, keys and upload access, taken from the rest of the server.
#include "areas/humans/humans_sources.hpp"

#include "areas/ai_common/provider_keys.hpp"
#include "areas/media/uploads.hpp"

namespace lumora::platform::humans {

// Builds the clone worker's configuration from the server's settings and wraps the key and upload
// functions of other areas in callbacks. The worker runs these on its own thread with its own
// connection, so they hold a copy of the settings and only the clock by reference. This function
// backs the upload_file callback.
std::optional<std::filesystem::path> upload_file_of(const Settings& settings, Connection& db,
                                                    std::int64_t user, const std::string& url) {
  auto stored = uploads::owned_upload(settings, db, user, url);
  // A failed lookup and an address that is not the user's both come back as no file.
  if (!stored || !*stored) return std::nullopt;
  return (*stored)->path;
}

WorkerConfig worker_config(const Settings& settings, Clock& clock) {
  WorkerConfig config;
  config.database = settings.database_path();
  config.clock = &clock;
  // Filled by position, so the order must match the fields of ProviderOrigins.
  config.origins = {settings.tencent_origin, settings.alibaba_origin, settings.volcano_origin};
  config.poll_interval = settings.clone_poll_interval;
  config.keys = [settings](Connection& db, std::int64_t user) -> Result<std::vector<ProviderKey>> {
    auto keys = ai::provider_keys_of(settings, db, user);
    if (!keys) return fail(keys.error());
    std::vector<ProviderKey> usable;
    for (const ai::ProviderKey& key : *keys) {
      // The provider goes over as text, which synthesize_speech and generate_video compare with
      // their own names.
      usable.push_back({key.id, std::string(ai::provider_id(key.provider)), key.api_key});
    }
    return usable;
  };
  // The clock outlives the worker: the app stops its services before it lets the clock go.
  config.note_use = [&clock](Connection& db, std::int64_t key_id, bool success) {
    ai::note_key_use(db, key_id, success, clock.seconds());
  };
  config.upload_file = [settings](Connection& db, std::int64_t user, const std::string& url) {
    return upload_file_of(settings, db, user, url);
  };
  config.store_result = [settings, &clock](Connection& db, std::int64_t user, const Media& media,
                                           const std::string& name) -> Result<std::string> {
    // Judged by the bytes, not by the name or the provider's content type; unknown content is
    // refused and the job fails.
    auto kind = uploads::sniff_media(media.bytes);
    if (!kind) return fail("服务商返回的文件格式无法识别");
    auto stored =
        uploads::store_bytes(settings, db, user, media.bytes, *kind, name, clock.seconds());
    if (!stored) return fail(stored.error());
    return stored->url;
  };
  return config;
}

}  // namespace lumora::platform::humans
