// Helpers of the Windows tests: text conversion, this runner's folder, scratch folders,
// environment changes for one scope, and planted copies of the child program.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "support/scoped_cwd.hpp"

namespace windows_test {

namespace fs = std::filesystem;

inline std::string narrow(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

inline fs::path u8path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8(const fs::path& p) { return narrow(p.wstring()); }

// The folder of host_tests.exe; child_helper.exe lies beside it.
inline fs::path runner_folder() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return fs::path(std::wstring(buffer, n)).parent_path();
}
inline std::string helper() { return utf8(runner_folder() / "child_helper.exe"); }

// Copies a file over whatever is there (this libstdc++'s copy_file cannot overwrite on Windows).
inline void copy_over(const fs::path& from, const fs::path& to) {
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
    ADD_FAILURE() << "copying " << utf8(from) << " to " << utf8(to)
                  << " failed: " << GetLastError();
  }
}

// Copies the child program to `to`, creating its folders.
inline void plant(const fs::path& to) {
  fs::create_directories(to.parent_path());
  copy_over(runner_folder() / "child_helper.exe", to);
}

inline void remove_all_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("lumora-win-" + std::to_string(seed()));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) path_ = candidate;
    }
    if (path_.empty()) ADD_FAILURE() << "no temporary folder could be created";
  }
  ~TempDir() { remove_all_quietly(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets (or with nullopt removes) a variable of this process, children included, for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const wchar_t* name, std::optional<std::wstring> value) : name_(name) {
    if (const wchar_t* old = _wgetenv(name)) old_ = old;
    apply(value);
  }
  ~ScopedEnv() { apply(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void apply(const std::optional<std::wstring>& v) { _wputenv_s(name_, v ? v->c_str() : L""); }
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

using lumora::testing::ScopedCwd;

}  // namespace windows_test
