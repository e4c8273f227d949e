// The child-process seam on Windows: CreateProcessW with both pipes drained, exit codes,
// no shell, and arguments quoted so the C runtime splits them back unchanged.
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows_support.hpp"

namespace {

using namespace lumora::platform;
using namespace windows_test;

TEST(WindowsProcess, DrainsBothLargeStreamsAndReportsTheExitCode) {
  // 2 MiB on each stream, far beyond a pipe's buffer: reading one pipe at a time would
  // leave the child blocked on the other.
  for (int code : {0, 7, 300}) {
    auto run = run_process({helper(), {"flood", "2097152", std::to_string(code)}});
    ASSERT_TRUE(run) << run.error().description;
    EXPECT_EQ(run->exit_code, code);
    EXPECT_EQ(run->out.size(), 2097152u + 10u);
    EXPECT_EQ(run->err.size(), 2097152u);
  }
}

TEST(WindowsProcess, AwkwardArgumentsArriveUnchanged) {
  // Each row is one argument as the caller passes it; the child prints what its C
  // runtime made of the command line.
  const std::vector<std::string> cases = {
      "plain",
      "",
      "two words",
      "tab\there",
      "quote\"inside",
      "\"quoted\"",
      "trailing\\",
      "C:\\Program Files\\ffmpeg\\",
      "back\\\\\"slashes",
      "\\\\server\\share",
      "a&b|c>d",
      "%PATH%",
      "中文 参数",
      "line\nbreak",
  };
  for (const auto& arg : cases) {
    auto run = run_process({helper(), {"args", arg}});
    ASSERT_TRUE(run) << run.error().description;
    EXPECT_EQ(run->out, "[" + arg + "]") << "argument: " << arg;
  }
  auto all = run_process({helper(), {"args", cases[0], cases[1], cases[2], cases[4], cases[6]}});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->out, "[plain][][two words][quote\"inside][trailing\\]");
}

TEST(WindowsProcess, StandardInputIsTheNullDevice) {
  auto run = run_process({helper(), {"stdin"}});  // would wait forever on an open input
  ASSERT_TRUE(run) << run.error().description;
  EXPECT_EQ(run->out, "0");
}

TEST(WindowsProcess, StdoutCanBeDiscarded) {
  ProcessSpec spec{
      helper(), {"flood", "1000", "0"}, StdinMode::null_device, StdoutMode::null_device};
  auto run = run_process(spec);
  ASSERT_TRUE(run) << run.error().description;
  EXPECT_EQ(run->out, "");
  EXPECT_EQ(run->err.size(), 1000u);
}

TEST(WindowsProcess, StartFailuresCarryTheSystemMessageAndCode) {
  TempDir dir;
  auto missing = run_process({utf8(dir.path() / "ffmpeg.exe"), {"-version"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().stage, ProcessStage::start);
  EXPECT_TRUE(missing.error().description.ends_with("(os error 2)")) << missing.error().description;
  EXPECT_GT(missing.error().description.size(), std::string(" (os error 2)").size());

  // A bare name is a file in the working directory, never a search-path lookup.
  ScopedCwd cwd(dir.path());
  auto bare = run_process({"cmd", {"/c", "exit 0"}});
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error().stage, ProcessStage::start);
}

}  // namespace
