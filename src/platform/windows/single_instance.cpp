// Single instance on Windows: a named mutex for the key and a named pipe for the hand-over.
#include "platform/single_instance.hpp"

#include <windows.h>

// After windows.h, which it builds on.
#include <sddl.h>

#include <memory>
#include <thread>

#include "platform/process.hpp"
#include "platform/windows/command_line.hpp"
#include "platform/windows/instance_key.hpp"

namespace lumora::desktop {
namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

constexpr DWORD kHandoverWaitMs = 5000;   // a later start waits this long for the holder
constexpr DWORD kClientTimeoutMs = 2000;  // the holder waits this long for a message
constexpr size_t kMaxMessage = 1 << 20;

std::string system_error(const char* what, DWORD code) {
  return std::string(what) + ": " + platform::os_error_description(static_cast<int>(code));
}

Result<std::wstring> user_sid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    return fail(system_error("读取用户身份失败", GetLastError()));
  }
  Handle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) {
    return fail(system_error("读取用户身份失败", GetLastError()));
  }
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
    return fail(system_error("读取用户身份失败", GetLastError()));
  }
  std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
  return std::wstring(text);
}

// Overlapped I/O on `h`, abandoned when `stop` is set or `timeout` passes.
bool finish(HANDLE h, OVERLAPPED& ov, BOOL started, HANDLE stop, DWORD timeout, DWORD& done) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  HANDLE waits[2] = {ov.hEvent, stop};
  DWORD woke = WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, timeout);
  if (woke != WAIT_OBJECT_0) {
    CancelIo(h);
    GetOverlappedResult(h, &ov, &done, TRUE);
    return false;
  }
  return GetOverlappedResult(h, &ov, &done, FALSE) != 0;
}

bool write_all(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    DWORD n = 0;
    if (!WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &n, nullptr) || n == 0)
      return false;
    data.remove_prefix(n);
  }
  return true;
}

enum class Handover { taken, no_answer };

Handover forward(const std::wstring& pipe_name, const SecondStart& self) {
  // The holder may be between claiming the mutex and opening its pipe, or busy with another
  // start: both show as a pipe that is missing or has no free instance for a moment.
  ULONGLONG deadline = GetTickCount64() + kHandoverWaitMs;
  Handle pipe;
  while (!pipe) {
    HANDLE h = CreateFileW(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      pipe.reset(h);
      break;
    }
    DWORD error = GetLastError();
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return Handover::no_answer;
    if (error == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(pipe_name.c_str(), static_cast<DWORD>(deadline - now));
    } else if (error == ERROR_FILE_NOT_FOUND) {
      Sleep(20);
    } else {
      return Handover::no_answer;
    }
  }
  if (!write_all(pipe.get(), second_start_line(self))) return Handover::no_answer;
  char reply[3] = {};
  DWORD n = 0, got = 0;
  while (got < 3 && ReadFile(pipe.get(), reply + got, 3 - got, &n, nullptr) && n > 0) got += n;
  return got == 3 && std::string_view(reply, 3) == "ok\n" ? Handover::taken : Handover::no_answer;
}

HANDLE create_pipe(const std::wstring& name, bool first) {
  DWORD open_mode =
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  return CreateNamedPipeW(
      name.c_str(), open_mode,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
      PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
}

}  // namespace

struct SingleInstance::State {
  Handle mutex;
  Handle pipe;
  Handle stop;
  std::wstring pipe_name;
  std::function<void(const SecondStart&)> on_second_start;
  std::thread listener;
};

namespace {

// Answers later starts until `stop` is set.
void serve(SingleInstance::State& state) {
  HANDLE pipe = state.pipe.get();
  HANDLE stop = state.stop.get();
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return;
  for (;;) {
    OVERLAPPED ov{};
    ov.hEvent = event.get();
    ResetEvent(event.get());
    DWORD done = 0;
    BOOL started = ConnectNamedPipe(pipe, &ov);
    DWORD error = started ? 0 : GetLastError();
    bool connected = started || error == ERROR_PIPE_CONNECTED ||
                     (error == ERROR_IO_PENDING && finish(pipe, ov, FALSE, stop, INFINITE, done));
    if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return;
    // A start that left before we saw it (ERROR_NO_DATA) is let go; any other failure means
    // the pipe is unusable, and answering stops rather than spinning on it.
    if (!connected && error != 0 && error != ERROR_NO_DATA && error != ERROR_IO_PENDING) return;
    if (connected) {
      std::string line;
      char buffer[4096];
      while (line.size() < kMaxMessage && line.find('\n') == std::string::npos) {
        OVERLAPPED rov{};
        rov.hEvent = event.get();
        ResetEvent(event.get());
        DWORD n = 0;
        BOOL read = ReadFile(pipe, buffer, sizeof buffer, nullptr, &rov);
        if (!finish(pipe, rov, read, stop, kClientTimeoutMs, n) || n == 0) break;
        line.append(buffer, n);
      }
      if (auto lf = line.find('\n'); lf != std::string::npos) {
        line.resize(lf);
        OVERLAPPED wov{};
        wov.hEvent = event.get();
        ResetEvent(event.get());
        DWORD n = 0;
        BOOL wrote = WriteFile(pipe, "ok\n", 3, nullptr, &wov);
        if (finish(pipe, wov, wrote, stop, kClientTimeoutMs, n)) {
          // Disconnecting drops unread bytes: wait until the later start has read the
          // answer and closed its end.
          OVERLAPPED eov{};
          eov.hEvent = event.get();
          ResetEvent(event.get());
          char rest[16];
          BOOL more = ReadFile(pipe, rest, sizeof rest, nullptr, &eov);
          finish(pipe, eov, more, stop, kClientTimeoutMs, n);
        }
        if (state.on_second_start) state.on_second_start(parse_second_start(line));
      }
    }
    DisconnectNamedPipe(pipe);
    if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return;
  }
}

}  // namespace

Result<std::wstring> single_instance_key(const std::string& identifier) {
  auto sid = user_sid();
  if (!sid) return fail(sid.error());
  return platform::windows::widen(identifier) + L"-" + *sid;
}

Result<std::variant<std::unique_ptr<SingleInstance>, SingleInstance::Forwarded>>
SingleInstance::acquire(const std::string& identifier, const SecondStart& self) {
  auto key = single_instance_key(identifier);
  if (!key) return fail(key.error());
  std::wstring pipe_name = L"\\\\.\\pipe\\" + *key;
  // Local\ is this logon session's namespace: another user's instance is not ours.
  Handle mutex(CreateMutexW(nullptr, FALSE, (L"Local\\" + *key).c_str()));
  if (!mutex) return fail(system_error("创建单实例锁失败", GetLastError()));
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (forward(pipe_name, self) == Handover::taken) return Forwarded{};
    return std::unique_ptr<SingleInstance>();
  }
  // The first pipe instance is ours, so nobody else can sit on the name and collect starts.
  Handle pipe(create_pipe(pipe_name, true));
  if (pipe.get() == INVALID_HANDLE_VALUE)
    return fail(system_error("单实例监听失败", GetLastError()));
  Handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return fail(system_error("单实例监听失败", GetLastError()));
  return std::make_unique<SingleInstance>(std::make_unique<State>(State{.mutex = std::move(mutex),
                                                                        .pipe = std::move(pipe),
                                                                        .stop = std::move(stop),
                                                                        .pipe_name = pipe_name}));
}

SingleInstance::SingleInstance(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The listener stops before the handles it uses close.
SingleInstance::~SingleInstance() {
  SetEvent(state_->stop.get());
  if (state_->listener.joinable()) state_->listener.join();
}

void SingleInstance::listen(std::function<void(const SecondStart&)> on_second_start) {
  state_->on_second_start = std::move(on_second_start);
  state_->listener = std::thread([state = state_.get()] { serve(*state); });
}

}  // namespace lumora::desktop
