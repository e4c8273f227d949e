// The child-process seam: no shell, pipes drained together, exit codes and OS errors.
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace lumora::platform;

TEST(RunProcess, DrainsBothLargeStreamsWithoutStalling) {
  // 2 MiB on each stream: far beyond a pipe's buffer, so reading one pipe only
  // would leave the child blocked on the other.
  auto run = run_process({"/bin/sh",
                          {"-c",
                           "head -c 2097152 /dev/zero; head -c 2097152 /dev/zero >&2; "
                           "head -c 10 /dev/zero; exit 7"}});
  ASSERT_TRUE(run) << run.error().description;
  EXPECT_EQ(run->exit_code, 7);
  EXPECT_EQ(run->out.size(), 2097152u + 10u);
  EXPECT_EQ(run->err.size(), 2097152u);
}

TEST(RunProcess, ArgumentsTravelUnsplitAndStdinIsEmpty) {
  auto run = run_process({"/usr/bin/printf", {"[%s]", "a b", "$HOME", "it's;x", ""}});
  ASSERT_TRUE(run) << run.error().description;
  EXPECT_EQ(run->out, "[a b][$HOME][it's;x][]");

  auto cat = run_process({"/bin/cat", {}});  // would wait forever on an open stdin
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat->out, "");
}

TEST(RunProcess, StdoutCanBeDiscarded) {
  ProcessSpec spec{
      "/bin/sh", {"-c", "echo out; echo err >&2"}, StdinMode::null_device, StdoutMode::null_device};
  auto run = run_process(spec);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "");
  EXPECT_EQ(run->err, "err\n");
}

TEST(RunProcess, StartFailuresCarryTheSystemMessageAndCode) {
  auto missing = run_process({"/nonexistent/ffmpeg", {"-version"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().stage, ProcessStage::start);
  EXPECT_EQ(missing.error().description, "No such file or directory (os error 2)");

  // A bare name is a file in the working directory, never a search-path lookup.
  auto bare = run_process({"sh", {"-c", "exit 0"}});
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error().stage, ProcessStage::start);
}

TEST(RunProcess, KilledChildReportsShellStyleCode) {
  auto run = run_process({"/bin/sh", {"-c", "kill -9 $$"}});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exit_code, 128 + 9);
}

}  // namespace
