// The credential cache: reads remembered by (service, account), writes passed through.
#include "lib/cached_credential_store.hpp"

namespace lumora {

Result<std::optional<std::string>> CachedCredentialStore::read(std::string_view service,
                                                               std::string_view account) {
  Key key{std::string(service), std::string(account)};
  {
    std::lock_guard lock(mutex_);
    if (auto it = known_.find(key); it != known_.end()) return it->second;
  }
  auto stored = inner_.read(service, account);
  // A successful read that found no entry is remembered too; a failed one is not, so the next read
  // asks the inner store again.
  if (stored) {
    std::lock_guard lock(mutex_);
    known_.insert_or_assign(std::move(key), *stored);
  }
  return stored;
}

Result<void> CachedCredentialStore::write(std::string_view service, std::string_view account,
                                          std::string_view secret) {
  Key key{std::string(service), std::string(account)};
  {
    std::lock_guard lock(mutex_);
    // A remembered absence never equals a secret, so that write still reaches the inner store.
    if (auto it = known_.find(key); it != known_.end() && it->second == secret) return {};
  }
  auto written = inner_.write(service, account, secret);
  std::lock_guard lock(mutex_);
  if (written) {
    known_.insert_or_assign(std::move(key), std::string(secret));
  } else {
    known_.erase(key);  // the entry's state is unknown now
  }
  return written;
}

}  // namespace lumora
