// The child-process seam: started without a shell, output captured, stoppable.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

enum class StdinMode { null_device, inherit };
enum class StdoutMode { capture, null_device };

// A child started directly, never through a shell: the program path is used as
// given and every argument travels as one separate argument.
struct ProcessSpec {
  std::string program;
  std::vector<std::string> args;
  StdinMode stdin_mode = StdinMode::null_device;
  StdoutMode stdout_mode = StdoutMode::capture;
};

// Raw bytes as the child wrote them; callers decide how to decode.
struct ProcessOutput {
  std::int32_t exit_code = 0;
  std::string out;
  std::string err;
};

// Which step went wrong matters to callers: each has its own message text.
enum class ProcessStage { start, read, wait };

struct ProcessFailure {
  ProcessStage stage;
  std::string description;  // the system's message with its numeric code
};

// Ends a running child from another thread. Safe at any moment: before the child starts
// (it is then ended as soon as it exists), while it runs, and after it was waited for (then
// nothing happens, so a reused process id is never hit).
class ProcessStop {
 public:
  void request();
  bool requested() const;

  // Used by run_process only.
  void attach(long id);
  void detach();

 private:
  mutable std::mutex mutex_;
  long id_ = -1;
  bool requested_ = false;
};

// What a watched run adds: environment entries for the child ("NAME=value", replacing a
// variable of the same name), a second output channel (a pipe the child sees as descriptor
// `report_fd`, its bytes handed to `on_report` as they arrive, on the running thread) and a
// stop handle.
struct ProcessWatch {
  std::vector<std::string> extra_env;
  int report_fd = -1;
  std::function<void(std::string_view)> on_report;
  ProcessStop* stop = nullptr;
};

// Starts the child, drains its pipes to the end while it runs and waits for it.
// A child killed by a signal reports 128 + the signal number, as shells do.
std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec);
std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec,
                                                         const ProcessWatch& watch);

// "<system message> (os error <code>)".
std::string os_error_description(int code);

}  // namespace lumora::platform
