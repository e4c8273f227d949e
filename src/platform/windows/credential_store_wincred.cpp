// Credential store on the Windows Credential Manager (CredWriteW / CredReadW / CredDeleteW).
#include "platform/windows/credential_store_wincred.hpp"

#include <windows.h>

// After windows.h, which it builds on.
#include <wincred.h>

#include <cwctype>
#include <memory>

#include "platform/process.hpp"
#include "platform/windows/command_line.hpp"

namespace lumora {
namespace {

std::string describe(const char* what, DWORD code) {
  return std::string(what) + ": " + platform::os_error_description(static_cast<int>(code));
}

// The Credential Manager's limit since Vista (mingw's header still has the older 512).
constexpr std::size_t kMaxSecretBytes = 5 * 512;

// Target names compare without regard to case, but providers "Alibaba" and "alibaba" are
// two entries: a capital is written as "^" and its small letter, "^" itself as "^^".
std::wstring case_kept(std::wstring_view text) {
  std::wstring out;
  for (wchar_t c : text) {
    wchar_t lower = static_cast<wchar_t>(towlower(c));
    if (c == L'^') {
      out += L"^^";
    } else if (lower != c) {
      out.push_back(L'^');
      out.push_back(lower);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

struct CredentialDeleter {
  void operator()(CREDENTIALW* c) const { CredFree(c); }
};

}  // namespace

std::wstring WindowsCredentialStore::target_name(std::string_view service,
                                                 std::string_view account) {
  return case_kept(platform::windows::widen(service)) + L"/" +
         case_kept(platform::windows::widen(account));
}

Result<std::optional<std::string>> WindowsCredentialStore::read(std::string_view service,
                                                                std::string_view account) {
  CREDENTIALW* raw = nullptr;
  if (!CredReadW(target_name(service, account).c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
    DWORD code = GetLastError();
    if (code == ERROR_NOT_FOUND) return std::optional<std::string>{};
    return fail(describe("读取密钥失败", code));
  }
  std::unique_ptr<CREDENTIALW, CredentialDeleter> credential(raw);
  const auto* bytes = reinterpret_cast<const char*>(credential->CredentialBlob);
  return std::optional<std::string>(
      std::string(bytes ? bytes : "", credential->CredentialBlobSize));
}

Result<void> WindowsCredentialStore::write(std::string_view service, std::string_view account,
                                           std::string_view secret) {
  if (secret.size() > kMaxSecretBytes) {
    return fail("写入密钥失败: 密钥超过 " + std::to_string(kMaxSecretBytes) + " 字节");
  }
  std::wstring target = target_name(service, account);
  std::wstring user = platform::windows::widen(account);
  std::string blob(secret);
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
  // This user on this machine; a key does not roam to other computers.
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&credential, 0)) return fail(describe("写入密钥失败", GetLastError()));
  return {};
}

Result<void> WindowsCredentialStore::remove(std::string_view service, std::string_view account) {
  if (!CredDeleteW(target_name(service, account).c_str(), CRED_TYPE_GENERIC, 0)) {
    DWORD code = GetLastError();
    if (code == ERROR_NOT_FOUND) return {};
    return fail(describe("删除密钥失败", code));
  }
  return {};
}

CredentialStore& system_credential_store() {
  static WindowsCredentialStore store;
  return store;
}

}  // namespace lumora
