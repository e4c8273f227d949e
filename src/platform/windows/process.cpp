// Child processes on Windows: CreateProcessW, both pipes drained at once, no shell.
#include "platform/process.hpp"

#include <windows.h>

#include <memory>
#include <thread>

#include "platform/windows/command_line.hpp"

namespace lumora::platform {
namespace {

// CreateFileW reports failure as INVALID_HANDLE_VALUE, which unique_ptr does not treat as empty,
// so the deleter has to skip it as well as null.
struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The code comes in by value, so the caller's GetLastError() is read before the message lookup
// makes system calls that could overwrite it.
ProcessFailure failure(ProcessStage stage, DWORD code) {
  return ProcessFailure{stage, os_error_description(static_cast<int>(code))};
}

// Returns the read end first, then the write end. Both start out inheritable through `sa`; the
// write end has to stay so, because a handle list accepts only inheritable handles.
std::expected<std::pair<Handle, Handle>, DWORD> make_pipe() {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE r = nullptr, w = nullptr;
  if (!CreatePipe(&r, &w, &sa, 0)) return std::unexpected(GetLastError());
  Handle read(r), write(w);
  // Only the child's end is inherited.
  SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
  return std::pair{std::move(read), std::move(write)};
}

// Appends to `sink` until the stream ends and returns 0, or returns the error code that stopped
// it. ERROR_BROKEN_PIPE is the normal end: it arrives once the last write handle is closed, in
// this process as well as in the child.
DWORD drain(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &n, nullptr)) {
      DWORD e = GetLastError();
      return e == ERROR_BROKEN_PIPE ? 0 : e;
    }
    if (n == 0) return 0;
    sink.append(buffer, n);
  }
}

}  // namespace

// Gives the system's message as UTF-8 with its trailing line break and spaces cut, followed by the
// number, as in "Access is denied. (os error 5)". If the system has no text for the code, only the
// number part is left.
std::string os_error_description(int code) {
  wchar_t* raw = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&raw), 0, nullptr);
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, and that memory must go
  // back through LocalFree.
  std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(raw, &LocalFree);
  std::wstring text(n > 0 && raw ? raw : L"");
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  std::string narrow;
  if (!text.empty()) {
    // The first call only measures the UTF-8 length in bytes, the second fills the string. Passing
    // the text's size keeps a terminator out of the count.
    int len = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                  0, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(len > 0 ? len : 0));
    if (len > 0) {
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          len, nullptr, nullptr);
    }
  }
  return narrow + " (os error " + std::to_string(code) + ")";
}

// Blocks until the child has closed its outputs and exited. Stderr is always captured; stdout is
// captured or sent to NUL. A non-zero exit code is still a success here, reported in `exit_code`;
// a ProcessFailure means that starting, reading or waiting failed.
std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec) {
  const bool capture_out = spec.stdout_mode == StdoutMode::capture;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  Handle out_read, out_write, err_read, err_write, null_in, null_out;
  if (capture_out) {
    auto p = make_pipe();
    if (!p) return std::unexpected(failure(ProcessStage::start, p.error()));
    out_read = std::move(p->first);
    out_write = std::move(p->second);
  } else {
    null_out.reset(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr));
    if (null_out.get() == INVALID_HANDLE_VALUE) {
      return std::unexpected(failure(ProcessStage::start, GetLastError()));
    }
  }
  auto e = make_pipe();
  if (!e) return std::unexpected(failure(ProcessStage::start, e.error()));
  err_read = std::move(e->first);
  err_write = std::move(e->second);

  // The host's own stdin is borrowed, so it is never put in a Handle that would close it.
  HANDLE stdin_handle = GetStdHandle(STD_INPUT_HANDLE);
  if (spec.stdin_mode == StdinMode::null_device) {
    null_in.reset(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr));
    if (null_in.get() == INVALID_HANDLE_VALUE) {
      return std::unexpected(failure(ProcessStage::start, GetLastError()));
    }
    stdin_handle = null_in.get();
  }

  // Only these handles go to the child, so concurrent starts never leak each
  // other's pipe ends (which would keep a reader from seeing the end).
  HANDLE inherited[3] = {stdin_handle, capture_out ? out_write.get() : null_out.get(),
                         err_write.get()};
  // A host without a console may have no stdin. The count is then 2 and the list starts at
  // `inherited + 1`, leaving just stdout and stderr.
  DWORD inherited_count = stdin_handle != nullptr && stdin_handle != INVALID_HANDLE_VALUE ? 3 : 2;
  HANDLE* list = inherited_count == 3 ? inherited : inherited + 1;
  SIZE_T attr_size = 0;
  // This call is expected to fail: it only reports how many bytes the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attr_size);
  auto attr_buffer = std::make_unique<char[]>(attr_size);
  auto attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_buffer.get());
  if (!InitializeProcThreadAttributeList(attrs, 1, 0, &attr_size)) {
    return std::unexpected(failure(ProcessStage::start, GetLastError()));
  }
  // Declared after `attr_buffer`, so the list is deleted before the memory it lives in is freed.
  std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&DeleteProcThreadAttributeList)> attr_guard(
      attrs, &DeleteProcThreadAttributeList);
  // The attribute keeps a pointer to `inherited` rather than a copy, so that array must outlive
  // the list.
  if (!UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, list,
                                 inherited_count * sizeof(HANDLE), nullptr, nullptr)) {
    return std::unexpected(failure(ProcessStage::start, GetLastError()));
  }

  STARTUPINFOEXW si{};
  // The size of the extended structure, as EXTENDED_STARTUPINFO_PRESENT requires.
  si.StartupInfo.cb = sizeof(si);
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = stdin_handle;
  si.StartupInfo.hStdOutput = capture_out ? out_write.get() : null_out.get();
  si.StartupInfo.hStdError = err_write.get();
  si.lpAttributeList = attrs;

  std::vector<std::wstring> wide_args;
  for (const auto& a : spec.args) wide_args.push_back(windows::widen(a));
  // Kept in a mutable string because CreateProcessW may write into its command line buffer.
  std::wstring line = windows::command_line(windows::widen(spec.program), wide_args);
  // The program is used exactly as given, never looked up on a search path: a bare
  // name is a file in the working directory, as on Linux.
  std::wstring program = windows::widen(spec.program);
  PROCESS_INFORMATION pi{};
  // No creation flags of our own beyond what the handle list needs.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &si.StartupInfo, &pi)) {
    return std::unexpected(failure(ProcessStage::start, GetLastError()));
  }
  Handle process(pi.hProcess), thread(pi.hThread);
  // The host's copies of the write ends must close before draining, or the reads would never see
  // the end and would block forever.
  out_write.reset();
  err_write.reset();

  ProcessOutput result;
  // Written only by the helper thread and read only after the join, so it needs no lock.
  DWORD err_error = 0;
  // Both pipes drained at once: one on a helper thread, one here.
  std::thread err_reader([&] { err_error = drain(err_read.get(), result.err); });
  // Reading one pipe to its end first could deadlock: a child blocked on a full stderr pipe would
  // never finish its stdout.
  DWORD out_error = capture_out ? drain(out_read.get(), result.out) : 0;
  err_reader.join();
  out_read.reset();
  err_read.reset();

  // Waiting comes after draining, since a child stuck on a full pipe cannot exit. It is still
  // needed, because a child can close its outputs and keep running.
  DWORD waited = WaitForSingleObject(process.get(), INFINITE);
  DWORD wait_error = waited == WAIT_OBJECT_0 ? 0 : GetLastError();
  // Errors are checked only after the join and the wait, so an early return leaves no running
  // thread behind. A stdout error wins over a stderr one.
  if (out_error != 0) return std::unexpected(failure(ProcessStage::read, out_error));
  if (err_error != 0) return std::unexpected(failure(ProcessStage::read, err_error));
  if (wait_error != 0) return std::unexpected(failure(ProcessStage::wait, wait_error));
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) {
    return std::unexpected(failure(ProcessStage::wait, GetLastError()));
  }
  // Large codes turn negative: 0xC0000005 becomes -1073741819.
  result.exit_code = static_cast<std::int32_t>(code);
  return result;
}

// Progress and stopping are not yet wired on Windows (TerminateProcess on the attached
// handle would end the child); a watched run is a plain run here.
void ProcessStop::request() {
  // The one mutex guards both `requested_` and `id_`, so these methods can be called from
  // different threads.
  std::lock_guard lock(mutex_);
  requested_ = true;
}
bool ProcessStop::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}
void ProcessStop::attach(long id) {
  std::lock_guard lock(mutex_);
  id_ = id;
}
// -1 stands for no attached process.
void ProcessStop::detach() {
  std::lock_guard lock(mutex_);
  id_ = -1;
}
std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec,
                                                         const ProcessWatch&) {
  return run_process(spec);
}

}  // namespace lumora::platform
