// Windows places of FFmpeg and the `where` step. Compiled on Windows only.
#include "platform/ffmpeg_places.hpp"

#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/process.hpp"

namespace lumora::platform {
namespace {

// Unrepresentable UTF-16 (lone surrogates) becomes U+FFFD.
std::string narrow_lossy(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::vector<std::string> ffmpeg_candidates() {
  std::vector<std::string> list{"C:\\ffmpeg\\bin\\ffmpeg.exe",
                                "C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe"};
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &raw);
  // The buffer is ours to free whether or not the call succeeded.
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> folder(raw, &CoTaskMemFree);
  if (SUCCEEDED(hr) && folder) {
    std::wstring path(folder.get());
    if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
    path += L"ffmpeg\\bin\\ffmpeg.exe";
    list.push_back(narrow_lossy(path));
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
  auto run = run_process({"where", {"$PATH:ffmpeg"}});
  if (!run) return std::unexpected(run.error().description);
  return PathLookup{run->exit_code, std::move(run->out)};
}

}  // namespace lumora::platform
