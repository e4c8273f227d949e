// The built package and its installer: install, update in place and removal.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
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

// The probe call is compiled in only with NEEDS_PROBE, so one source gives both an ordinary
// program and one that depends on a shared library. The version is flushed before the wait,
// because stdout is buffered when it is not a terminal and the line would otherwise stay in memory
// until exit.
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
  // The braces group the whole command line, so stderr is merged for each part of it. For "sh
  // damaged.sh --passive; echo status=$?" a bare 2>&1 would cover only the echo, and the
  // installer's error text would be lost to the test.
  FILE* pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (!pipe) return out;
  // The loop ends when fread gives 0, at end of file. That comes only once every process holding
  // the write end of the pipe has closed it.
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The exit status is dropped here. Callers that need it append "; echo status=$?" and look for
  // it at the end of the text.
  pclose(pipe);
  return out;
}

// The packages are built once for the suite and shared through work_, while each test gets its own
// home_ to install into. Tests must therefore treat everything under work_ as read-only and change
// only what lies under home_.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new TempDir();
    fs::create_directories(*work_ / "src");
    testing::write_file(*work_ / "src/main.c", kProgram);
    // LUMORA_SOURCE_DIR is a macro joined into the string at compile time, while ${LUMORA_VERSION}
    // is left for CMake to expand. The escaped quotes reach the compiler, so APP_VERSION is a C
    // string literal. The include of packaging.cmake comes last, when the product name and the
    // program target already exist.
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
    // 3.6.2 serves as the installed version and 3.6.3 as its update. 3.6.4 is the package whose
    // program needs a library that is not shipped with it. Each has its own build folder, so their
    // caches and packages do not mix.
    for (const char* version : {"3.6.2", "3.6.3", "3.6.4"}) {
      std::string build = (*work_ / (std::string("build-") + version)).string();
      std::string missing = std::string(version) == "3.6.4" ? " -DWITH_MISSING_LIBRARY=ON" : "";
      // The && chain stops at the first failing step, and rc is that step's status. The log sits
      // beside the build folder, as in build-3.6.2.log, because the shell opens it before cmake
      // has created the folder. The cd is needed since cpack looks for its configuration in the
      // current directory, and it affects only this one shell.
      int rc = testing::run("cmake -S " + (*work_ / "src").string() + " -B " + build + missing +
                            " -DLUMORA_VERSION=" + version + " >" + build +
                            ".log 2>&1 && cmake --build " + build + " >>" + build +
                            ".log 2>&1 && cd " + build + " && cpack >>" + build + ".log 2>&1");
      ASSERT_EQ(rc, 0) << testing::read_file(build + ".log");
    }
  }
  static void TearDownTestSuite() { delete work_; }

  // For "3.6.3" this gives build-3.6.3/lumora-desktop-3.6.3-linux-x86_64.sh under work_. The file
  // name has to agree with what the packaging file produces; the path is not checked here.
  static fs::path package(const std::string& version) {
    return *work_ / ("build-" + version) / ("lumora-desktop-" + version + "-linux-x86_64.sh");
  }

  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      // The value is copied into a string at once, since the pointer from getenv may stop being
      // valid after the setenv calls below. A variable that was not set is kept as nullopt, which
      // is different from one set to an empty text.
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // Child processes inherit the environment, so the installers, the launcher and the uninstaller
    // started by a test all see home_ as the user's home.
    setenv("HOME", home_.path().c_str(), 1);
    // This is deliberately not the usual .local/share under HOME: the tests look for the desktop
    // entry and the user data below home_/share, which shows that XDG_DATA_HOME is followed.
    setenv("XDG_DATA_HOME", (home_ / "share").c_str(), 1);
  }
  // GoogleTest calls this after a failed ASSERT in the test body too, so the next test starts from
  // the original variables. A variable that was unset before is unset again, not left as an empty
  // string.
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

  // Entries such as "current" are skipped, so the count is that of the unpacked versions alone.
  // The directory iterator throws when the install root does not exist, so call this only after a
  // successful install. The order of the names is whatever the file system gives.
  std::vector<std::string> releases() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(install_root())) {
      if (entry.path().filename().string().starts_with("release-")) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  // A static pointer, since the suite hooks are static and the folder must outlive each single
  // fixture object. Deleting it in TearDownTestSuite removes the folder with all builds.
  static inline TempDir* work_ = nullptr;
  TempDir home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PackageTest, InstallsPerUserAndReplacesARunningVersion) {
  // Asked before anything is installed: the package file answers --version by itself with its name
  // and version.
  EXPECT_EQ(output_of(package("3.6.2").string() + " --version"), "lumora-desktop 3.6.2\n");

  ASSERT_EQ(testing::run(package("3.6.2").string() + " --passive >/dev/null"), 0);
  // The launcher prints the version compiled into the program it starts, so its output tells which
  // release is in use. The later steps rely on the same check.
  EXPECT_EQ(output_of(launcher().string()), "3.6.2\n");
  // The desktop entry names the application icon that the package installed.
  fs::path entry_file = home_ / "share/applications/lumora-desktop.desktop";
  std::string entry = testing::read_file(entry_file);
  // The validator prints nothing for a valid entry. Because output_of also captures stderr, a
  // warning or a missing validator program fails this comparison as well.
  EXPECT_EQ(output_of("desktop-file-validate " + entry_file.string()), "") << entry;
  // The leading newline ties each key to the start of a line, so the same text inside another
  // value does not count.
  for (const char* key : {"\nGenericName=", "\nKeywords=", "\nName[zh_CN]=", "\nStartupNotify=true",
                          "\nStartupWMClass=Lumora_desktop"}) {
    EXPECT_NE(entry.find(key), std::string::npos) << key;
  }
  auto icon_at = entry.find("\nIcon=");
  ASSERT_NE(icon_at, std::string::npos) << entry;
  // "\nIcon=" is 6 characters long. With a match at 10 and the next newline at 30, the value
  // starts at 16 and has 30 - 10 - 6 = 14 characters. The search starts at icon_at + 1 to step
  // over the newline that belongs to the match itself.
  fs::path icon = entry.substr(icon_at + 6, entry.find('\n', icon_at + 1) - icon_at - 6);
  EXPECT_EQ(icon.filename(), "lumora-desktop.png");
  // A PNG file begins with these four bytes. read_file gives an empty string for a file it cannot
  // open, so this also fails when the entry names an icon that is not there.
  EXPECT_TRUE(testing::read_file(icon).starts_with("\x89PNG")) << icon;
  for (const char* size : {"32x32", "128x128", "256x256"}) {
    EXPECT_TRUE(fs::exists(install_root() / "current/share/icons/hicolor" / size /
                           "apps/lumora-desktop.png"))
        << size;
  }

  // The old version keeps running while the new one is installed over it.
  FILE* running = popen((launcher().string() + " --wait >/dev/null").c_str(), "w");
  // Opened for writing, the pipe is the program's stdin. With --wait the old program blocks in
  // read until pclose closes this end, which keeps it alive across the whole update.
  ASSERT_NE(running, nullptr);
  ASSERT_EQ(testing::run(package("3.6.3").string() + " --passive >/dev/null"), 0);
  EXPECT_EQ(output_of(launcher().string()), "3.6.3\n");
  // The release folder of 3.6.2 must be gone already, although its program is still running at
  // this point.
  EXPECT_EQ(releases().size(), 1u);
  EXPECT_TRUE(releases()[0].starts_with("release-3.6.3.")) << releases()[0];
  // Closing the pipe ends the program's read loop. A wait status of 0 shows that the old process
  // lived through the replacement of its files and finished normally.
  EXPECT_EQ(pclose(running), 0);

  // Declining the question, or a damaged file, leaves the installed version as it was.
  EXPECT_NE(testing::run("echo n | " + package("3.6.2").string() + " >/dev/null"), 0);
  std::string damaged = testing::read_file(package("3.6.2"));
  // Cutting the last 200 bytes leaves the start of the script intact, so it still runs and has to
  // notice for itself that its content is incomplete.
  damaged.resize(damaged.size() - 200);
  testing::write_file(home_ / "damaged.sh", damaged);
  // The copy is started through sh because write_file does not set the execute bit.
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
  // A row holds the kind, the file name the loader looks for and the Debian package that provides
  // it. Every program linked to the C library needs this one, so it is a dependable sample.
  EXPECT_NE(table.find("lib libc.so.6 libc6\n"), std::string::npos) << table;

  // This package is tried over a working 3.6.2, so the checks below can show both the refusal and
  // that the installed version was left alone.
  std::string refused = output_of(package("3.6.4").string() + " --passive; echo status=$?");
  EXPECT_NE(refused.find("安装失败: 缺少运行所需的软件包: liblumora_probe.so"), std::string::npos)
      << refused;
  EXPECT_NE(refused.find("请先安装: sudo apt install liblumora_probe.so"), std::string::npos)
      << refused;
  EXPECT_TRUE(refused.ends_with("status=1\n")) << refused;
  EXPECT_EQ(output_of(launcher().string()), "3.6.2\n");
  EXPECT_EQ(releases().size(), 1u);

  fs::path uninstaller = home_ / ".local/bin/lumora-desktop-uninstall";
  // The file lies in the same share folder as the desktop entry, which the uninstaller does clean
  // up, so the test tells a selective removal from a wholesale one.
  fs::path data = home_ / "share/com.lumora.desktop/keep";
  fs::create_directories(data.parent_path());
  testing::write_file(data, "user data");
  EXPECT_NE(testing::run("echo n | " + uninstaller.string() + " >/dev/null"), 0);
  EXPECT_TRUE(fs::exists(launcher()));
  // The whole output is compared, stderr included, so an extra warning from a failed removal would
  // show up here.
  EXPECT_EQ(output_of(uninstaller.string() + " --yes"),
            "已卸载 LumoraAI 桌面版（用户数据和密钥保留）\n");
  for (const fs::path& gone : {install_root(), launcher(), uninstaller,
                               home_ / "share/applications/lumora-desktop.desktop"}) {
    // symlink_status does not follow links. A plain exists on the path would report a dangling
    // link as absent, and a leftover launcher link would go unseen.
    EXPECT_FALSE(fs::exists(fs::symlink_status(gone))) << gone;
  }
  EXPECT_EQ(testing::read_file(data), "user data");
}

TEST_F(PackageTest, UpdaterInstallsTheSignedNewerPackage) {
  ASSERT_EQ(testing::run(package("3.6.2").string() + " --quiet"), 0);
  ASSERT_EQ(output_of(launcher().string()), "3.6.2\n");

  MinisignKeys keys = MinisignKeys::generate(home_.path(), "release");
  std::string bytes = testing::read_file(package("3.6.3"));
  // sign uses its default trusted comment here, "lumora-desktop 3.6.3 linux-x86_64", which matches
  // the version and target of this manifest. The signature file has several lines, and base64
  // turns it into one JSON string.
  std::string signature = encode_base64(keys.sign(package("3.6.3")));

  httplib::Server server;
  // Binding comes before the manifest is built, because the system chooses the port and the
  // download address has to contain it.
  int port = server.bind_to_any_port("127.0.0.1");
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  // The JSON library reads a braced list as an object only when each element is a pair that starts
  // with a string. The doubled braces around a single entry are therefore needed, or it would
  // become an array.
  nlohmann::json manifest = {{"version", "3.6.3"},
                             {"platforms",
                              {{"linux-x86_64",
                                {{"url", origin + "/releases/lumora-desktop-3.6.3-linux-x86_64.sh"},
                                 {"signature", signature}}}}}};
  // The handlers refer to local variables and run on the server's threads. Those locals must stay
  // in place until the server is stopped and its thread joined.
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
  // The callbacks fill plain vectors that are read without a lock right after the call, so the
  // check has to finish its reporting before it returns. exit_process only records the status; a
  // real exit would end the test program.
  check_for_update({
      .settings = {.endpoint = origin + "/api/version/desktop/latest.json",
                   .public_key = encode_base64(keys.public_key_text()),
                   .install_mode = "passive",
                   .current_version = "3.6.2",
                   .target = "linux-x86_64"},
      .emit = [&](const std::string& line) { events.push_back(line); },
      .exit_process = [&](int status) { exits.push_back(status); },
  });
  // The server can go as soon as the check returns, since the package has been downloaded by then
  // and the installer works from the local file.
  server.stop();
  loop.join();
  EXPECT_EQ(events, std::vector<std::string>{"[INFO] 发现新版本 3.6.3，开始更新"});
  EXPECT_EQ(exits, std::vector<int>{0});

  // The installer runs on its own; wait (bounded) until the new version is in place.
  std::string version;
  auto deadline = std::chrono::steady_clock::now() + 120s;
  // While the release is being swapped the launcher may print the old version or a shell error.
  // Either one simply leads to another try until the deadline, which the cleanup loop below
  // shares.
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

// A copy installed from the Debian package updates from the manifest's "-deb" entry and hands
// the verified package to the system's package installer. Here pkexec is a stand-in on PATH
// that records its arguments and unpacks the package into the test's own root.
TEST_F(PackageTest, DebianInstallHandsTheSignedPackageToThePackageInstaller) {
  // A Debian package of the 3.6.3 stand-in program, as build-debs lays it out.
  fs::path tree = home_ / "deb-tree";
  fs::create_directories(tree / "DEBIAN");
  fs::create_directories(tree / "usr/bin");
  fs::create_directories(tree / "usr/share/lumora-desktop");
  fs::copy_file(*work_ / "build-3.6.3/lumora_desktop", tree / "usr/bin/lumora_desktop");
  // install_kind_of looks for this marker relative to the program, so the unpacked copy is later
  // recognised as a Debian install.
  testing::write_file(tree / "usr/share/lumora-desktop/installed-from", "deb\n");
  testing::write_file(tree / "DEBIAN/control",
                      "Package: lumora-desktop\nVersion: 3.6.3\nArchitecture: amd64\n"
                      "Maintainer: LumoraAI <packages@lumora.example>\n"
                      "Description: stand-in\n stand-in\n");
  fs::path deb = home_ / "lumora-desktop_3.6.3_amd64.deb";
  // --root-owner-group records root as the owner of the packed files without the test having to
  // run as root.
  ASSERT_EQ(testing::run("dpkg-deb --root-owner-group --build " + tree.string() + " " +
                         deb.string() + " >/dev/null"),
            0);

  fs::path root = home_ / "root";
  fs::path record = home_ / "pkexec-arguments";
  fs::path bin = home_ / "stand-in-bin";
  fs::create_directories(bin);
  // "for package; do :; done" walks over all arguments and leaves the last one, the package path,
  // in the variable. The record is written under a temporary name and renamed only after unpacking
  // succeeded, so once the file exists the program is in place too. Any command other than
  // "apt-get install" ends with status 2 and leaves no record.
  testing::write_file(bin / "pkexec",
                      "#!/bin/sh\n"
                      "printf '%s\\n' \"$@\" > '" +
                          record.string() +
                          ".tmp'\n"
                          "[ \"$1\" = apt-get ] && [ \"$2\" = install ] || exit 2\n"
                          "for package; do :; done\n"
                          "dpkg-deb -x \"$package\" '" +
                          root.string() +
                          "' || exit 1\n"
                          "mv '" +
                          record.string() + ".tmp' '" + record.string() + "'\n");
  fs::permissions(bin / "pkexec", fs::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  std::string saved_path = old_path ? old_path : "";
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);

  MinisignKeys keys = MinisignKeys::generate(home_.path(), "release");
  std::string deb_bytes = testing::read_file(deb);
  std::string sh_bytes = testing::read_file(package("3.6.3"));
  // The trusted comment carries the "-deb" suffix of the target. The installer script below is
  // signed with the default comment, which lacks it; the swapped manifest depends on that
  // difference.
  std::string deb_signature =
      encode_base64(keys.sign(deb, false, "lumora-desktop 3.6.3 linux-x86_64-deb"));
  std::string sh_signature = encode_base64(keys.sign(package("3.6.3")));

  httplib::Server server;
  int port = server.bind_to_any_port("127.0.0.1");
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  nlohmann::json both = {
      {"version", "3.6.3"},
      {"platforms",
       {{"linux-x86_64", {{"url", origin + "/files/installer.sh"}, {"signature", sh_signature}}},
        {"linux-x86_64-deb",
         {{"url", origin + "/files/lumora-desktop_3.6.3_amd64.deb"},
          {"signature", deb_signature}}}}}};
  // A manifest that names only the per-user installer, and one that offers that installer
  // as the Debian package: neither reaches the package installer.
  nlohmann::json sh_only = {
      {"version", "3.6.3"},
      {"platforms",
       {{"linux-x86_64", {{"url", origin + "/files/installer.sh"}, {"signature", sh_signature}}}}}};
  nlohmann::json swapped = {
      {"version", "3.6.3"},
      {"platforms",
       {{"linux-x86_64-deb",
         {{"url", origin + "/files/installer.sh"}, {"signature", sh_signature}}}}}};
  std::map<std::string, std::string> documents = {{"/both.json", both.dump()},
                                                  {"/sh-only.json", sh_only.dump()},
                                                  {"/swapped.json", swapped.dump()}};
  std::vector<std::string> fetched;
  std::mutex fetched_mutex;
  // One handler serves both the manifests and the files. The list of paths has its own lock
  // because httplib runs handlers on worker threads.
  server.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(fetched_mutex);
      fetched.push_back(req.path);
    }
    if (auto it = documents.find(req.path); it != documents.end()) {
      res.set_content(it->second, "application/json");
    } else if (req.path == "/files/installer.sh") {
      res.set_content(sh_bytes, "application/octet-stream");
    } else if (req.path == "/files/lumora-desktop_3.6.3_amd64.deb") {
      res.set_content(deb_bytes, "application/octet-stream");
    } else {
      res.status = 404;
    }
  });
  std::thread loop([&] { server.listen_after_bind(); });

  // Each call collects its own events and exit codes. With install_kind set to deb, the plain
  // target "linux-x86_64" is looked up as "linux-x86_64-deb" in the manifest.
  auto run_check = [&](const std::string& document) {
    std::pair<std::vector<std::string>, std::vector<int>> outcome;
    check_for_update({
        .settings = {.endpoint = origin + document,
                     .public_key = encode_base64(keys.public_key_text()),
                     .install_mode = "passive",
                     .current_version = "3.6.2",
                     .target = "linux-x86_64",
                     .install_kind = InstallKind::deb},
        .emit = [&](const std::string& line) { outcome.first.push_back(line); },
        .exit_process = [&](int status) { outcome.second.push_back(status); },
    });
    return outcome;
  };

  // There is no falling back to the per-user installer, although the manifest offers one with a
  // valid signature.
  auto refused = run_check("/sh-only.json");
  EXPECT_EQ(refused.first, (std::vector<std::string>{"[INFO] 发现新版本 3.6.3，开始更新",
                                                     "[WARN] 检查更新失败: 更新清单中没有适用于 "
                                                     "linux-x86_64-deb 的安装包"}));
  refused = run_check("/swapped.json");
  // The signature here is genuine and fits the served bytes. Only its trusted comment, made for
  // "linux-x86_64", gives away that the file is not the Debian package.
  ASSERT_EQ(refused.first.size(), 2u);
  EXPECT_TRUE(refused.first[1].starts_with("[WARN] 更新失败: 安装包签名的可信注释不符"))
      << refused.first[1];
  EXPECT_TRUE(refused.second.empty());
  // Without pkexec nothing could install the package: the host says so and keeps running.
  fs::create_directories(home_ / "empty-bin");
  // PATH now names just an empty folder, so a pkexec installed on the machine cannot be found
  // either. It is put back straight after the check.
  setenv("PATH", (home_ / "empty-bin").c_str(), 1);
  refused = run_check("/both.json");
  setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  ASSERT_EQ(refused.first.size(), 2u);
  EXPECT_EQ(refused.first[1], "[WARN] 更新失败: 未找到 pkexec，无法把更新交给系统的软件包安装程序");
  EXPECT_TRUE(refused.second.empty());
  EXPECT_FALSE(fs::exists(record));

  auto handed_over = run_check("/both.json");
  EXPECT_EQ(handed_over.first, std::vector<std::string>{"[INFO] 发现新版本 3.6.3，开始更新"});
  EXPECT_EQ(handed_over.second, std::vector<int>{0});
  // The package installer runs on its own; wait (bounded) for what it recorded.
  auto deadline = std::chrono::steady_clock::now() + 120s;
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  server.stop();
  loop.join();
  setenv("PATH", saved_path.c_str(), 1);

  std::string arguments = testing::read_file(record);
  const std::string prefix = "apt-get\ninstall\n-y\n";
  ASSERT_TRUE(arguments.starts_with(prefix)) << arguments;
  fs::path handed = arguments.substr(prefix.size(), arguments.size() - prefix.size() - 1);
  // apt-get install treats an argument containing a slash as a local file and a bare word as a
  // package name to look up.
  EXPECT_TRUE(handed.is_absolute()) << handed;
  EXPECT_EQ(handed.extension(), ".deb") << handed;
  EXPECT_EQ(output_of((root / "usr/bin/lumora_desktop").string()), "3.6.3\n");
  EXPECT_EQ(install_kind_of(root / "usr/bin/lumora_desktop"), InstallKind::deb);
  // The Debian package was fetched, never the per-user installer, and the download folder
  // goes once the package installer is done.
  EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/files/lumora-desktop_3.6.3_amd64.deb"), 1);
  // The handed-over file lies in the private download folder, so its parent is the folder that has
  // to disappear. The wait uses what is left of the same deadline.
  while (fs::exists(handed.parent_path()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_FALSE(fs::exists(handed.parent_path()));
  // Nothing was installed for the user.
  EXPECT_FALSE(fs::exists(launcher()));
}

TEST(InstallKind, TheDebianPackagesMarkerBesideTheProgramDecides) {
  TempDir dir;
  struct Case {
    const char* marker;  // nullptr: no marker file
    InstallKind expected;
  };
  // The final newline in the marker is optional. An empty marker or any other word counts the same
  // as no marker, so only an explicit "deb" selects the package installer.
  const Case cases[] = {
      {"deb\n", InstallKind::deb},      {"deb", InstallKind::deb},
      {nullptr, InstallKind::per_user}, {"user\n", InstallKind::per_user},
      {"", InstallKind::per_user},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The counter gives each case a fresh prefix, so a marker from one case cannot influence the
    // next.
    fs::path prefix = dir / std::to_string(n++);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/lumora-desktop");
    // nullptr leaves the file out, while "" creates an empty one; both cases are in the table.
    if (c.marker) testing::write_file(prefix / "share/lumora-desktop/installed-from", c.marker);
    EXPECT_EQ(install_kind_of(prefix / "bin/lumora_desktop"), c.expected)
        << (c.marker ? c.marker : "(none)");
  }
  EXPECT_EQ(update_target("linux-x86_64", InstallKind::deb), "linux-x86_64-deb");
  EXPECT_EQ(update_target("linux-x86_64", InstallKind::per_user), "linux-x86_64");
}

}  // namespace
}  // namespace lumora::updater
