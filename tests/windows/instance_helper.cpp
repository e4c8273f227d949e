// A later (or first) start of the application for the single-instance tests: takes the
// key named on its command line and reports what happened.
//   instance_helper IDENTIFIER ARGS...   prints "forwarded" and exits 0 when a running
//   instance took ARGS; prints "alone" (exit 3) when the holder could not be reached;
//   prints "first" (exit 4) when it got the key itself.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/single_instance.hpp"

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  lumora::desktop::SecondStart self;
  for (int i = 2; i < argc; ++i) self.args.push_back(narrow(argv[i]));
  self.cwd = narrow(std::filesystem::current_path().wstring());
  auto guard = lumora::desktop::SingleInstance::acquire(narrow(argv[1]), self);
  if (!guard) {
    std::printf("error %s\n", guard.error().c_str());
    return 5;
  }
  if (std::holds_alternative<lumora::desktop::SingleInstance::Forwarded>(*guard)) {
    std::printf("forwarded\n");
    return 0;
  }
  bool first = std::get<0>(*guard) != nullptr;
  std::printf(first ? "first\n" : "alone\n");
  return first ? 4 : 3;
}
