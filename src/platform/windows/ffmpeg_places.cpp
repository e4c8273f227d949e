// Windows places of FFmpeg and the `where` step.
#include "platform/ffmpeg_places.hpp"

#include <windows.h>

// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/process.hpp"
#include "platform/windows/command_line.hpp"

namespace lumora::platform {
namespace {

// The folder holding this executable, with its trailing backslash; empty when unknown.
std::wstring executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// `where` from the system folder: a bare name would be looked up in the working
// directory first, where a downloaded where.exe could wait.
std::wstring system_where() {
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring path(folder, n);
  if (path.back() != L'\\') path.push_back(L'\\');
  return path + L"where.exe";
}

}  // namespace

std::vector<std::string> ffmpeg_candidates() {
  std::vector<std::string> list;
  // Next to our own executable rather than in the working directory, which may be any
  // downloaded folder.
  if (auto own = executable_folder(); !own.empty())
    list.push_back(windows::narrow(own + L"ffmpeg.exe"));
  list.push_back("C:\\ffmpeg\\bin\\ffmpeg.exe");
  list.push_back("C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe");
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &raw);
  // The buffer is ours to free whether or not the call succeeded.
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> folder(raw, &CoTaskMemFree);
  if (SUCCEEDED(hr) && folder) {
    std::wstring path(folder.get());
    if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
    path += L"ffmpeg\\bin\\ffmpeg.exe";
    list.push_back(windows::narrow(path));
  }
  return list;
}

bool is_executable_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(
      std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
}

std::expected<PathLookup, std::string> lookup_ffmpeg_on_search_path() {
  // "$PATH:" keeps `where` off the working directory, which it would search first.
  std::wstring where = system_where();
  if (where.empty()) return std::unexpected(os_error_description(static_cast<int>(GetLastError())));
  auto run = run_process({windows::narrow(where), {"$PATH:ffmpeg"}});
  if (!run) return std::unexpected(run.error().description);
  return PathLookup{run->exit_code, std::move(run->out)};
}

}  // namespace lumora::platform
