// The installer hand-over on Windows: the release is a Windows Installer package, started
// with the system's msiexec in the mode's own switch (/passive: progress bar only, no
// questions), detached from the host and holding none of its handles.
#include <windows.h>

#include <memory>
#include <random>

#include "platform/installer.hpp"
#include "platform/process.hpp"
#include "platform/windows/command_line.hpp"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string os_error(DWORD code) { return os_error_description(static_cast<int>(code)); }

std::wstring system_program(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring path(folder, n);
  if (path.back() != L'\\') path.push_back(L'\\');
  return path + name;
}

}  // namespace

Result<fs::path> create_private_folder() {
  // The user's temporary folder is this user's alone; the new folder inherits that.
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return fail("创建临时目录失败: " + os_error(GetLastError()));
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::path(std::wstring(temp, n)) /
                         (L"lumora-update-" + std::to_wstring(seed()) + std::to_wstring(seed()));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return fail("创建临时目录失败: " + os_error(GetLastError()));
    }
  }
  return fail("创建临时目录失败: " + os_error(ERROR_ALREADY_EXISTS));
}

Result<void> write_private_file(const fs::path& path, std::string_view bytes) {
  // CREATE_NEW: never follows or replaces something already there.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE)
    return fail("保存安装包失败: " + os_error(GetLastError()));
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
      return fail("保存安装包失败: " + os_error(GetLastError()));
    }
    bytes.remove_prefix(written);
  }
  if (!CloseHandle(file.release())) return fail("保存安装包失败: " + os_error(GetLastError()));
  return {};
}

std::string installer_file_name() { return "lumora-desktop-installer.msi"; }

Result<std::vector<std::string>> installer_arguments(const std::string& install_mode) {
  if (install_mode == "passive") return std::vector<std::string>{"/passive"};
  if (install_mode == "quiet") return std::vector<std::string>{"/quiet"};
  if (install_mode == "basicUi") return std::vector<std::string>{"/qb"};
  return fail("不支持的安装模式 " + install_mode);
}

Result<void> launch_installer(const fs::path& installer,
                              const std::vector<std::string>& arguments) {
  std::wstring msiexec = system_program(L"msiexec.exe");
  if (msiexec.empty()) return fail("启动安装程序失败: " + os_error(GetLastError()));
  std::vector<std::wstring> args{L"/i", installer.wstring()};
  for (const auto& a : arguments) args.push_back(windows::widen(a));
  std::wstring line = windows::command_line(msiexec, args);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // No handles inherited: the installer must not keep the host's pipes or the
  // single-instance pipe alive after the host is gone.
  if (!CreateProcessW(msiexec.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi)) {
    return fail("启动安装程序失败: " + os_error(GetLastError()));
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return {};
}

}  // namespace lumora::platform
