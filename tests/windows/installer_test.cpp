// The installer hand-over on Windows: a real Windows Installer package (built with wixl by
// scripts/test-windows) saved to a private folder and handed to Wine's msiexec in passive
// mode, which installs it without a question (and here without any display at all).
#include "platform/installer.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "platform/process.hpp"
#include "windows_support.hpp"

namespace {

using namespace lumora::platform;
using namespace windows_test;

const fs::path kInstalled = L"C:\\Program Files\\LumoraAI-Test\\installed.txt";

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(WindowsInstaller, ModesMapToWindowsInstallerSwitches) {
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"passive", {"/passive"}}, {"quiet", {"/quiet"}}, {"basicUi", {"/qb"}}};
  for (const auto& [mode, want] : rows) {
    auto args = installer_arguments(mode);
    ASSERT_TRUE(args) << mode;
    EXPECT_EQ(*args, want) << mode;
  }
  auto unknown = installer_arguments("silent");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "不支持的安装模式 silent");
}

TEST(WindowsInstaller, SavedPrivatelyOnceAndNeverOverwritten) {
  auto folder = create_private_folder();
  ASSERT_TRUE(folder) << folder.error();
  auto other = create_private_folder();
  ASSERT_TRUE(other) << other.error();
  EXPECT_NE(*folder, *other);
  const fs::path file = *folder / installer_file_name();
  EXPECT_EQ(file.extension(), ".msi");
  ASSERT_TRUE(write_private_file(file, std::string("MSI\0bytes", 9)));
  EXPECT_EQ(read_all(file), std::string("MSI\0bytes", 9));
  auto again = write_private_file(file, "other");
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().starts_with("保存安装包失败: ")) << again.error();
  EXPECT_EQ(read_all(file), std::string("MSI\0bytes", 9));
  remove_all_quietly(*folder);
  remove_all_quietly(*other);
}

TEST(WindowsInstaller, PassiveHandOverInstallsThePackage) {
  const fs::path fixture = runner_folder() / "fixture-installer.msi";
  ASSERT_TRUE(fs::exists(fixture)) << "scripts/test-windows builds " << utf8(fixture);
  remove_all_quietly(kInstalled.parent_path());
  auto folder = create_private_folder();
  ASSERT_TRUE(folder) << folder.error();
  const fs::path installer = *folder / installer_file_name();
  ASSERT_TRUE(write_private_file(installer, read_all(fixture)));

  // Watch before starting, so the installed file cannot slip past.
  HANDLE change = FindFirstChangeNotificationW(
      L"C:\\Program Files", TRUE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  auto args = installer_arguments("passive");
  ASSERT_TRUE(args);
  auto started = launch_installer(installer, *args);
  ASSERT_TRUE(started) << started.error();
  // The limit only keeps a broken hand-over from holding the run.
  while (!fs::exists(kInstalled)) {
    ASSERT_EQ(WaitForSingleObject(change, 60000), WAIT_OBJECT_0) << "the installer never installed";
    FindNextChangeNotification(change);
  }
  FindCloseChangeNotification(change);
  EXPECT_EQ(read_all(kInstalled), "lumora 3.6.3\n");

  // Leaves the prefix as it was: the package removed again, and its copy.
  auto removed = run_process(
      {utf8(fs::path(L"C:\\windows\\system32\\msiexec.exe")), {"/x", utf8(installer), "/quiet"}});
  ASSERT_TRUE(removed) << removed.error().description;
  EXPECT_FALSE(fs::exists(kInstalled));
  remove_all_quietly(*folder);
}

}  // namespace
