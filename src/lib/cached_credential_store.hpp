// A credential store that asks the operating system once per secret and run.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/credential_store.hpp"

namespace lumora {

// Keeps what the store answered for the run, so a secret is read from the operating system
// once; writes go through and are skipped when the entry already holds the same secret.
// Failures are not remembered: the next call asks the store again.
class CachedCredentialStore final : public CredentialStore {
 public:
  explicit CachedCredentialStore(CredentialStore& inner) : inner_(inner) {}

  Result<std::optional<std::string>> read(std::string_view service,
                                          std::string_view account) override;
  Result<void> write(std::string_view service, std::string_view account,
                     std::string_view secret) override;

 private:
  using Key = std::pair<std::string, std::string>;
  CredentialStore& inner_;
  std::mutex mutex_;
  std::map<Key, std::optional<std::string>> known_;  // nullopt: the store has no entry
};

}  // namespace lumora
