// A real child program for the Windows tests. What it does depends on the name it was
// started under, so one build serves as every planted program:
//   ffmpeg.exe -version   prints "ffmpeg version planted <its own path>"
//   where.exe $PATH:NAME  a stand-in for Windows' where (Wine ships a stub): prints every
//                         PATH folder's NAME.exe, one per line with CRLF, exit 1 when none;
//                         with LUMORA_WHERE_BLANK set it prints a blank line and exits 0.
//                         Outside the system folder it is a planted impostor that names
//                         the ffmpeg.exe beside it.
//   anything else:
//     args ...            prints each argument as the C runtime split it, in brackets
//     flood N CODE        N bytes on stdout, N on stderr, then 10 more on stdout; exits CODE
//     stdin               reads standard input to its end and prints how many bytes came
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string narrow(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

void write_all(HANDLE h, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
      return;
    done += n;
  }
}

std::wstring own_path() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return std::wstring(buffer, n);
}

std::wstring base_name(const std::wstring& path) {
  auto slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  for (auto& c : name) c = static_cast<wchar_t>(towlower(c));
  return name;
}

int where(int argc, wchar_t** argv) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc != 2 || std::wcsncmp(argv[1], L"$PATH:", 6) != 0) return 2;
  std::wstring name = std::wstring(argv[1] + 6) + L".exe";
  std::wstring self = own_path();
  std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (_wcsicmp(folder.c_str(), std::wstring(system, n).c_str()) != 0) {
    write_all(out, narrow(folder) + "\\" + narrow(name) + "\r\n");
    return 0;
  }
  if (_wgetenv(L"LUMORA_WHERE_BLANK")) {
    write_all(out, "  \r\n");
    return 0;
  }
  const wchar_t* path = _wgetenv(L"PATH");
  bool found = false;
  std::wstring rest = path ? path : L"";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(L';', start);
    if (end == std::wstring::npos) end = rest.size();
    std::wstring dir = rest.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    if (dir.back() != L'\\') dir.push_back(L'\\');
    DWORD attrs = GetFileAttributesW((dir + name).c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
      write_all(out, narrow(dir + name) + "\r\n");
      found = true;
    }
  }
  if (!found) {
    write_all(GetStdHandle(STD_ERROR_HANDLE),
              "INFO: Could not find files for the given pattern(s).\r\n");
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::wstring self = base_name(own_path());
  if (self == L"where.exe") return where(argc, argv);
  if (self == L"ffmpeg.exe") {
    if (argc == 2 && std::wcscmp(argv[1], L"-version") == 0) {
      write_all(out, "ffmpeg version planted " + narrow(own_path()) + "\r\nsecond line\r\n");
    }
    return 0;
  }
  if (argc < 2) return 2;
  std::wstring mode = argv[1];
  if (mode == L"args") {
    std::string text;
    for (int i = 2; i < argc; ++i) text += "[" + narrow(argv[i]) + "]";
    write_all(out, text);
    return 0;
  }
  if (mode == L"flood" && argc == 4) {
    size_t n = static_cast<size_t>(std::wcstoull(argv[2], nullptr, 10));
    write_all(out, std::string(n, 'o'));
    write_all(GetStdHandle(STD_ERROR_HANDLE), std::string(n, 'e'));
    write_all(out, std::string(10, 'o'));
    return static_cast<int>(std::wcstol(argv[3], nullptr, 10));
  }
  if (mode == L"stdin") {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    size_t total = 0;
    DWORD n = 0;
    while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) total += n;
    write_all(out, std::to_string(total));
    return 0;
  }
  return 2;
}
