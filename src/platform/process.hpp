#pragma once

#include <cstdint>
#include <expected>
#include <string>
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

// Starts the child, drains its pipes to the end while it runs and waits for it.
// A child killed by a signal reports 128 + the signal number, as shells do.
std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec);

// "<system message> (os error <code>)".
std::string os_error_description(int code);

}  // namespace lumora::platform
