// Scratch folders, environment overrides and clips made with lavfi for the video tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/command_registry.hpp"
#include "platform/process.hpp"
#include "support/scoped_cwd.hpp"
#include "video_edit/commands.hpp"

namespace video_edit_test {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // A fresh folder of our own: creating it fails when the name is taken, so try again.
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("lumora-video-" + std::to_string(seed()));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) path_ = candidate;
    }
    if (path_.empty()) ADD_FAILURE() << "no temporary folder could be created";
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& tail) const { return (path_ / tail).string(); }

 private:
  fs::path path_;
};

// Sets (or with nullopt unsets) a variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before apply runs, because changing the environment may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    apply(value);
  }
  ~ScopedEnv() { apply(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void apply(const std::optional<std::string>& v) {
#ifdef _WIN32
    // An empty value removes the variable there; no test needs one set but empty.
    _putenv_s(name_, v ? v->c_str() : "");
#else
    if (v)
      ::setenv(name_, v->c_str(), 1);
    else
      ::unsetenv(name_);
#endif
  }
  const char* name_;
  std::optional<std::string> old_;
};

using lumora::testing::ScopedCwd;

inline void write_file(const std::string& path, const std::string& content,
                       bool executable = false) {
  { std::ofstream(path, std::ios::binary) << content; }
  if (executable)
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Invokes a command through the registry as the bridge does and waits for the answer.
inline lumora::Result<lumora::Json> invoke(
    const std::string& command, lumora::Json args,
    std::shared_ptr<lumora::local_media::ComposedOutputs> outputs = nullptr) {
  lumora::CommandRegistry registry;
  lumora::register_video_edit_commands(registry, std::move(outputs));
  std::promise<lumora::Result<lumora::Json>> answer;
  auto settled = answer.get_future();
  bool taken = registry.dispatch(
      command, std::move(args),
      [&answer](lumora::Result<lumora::Json> r) { answer.set_value(std::move(r)); });
  if (!taken) return lumora::fail(lumora::unknown_command_error(command));
  return settled.get();
}

// Runs the real ffmpeg/ffprobe from Debian; fails the test when it does not succeed.
inline std::string run_tool(const std::string& program, std::vector<std::string> args) {
  auto run = lumora::platform::run_process({program, std::move(args)});
  if (!run) {
    ADD_FAILURE() << program << ": " << run.error().description;
    return {};
  }
  // A non-zero exit marks the test as failed but still returns the output.
  EXPECT_EQ(run->exit_code, 0) << program << ": " << run->err;
  return run->out;
}

}  // namespace video_edit_test
