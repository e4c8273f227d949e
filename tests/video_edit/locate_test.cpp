// FFmpeg discovery and the probe command, in a temporary directory tree with
// the working directory, HOME and PATH pointed into it.
#include "video_edit/locate.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "lib/build_settings.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using lumora::Json;
using namespace lumora::video_edit;
using namespace video_edit_test;

// The second line is there to show that only the first one is reported as the version.
const char kFakeFfmpeg[] = "#!/bin/sh\necho 'ffmpeg version test-build'\necho second line\n";

// Builds a private tree with a working folder, a home and three PATH folders. Tests enter the
// working folder themselves and place programs where the search should or should not find them.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two fixed system places would win over everything arranged here.
    for (const char* fixed : {"/usr/local/bin/ffmpeg", "/opt/ffmpeg/bin/ffmpeg"}) {
      if (fs::exists(fixed)) GTEST_SKIP() << fixed << " exists on this machine";
    }
    // PATH and HOME already name these folders, since members are initialised before SetUp. That
    // is harmless, as the search runs only later.
    fs::create_directories(root.path() / "work");
    fs::create_directories(root.path() / "home");
    fs::create_directories(root.path() / "p1");
    fs::create_directories(root.path() / "p2");
    fs::create_directories(root.path() / "p3");
  }
  // An executable that answers -version like FFmpeg.
  void place(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    write_file(path, kFakeFfmpeg, true);
  }

  TempDir root;
  // Starts from the present directory, so tests may change it directly. Declared after root, it is
  // destroyed first and leaves the tree before that is removed.
  ScopedCwd cwd{fs::current_path()};  // restores the working directory afterwards
  ScopedEnv home{"HOME", root / "home"};
  ScopedEnv path{"PATH", root / "p1" + ":" + root / "p2" + ":" + root / "p3"};
};

TEST_F(Discovery, WorkingDirectoryIsNeverSearched) {
  // A downloaded folder holding an "ffmpeg", started from, with PATH naming it in every
  // relative way: none of it is run.
  place(root / "work/ffmpeg");
  fs::current_path(root.path() / "work");
  for (const std::string& entries :
       std::vector<std::string>{"", ".", "./", "work", ":" + root / "p1", root / "p1" + "::"}) {
    // Set anew for each entry list and undone at the end of each round.
    ScopedEnv relative_path("PATH", entries);
    auto located = locate_ffmpeg();
    // The found path is read only when the check fails, which is when there is one.
    EXPECT_FALSE(located) << "PATH=" << entries << " found " << *located;
  }
  place(root / "p2/ffmpeg");
  // Relative and empty entries are skipped without ending the search: p1 holds nothing, so the
  // result comes from p2.
  ScopedEnv mixed("PATH", ".:" + root / "p1" + "::" + root / "p2");
  EXPECT_EQ(locate_ffmpeg(), root / "p2/ffmpeg");
}

// The place under HOME is searched before PATH. The program in p1 is the fallback that must be
// returned whenever the fixed place is not usable.
TEST_F(Discovery, FixedPlaceCountsOnlyForAnExecutableFile) {
  fs::current_path(root.path() / "work");
  place(root / "p1/ffmpeg");
  const fs::path fixed = root.path() / "home/ffmpeg/bin/ffmpeg";
  fs::create_directories(fixed.parent_path());
  struct Case {
    const char* what;
    std::function<void()> make;
    bool taken;
  };
  // Stored as functions, so each form is created only after the previous one has been removed.
  const Case cases[] = {
      {"directory", [&] { fs::create_directories(fixed); }, false},
      {"dangling link", [&] { fs::create_symlink(root / "nowhere", fixed); }, false},
      {"file without execute permission", [&] { write_file(fixed, kFakeFfmpeg); }, false},
      {"link to an executable",
       [&] { place(root / "real-ffmpeg"), fs::create_symlink(root / "real-ffmpeg", fixed); }, true},
      {"executable file", [&] { place(fixed); }, true},
  };
  for (const auto& c : cases) {
    // remove_all deletes a link itself and not its target, and accepts a path that does not exist,
    // as in the first round.
    fs::remove_all(fixed);
    c.make();
    EXPECT_EQ(locate_ffmpeg(), c.taken ? fixed.string() : root / "p1/ffmpeg") << c.what;
  }
}

TEST_F(Discovery, SearchPathTakesTheFirstMatch) {
  fs::current_path(root.path() / "work");
  fs::create_directories(root.path() / "p1/ffmpeg");  // a directory: not a match
  write_file(root / "p2/ffmpeg", "not executable");   // not runnable: not a match
  place(root / "p3/ffmpeg");
  EXPECT_EQ(locate_ffmpeg(), root / "p3/ffmpeg");
  // The same name in p2 is now executable, and p2 stands before p3 in PATH, so the answer changes.
  place(root / "p2/ffmpeg");
  EXPECT_EQ(locate_ffmpeg(), root / "p2/ffmpeg");
}

TEST_F(Discovery, ProfileFolderIsLeftOutWithoutHome) {
  // Removes HOME altogether instead of emptying it. The search must go on to PATH and not fail.
  ScopedEnv no_home("HOME", std::nullopt);
  fs::current_path(root.path() / "work");
  place(root / "p1/ffmpeg");
  EXPECT_EQ(locate_ffmpeg(), root / "p1/ffmpeg");
}

TEST_F(Discovery, NothingFoundGivesTheHint) {
  fs::current_path(root.path() / "work");
  auto located = locate_ffmpeg();
  ASSERT_FALSE(located);
  EXPECT_EQ(located.error(), "未找到 ffmpeg 可执行文件");

  // For the probe a missing ffmpeg is a normal answer with "available" false, whereas
  // locate_ffmpeg returns an error. The unknown argument "extra" is ignored.
  auto report = invoke("video_edit_probe", Json{{"extra", 1}});
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(
      *report,
      (Json{{"available", false},
            {"message", std::string("未检测到 FFmpeg。请安装 FFmpeg 并加入系统 PATH（下载: ") +
                            lumora::settings::kFfmpegDownloadUrl + "）"}}));
}

TEST_F(Discovery, ProbeReportsPathAndFirstLine) {
  fs::current_path(root.path() / "work");
  place(root / "p1/ffmpeg");
  auto report = invoke("video_edit_probe", Json::object());
  ASSERT_TRUE(report) << report.error();
  // Comparing the whole object also rules out a "message" when ffmpeg is available.
  EXPECT_EQ(*report, (Json{{"available", true},
                           {"path", root / "p1/ffmpeg"},
                           {"version", "ffmpeg version test-build"}}));
}

TEST_F(Discovery, ProbeVersionEdgeCases) {
  fs::current_path(root.path() / "work");
  struct Case {
    const char* script;
    const char* version;
  };
  // The exit status does not matter: a failing program that printed something still gives its
  // first line, and a silent one gets the placeholder. In the last case \351 is a lone byte 0xE9,
  // which is not valid UTF-8 and becomes U+FFFD.
  const Case cases[] = {
      {"#!/bin/sh\nexit 3\n", "ffmpeg version unknown"},                // silent, failing
      {"#!/bin/sh\nprintf 'v1 \\r\\nv2\\n'; exit 1\n", "v1 "},          // CR dropped, space kept
      {"#!/bin/sh\nprintf 'caf\\351 only'\n", "caf\xEF\xBF\xBD only"},  // bad UTF-8 replaced
  };
  for (const auto& c : cases) {
    write_file(root / "p1/ffmpeg", c.script, true);
    auto report = invoke("video_edit_probe", Json::object());
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->at("available"), true);
    EXPECT_EQ(report->at("version"), c.version) << c.script;
  }
}

TEST_F(Discovery, ProbeFailsWhenTheFoundFileCannotRun) {
  // Found (executable) but its interpreter is gone, so starting it fails.
  write_file(root / "p1/ffmpeg", "#!/nonexistent/interpreter\n", true);
  fs::current_path(root.path() / "work");
  auto report = invoke("video_edit_probe", Json::object());
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error(), "执行 ffmpeg -version 失败: No such file or directory (os error 2)");
}

TEST_F(Discovery, ProbeFindsDebianFfmpeg) {
  // HOME still points into the empty test tree, so only the system folders can supply a program.
  ScopedEnv system_path("PATH", "/usr/bin:/bin");
  fs::current_path(root.path() / "work");
  auto report = invoke("video_edit_probe", Json::object());
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->at("path"), "/usr/bin/ffmpeg");
  // rfind with position 0 tests for a prefix; the rest of the line depends on the installed
  // release.
  EXPECT_EQ(report->at("version").get<std::string>().rfind("ffmpeg version ", 0), 0u) << *report;
}

}  // namespace
