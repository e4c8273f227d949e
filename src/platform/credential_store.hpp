// The credential store seam each platform implements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lumora {

// The operating system's store of secrets: one secret per (service, account) pair,
// kept across runs. Implementations are safe to call from several threads and never
// wait for the user (a locked or missing store is a failure, not a prompt).
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The stored secret, exactly as stored; nullopt when there is no entry.
  virtual Result<std::optional<std::string>> read(std::string_view service,
                                                  std::string_view account) = 0;

  // Creates the entry or replaces its secret.
  virtual Result<void> write(std::string_view service, std::string_view account,
                             std::string_view secret) = 0;
};

// The platform's store for the whole run (Secret Service on Linux).
CredentialStore& system_credential_store();

}  // namespace lumora
