#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "test_support.hpp"
#include "updater/update_check.hpp"

// The package that `make package` builds, made from a small stand-in program so the test
// needs neither the web client nor the window: the same packaging file, the same
// installer script, two versions.
namespace lumora::updater {
namespace {

using namespace std::chrono_literals;
using testing::MinisignKeys;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr const char* kProgram = R"(#include <stdio.h>
#include <string.h>
#include <unistd.h>
#ifdef NEEDS_PROBE
int lumora_probe(void);
#endif
int main(int argc, char** argv) {
#ifdef NEEDS_PROBE
  if (!lumora_probe()) return 1;
#endif
  printf("%s\n", APP_VERSION);
  fflush(stdout);
  /* --wait: keep running until stdin closes, like a window left open */
  if (argc > 1 && strcmp(argv[1], "--wait") == 0) {
    char c;
    while (read(0, &c, 1) > 0) {
    }
  }
  return 0;
}
)";

std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new TempDir();
    fs::create_directories(*work_ / "src");
    testing::write_file(*work_ / "src/main.c", kProgram);
    testing::write_file(
        *work_ / "src/CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.25)\n"
        "project(lumora_package_check C)\n"
        "set(LUMORA_PRODUCT_NAME LumoraAI)\n"
        "add_executable(lumora_desktop main.c)\n"
        "target_compile_definitions(lumora_desktop PRIVATE APP_VERSION=\"${LUMORA_VERSION}\")\n"
        // A library of the build that the package does not carry: missing on any machine.
        "if(WITH_MISSING_LIBRARY)\n"
        "  add_library(lumora_probe SHARED probe.c)\n"
        "  target_link_libraries(lumora_desktop PRIVATE lumora_probe)\n"
        "  target_compile_definitions(lumora_desktop PRIVATE NEEDS_PROBE)\n"
        "endif()\n"
        "include(" LUMORA_SOURCE_DIR "/cmake/packaging.cmake)\n");
    testing::write_file(*work_ / "src/probe.c", "int lumora_probe(void) { return 1; }\n");
    for (const char* version : {"3.6.2", "3.6.3", "3.6.4"}) {
      std::string build = (*work_ / (std::string("build-") + version)).string();
      std::string missing = std::string(version) == "3.6.4" ? " -DWITH_MISSING_LIBRARY=ON" : "";
      int rc = testing::run("cmake -S " + (*work_ / "src").string() + " -B " + build + missing +
                            " -DLUMORA_VERSION=" + version + " >" + build +
                            ".log 2>&1 && cmake --build " + build + " >>" + build +
                            ".log 2>&1 && cd " + build + " && cpack >>" + build + ".log 2>&1");
      ASSERT_EQ(rc, 0) << testing::read_file(build + ".log");
    }
  }
  static void TearDownTestSuite() { delete work_; }

  static fs::path package(const std::string& version) {
    return *work_ / ("build-" + version) / ("lumora-desktop-" + version + "-linux-x86_64.sh");
  }

  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / "share").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  fs::path launcher() const { return home_ / ".local/bin/lumora_desktop"; }
  fs::path install_root() const { return home_ / ".local/opt/lumora-desktop"; }

  std::vector<std::string> releases() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(install_root())) {
      if (entry.path().filename().string().starts_with("release-")) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  static inline TempDir* work_ = nullptr;
  TempDir home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PackageTest, InstallsPerUserAndReplacesARunningVersion) {
  EXPECT_EQ(output_of(package("3.6.2").string() + " --version"), "lumora-desktop 3.6.2\n");

  ASSERT_EQ(testing::run(package("3.6.2").string() + " --passive >/dev/null"), 0);
  EXPECT_EQ(output_of(launcher().string()), "3.6.2\n");
  // The desktop entry names the application icon that the package installed.
  std::string entry = testing::read_file(home_ / "share/applications/lumora-desktop.desktop");
  auto icon_at = entry.find("\nIcon=");
  ASSERT_NE(icon_at, std::string::npos) << entry;
  fs::path icon = entry.substr(icon_at + 6, entry.find('\n', icon_at + 1) - icon_at - 6);
  EXPECT_EQ(icon.filename(), "lumora-desktop.png");
  EXPECT_TRUE(testing::read_file(icon).starts_with("\x89PNG")) << icon;
  for (const char* size : {"32x32", "128x128", "256x256"}) {
    EXPECT_TRUE(fs::exists(install_root() / "current/share/icons/hicolor" / size /
                           "apps/lumora-desktop.png"))
        << size;
  }

  // The old version keeps running while the new one is installed over it.
  FILE* running = popen((launcher().string() + " --wait >/dev/null").c_str(), "w");
  ASSERT_NE(running, nullptr);
  ASSERT_EQ(testing::run(package("3.6.3").string() + " --passive >/dev/null"), 0);
  EXPECT_EQ(output_of(launcher().string()), "3.6.3\n");
  EXPECT_EQ(releases().size(), 1u);
  EXPECT_TRUE(releases()[0].starts_with("release-3.6.3.")) << releases()[0];
  EXPECT_EQ(pclose(running), 0);

  // Declining the question, or a damaged file, leaves the installed version as it was.
  EXPECT_NE(testing::run("echo n | " + package("3.6.2").string() + " >/dev/null"), 0);
  std::string damaged = testing::read_file(package("3.6.2"));
  damaged.resize(damaged.size() - 200);
  testing::write_file(home_ / "damaged.sh", damaged);
  std::string refused =
      output_of("sh " + (home_ / "damaged.sh").string() + " --passive; echo status=$?");
  EXPECT_NE(refused.find("安装失败: 安装包已损坏"), std::string::npos) << refused;
  EXPECT_TRUE(refused.ends_with("status=1\n")) << refused;
  EXPECT_EQ(output_of(launcher().string()), "3.6.3\n");
  EXPECT_EQ(releases().size(), 1u);
}

// The table of what the program needs travels in the package; a library the loader cannot
// find stops the install before anything changes, and the uninstaller removes what the
// installer put down while the user's data stays.
TEST_F(PackageTest, ChecksLibrariesFirstAndInstallsAnUninstaller) {
  ASSERT_EQ(testing::run(package("3.6.2").string() + " --quiet"), 0);
  std::string table =
      testing::read_file(install_root() / "current/share/lumora-desktop/required-packages");
  EXPECT_NE(table.find("lib libc.so.6 libc6\n"), std::string::npos) << table;

  std::string refused =
      output_of(package("3.6.4").string() + " --passive; echo status=$?");
  EXPECT_NE(refused.find("安装失败: 缺少运行所需的软件包: liblumora_probe.so"), std::string::npos)
      << refused;
  EXPECT_NE(refused.find("请先安装: sudo apt install liblumora_probe.so"), std::string::npos)
      << refused;
  EXPECT_TRUE(refused.ends_with("status=1\n")) << refused;
  EXPECT_EQ(output_of(launcher().string()), "3.6.2\n");
  EXPECT_EQ(releases().size(), 1u);

  fs::path uninstaller = home_ / ".local/bin/lumora-desktop-uninstall";
  fs::path data = home_ / "share/com.lumora.desktop/keep";
  fs::create_directories(data.parent_path());
  testing::write_file(data, "user data");
  EXPECT_NE(testing::run("echo n | " + uninstaller.string() + " >/dev/null"), 0);
  EXPECT_TRUE(fs::exists(launcher()));
  EXPECT_EQ(output_of(uninstaller.string() + " --yes"), "已卸载 LumoraAI 桌面版（用户数据和密钥保留）\n");
  for (const fs::path& gone : {install_root(), launcher(), uninstaller,
                               home_ / "share/applications/lumora-desktop.desktop"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(gone))) << gone;
  }
  EXPECT_EQ(testing::read_file(data), "user data");
}

TEST_F(PackageTest, UpdaterInstallsTheSignedNewerPackage) {
  ASSERT_EQ(testing::run(package("3.6.2").string() + " --quiet"), 0);
  ASSERT_EQ(output_of(launcher().string()), "3.6.2\n");

  MinisignKeys keys = MinisignKeys::generate(home_.path(), "release");
  std::string bytes = testing::read_file(package("3.6.3"));
  std::string signature = encode_base64(keys.sign(package("3.6.3")));

  httplib::Server server;
  int port = server.bind_to_any_port("127.0.0.1");
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  nlohmann::json manifest = {{"version", "3.6.3"},
                             {"platforms",
                              {{"linux-x86_64",
                                {{"url", origin + "/releases/lumora-desktop-3.6.3-linux-x86_64.sh"},
                                 {"signature", signature}}}}}};
  server.Get("/api/version/desktop/latest.json",
             [&](const httplib::Request&, httplib::Response& res) {
               res.set_content(manifest.dump(), "application/json");
             });
  server.Get("/releases/lumora-desktop-3.6.3-linux-x86_64.sh",
             [&](const httplib::Request&, httplib::Response& res) {
               res.set_content(bytes, "application/octet-stream");
             });
  std::thread loop([&] { server.listen_after_bind(); });

  std::vector<std::string> events;
  std::vector<int> exits;
  check_for_update({
      .settings = {.endpoint = origin + "/api/version/desktop/latest.json",
                   .public_key = encode_base64(keys.public_key_text()),
                   .install_mode = "passive",
                   .current_version = "3.6.2",
                   .target = "linux-x86_64"},
      .emit = [&](const std::string& line) { events.push_back(line); },
      .exit_process = [&](int status) { exits.push_back(status); },
  });
  server.stop();
  loop.join();
  EXPECT_EQ(events, std::vector<std::string>{"[INFO] 发现新版本 3.6.3，开始更新"});
  EXPECT_EQ(exits, std::vector<int>{0});

  // The installer runs on its own; wait (bounded) until the new version is in place.
  std::string version;
  auto deadline = std::chrono::steady_clock::now() + 120s;
  while ((version = output_of(launcher().string())) != "3.6.3\n" &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(version, "3.6.3\n");
  // Wait for the installer's cleanup as well, so the folder can go with the test.
  while (releases().size() != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(releases().size(), 1u);
}

}  // namespace
}  // namespace lumora::updater
