// The credential store on Windows: the Credential Manager.
#pragma once

#include <string>
#include <string_view>

#include "platform/credential_store.hpp"

namespace lumora {

// The Windows Credential Manager: one generic credential per (service, account), named
// "<service>/<account>" (so "com.lumora.desktop/provider:volcano") with the account as its
// user name, kept for this user on this machine. The secret's bytes are stored as given.
// Capitals in the name are marked ("provider:^alibaba"), since the Credential Manager
// ignores case and two providers may differ only in it.
class WindowsCredentialStore final : public CredentialStore {
 public:
  static std::wstring target_name(std::string_view service, std::string_view account);

  Result<std::optional<std::string>> read(std::string_view service,
                                          std::string_view account) override;
  Result<void> write(std::string_view service, std::string_view account,
                     std::string_view secret) override;
  // Removes the entry; removing one that does not exist succeeds.
  Result<void> remove(std::string_view service, std::string_view account);
};

}  // namespace lumora
