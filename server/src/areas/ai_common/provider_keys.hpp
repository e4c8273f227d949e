// Customers' AI provider keys: sealed at rest, opened only for their owner.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.hpp"
#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform {
struct App;
}

namespace lumora::platform::ai {

enum class Provider { Tencent, Alibaba, Volcano };

// Accepts the names customers and the web client use: tokenhub/tencent,
// dashscope/alibaba/aliyun, ark/volcano (any case).
std::optional<Provider> parse_provider(std::string_view name);
// "tencent", "alibaba", "volcano".
std::string_view provider_id(Provider provider);
// Short label for records and statistics: "腾讯云 TokenHub", "阿里云百炼", "火山方舟".
std::string_view provider_label(Provider provider);
// Name shown on the keys page.
std::string_view provider_display_name(Provider provider);
// Origin of the provider's API (a server setting), without a trailing slash.
const std::string& provider_origin(const Settings& settings, Provider provider);

// Seals and opens secrets with a key kept in a file of the data folder (mode 0600).
class KeyBox {
 public:
  // Reads the key file, creating it on first use. One box per file for the process.
  static Result<std::shared_ptr<const KeyBox>> open_file(const std::filesystem::path& file);
  // Base64 of nonce followed by the secretbox cipher text.
  std::string seal(std::string_view plain) const;
  Result<std::string> unseal(std::string_view sealed) const;
  ~KeyBox();
  KeyBox(const KeyBox&) = delete;
  KeyBox& operator=(const KeyBox&) = delete;

 private:
  KeyBox() = default;
  std::array<unsigned char, 32> key_{};
};

// The box of this server's data folder.
Result<std::shared_ptr<const KeyBox>> key_box(const Settings& settings);

struct ProviderKey {
  std::int64_t id = 0;
  Provider provider = Provider::Alibaba;
  // As the customer chose it ("dashscope", "tokenhub", "volcano", …).
  std::string provider_name;
  std::string api_key;
  std::string secret_key;
  bool is_primary = false;
  bool is_secondary = false;
};

// The user's active keys in clear: the primary first, then the backup, then the
// others newest first. Only ever for `user_id` itself.
Result<std::vector<ProviderKey>> provider_keys_of(const Settings& settings, Connection& db,
                                                  std::int64_t user_id);

// The first key of `provider` in that order, if any.
std::optional<ProviderKey> first_key_for(const std::vector<ProviderKey>& keys, Provider provider);

// Counts a use of a key (usage, failures, last use); errors are ignored.
void note_key_use(Connection& db, std::int64_t key_id, bool success, std::int64_t now);

}  // namespace lumora::platform::ai
