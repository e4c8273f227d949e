// Scratch folders, files and environment helpers of the updater tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace lumora::updater::testing {

namespace fs = std::filesystem;

// A private scratch folder removed with the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "lumora-updater-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs a shell command line built from the test's own fixed paths; gives the exit status.
inline int run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A key pair made by the real minisign program (no password on the secret key).
struct MinisignKeys {
  fs::path public_key;
  fs::path secret_key;

  static MinisignKeys generate(const fs::path& dir, const std::string& name) {
    MinisignKeys keys{dir / (name + ".pub"), dir / (name + ".key")};
    int rc = run("minisign -G -W -p " + keys.public_key.string() + " -s " +
                 keys.secret_key.string() + " </dev/null >/dev/null 2>&1");
    if (rc != 0) throw std::runtime_error("minisign -G failed");
    return keys;
  }

  std::string public_key_text() const { return read_file(public_key); }

  // Signs `file` and gives the text of the .minisig file.
  std::string sign(const fs::path& file, bool legacy = false,
                   const std::string& trusted_comment = "lumora-desktop 3.6.3 linux-x86_64") const {
    fs::path sig = file.string() + ".minisig";
    int rc = run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + secret_key.string() +
                 " -m " + file.string() + " -x " + sig.string() + " -t '" + trusted_comment +
                 "' </dev/null >/dev/null 2>&1");
    if (rc != 0) throw std::runtime_error("minisign -S failed");
    return read_file(sig);
  }
};

}  // namespace lumora::updater::testing
