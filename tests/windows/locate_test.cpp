// FFmpeg discovery on Windows with planted ffmpeg.exe files in the real places of this
// (throw-away) Wine prefix: next to the runner, C:\ffmpeg\bin, C:\Program Files\ffmpeg\bin,
// the profile folder, then `where` over PATH.
#include "video_edit/locate.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/build_settings.hpp"
#include "windows_support.hpp"

namespace {

using namespace lumora::video_edit;
using namespace windows_test;

// GetSystemDirectoryW returns the length without the terminating null, so the path takes exactly
// those n characters of the buffer.
fs::path system_folder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return fs::path(std::wstring(buffer, n));
}

// Fixture that plants files in fixed machine-wide places, so it clears them on both sides of a
// test. Tests refer to the places by their index, and the index order is the order in which the
// search is expected to try them.
class WindowsDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = fs::path(_wgetenv(L"USERPROFILE"));
    places = {runner_folder() / "ffmpeg.exe", fs::path(L"C:\\ffmpeg\\bin\\ffmpeg.exe"),
              fs::path(L"C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe"),
              profile / "ffmpeg" / "bin" / "ffmpeg.exe"};
    // Leftovers of a run that was cut short would otherwise be found first.
    clear();
    fs::create_directories(root.path() / "p1");
    fs::create_directories(root.path() / "p2");
    fs::create_directories(root.path() / "work");
  }
  // Runs after a failed ASSERT too, and before root is destroyed, so the saved where.exe is still
  // there to be put back.
  void TearDown() override {
    clear();
    restore_where();
  }
  // Beside the runner only the single entry goes, because that folder also holds child_helper.exe;
  // the other places lose their whole ffmpeg folder.
  void clear() {
    remove_all_quietly(places[0]);
    remove_all_quietly(L"C:\\ffmpeg");
    remove_all_quietly(L"C:\\Program Files\\ffmpeg");
    remove_all_quietly(profile / "ffmpeg");
  }
  // Wine's where.exe is a stub that finds nothing; the stand-in answers as Windows' does
  // (the runner is started with where.exe taken from its file, see scripts/test-windows).
  void use_where_stand_in() {
    fs::path where = system_folder() / "where.exe";
    if (!fs::exists(saved_where())) copy_over(where, saved_where());
    plant(where);
  }
  void restore_where() {
    // Does nothing in tests that never called use_where_stand_in.
    if (fs::exists(saved_where())) {
      copy_over(saved_where(), system_folder() / "where.exe");
      fs::remove(saved_where());
    }
  }
  fs::path saved_where() const { return root.path() / "where.exe.wine"; }
  // Every folder is followed by a semicolon and the system folder comes last: {"p1", "p2"} gives
  // root\p1;root\p2;system folder.
  std::wstring path_of(std::initializer_list<const char*> dirs) {
    std::wstring value;
    for (const char* d : dirs) value += (root.path() / d).wstring() + L";";
    return value + system_folder().wstring();
  }

  TempDir root;
  fs::path profile;
  std::vector<fs::path> places;
  // Declared after root, so it is built once that folder exists and destroyed before the folder is
  // removed.
  ScopedCwd cwd{root.path()};
  // Hides any ffmpeg on the machine's own PATH. A test that needs more folders sets a second
  // ScopedEnv, which falls back to this value when it ends.
  ScopedEnv path{L"PATH", system_folder().wstring()};
};

TEST_F(WindowsDiscovery, CandidatesAreTriedInOrderBeforeTheSearchPath) {
  use_where_stand_in();
  ScopedEnv search(L"PATH", path_of({"p1", "p2"}));
  const std::string p1 = utf8(root.path() / "p1" / "ffmpeg.exe");
  const std::string p2 = utf8(root.path() / "p2" / "ffmpeg.exe");
  struct Case {
    std::vector<int> planted;  // indexes into places; 4 = p1, 5 = p2 on PATH
    std::string want;
  };
  const std::string own = utf8(places[0]);
  const std::string profile_place = utf8(profile) + "\\ffmpeg\\bin\\ffmpeg.exe";
  // The first four rows each drop the place that won before, so the next one has to win. p1 stays
  // planted throughout them, which shows that the fixed places beat PATH.
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, own},
      {{1, 2, 3, 4}, "C:\\ffmpeg\\bin\\ffmpeg.exe"},
      {{2, 3, 4}, "C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe"},
      {{3, 4}, profile_place},
      {{5}, p2},
      {{4, 5}, p1},  // several matches: the first line counts
  };
  for (const auto& c : cases) {
    // clear() knows only the fixed places, so the two PATH copies are removed separately;
    // otherwise p1 from the fourth row would win the fifth.
    clear();
    remove_all_quietly(p1);
    remove_all_quietly(p2);
    for (int i : c.planted)
      plant(i < 4 ? places[static_cast<size_t>(i)] : u8path(i == 4 ? p1 : p2));
    auto found = locate_ffmpeg();
    ASSERT_TRUE(found) << "want " << c.want << ": " << found.error();
    EXPECT_EQ(*found, c.want);
  }
}

// The first two places exist but are folders, so a check for mere existence would stop at
// places[0] instead of reaching the real file in the third.
TEST_F(WindowsDiscovery, AFolderNamedFfmpegExeIsSkipped) {
  fs::create_directories(places[0]);
  fs::create_directories(places[1]);
  plant(places[2]);
  EXPECT_EQ(locate_ffmpeg(), "C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe");
}

TEST_F(WindowsDiscovery, TheWorkingDirectoryIsNeverSearched) {
  // A downloaded folder with an ffmpeg.exe and a where.exe of its own, started from:
  // neither is run, the system's where is.
  use_where_stand_in();
  plant(root.path() / "work" / "ffmpeg.exe");
  plant(root.path() / "work" / "where.exe");
  ScopedCwd work(root.path() / "work");
  // p1 is empty, so the copy in the working directory is the only ffmpeg.exe planted, and finding
  // anything means that directory was searched.
  ScopedEnv search(L"PATH", path_of({"p1"}));
  auto found = locate_ffmpeg();
  ASSERT_FALSE(found) << *found;
  EXPECT_EQ(found.error(), "未找到 ffmpeg 可执行文件");
}

TEST_F(WindowsDiscovery, NothingFoundGivesTheHintWithoutTheReason) {
  use_where_stand_in();
  ScopedEnv search(L"PATH", path_of({"p1"}));
  struct Case {
    const char* what;
    std::optional<std::wstring> blank;
  };
  for (const Case& c :
       {Case{"where exits 1", std::nullopt}, Case{"where prints a blank line", L"1"}}) {
    // nullopt removes the variable, so a value inherited from outside cannot turn the first row
    // into the second.
    ScopedEnv blank(L"LUMORA_WHERE_BLANK", c.blank);
    auto found = locate_ffmpeg();
    ASSERT_FALSE(found) << c.what << ": " << *found;
    EXPECT_EQ(found.error(), "未找到 ffmpeg 可执行文件") << c.what;
    // A missing FFmpeg is an error for locate_ffmpeg but a normal report for probe_ffmpeg.
    // Comparing the dumped text also fixes the key order, available before message.
    auto report = probe_ffmpeg();
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(
        report->dump(),
        nlohmann::ordered_json({{"available", false}, {"message", ffmpeg_install_hint()}}).dump());
  }
  EXPECT_EQ(ffmpeg_install_hint(),
            std::string("未检测到 FFmpeg。请安装 FFmpeg 并加入系统 PATH（下载: ") +
                lumora::settings::kFfmpegDownloadUrl + "）");
}

// The planted program names its own path in its version line, so the last check shows that the
// file reported is the one that was run.
TEST_F(WindowsDiscovery, ProbeRunsTheFoundProgram) {
  plant(places[1]);
  auto report = probe_ffmpeg();
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ((*report)["available"], true);
  EXPECT_EQ((*report)["path"], "C:\\ffmpeg\\bin\\ffmpeg.exe");
  // The first line without its CRLF.
  EXPECT_EQ((*report)["version"], "ffmpeg version planted C:\\ffmpeg\\bin\\ffmpeg.exe");
}

}  // namespace
