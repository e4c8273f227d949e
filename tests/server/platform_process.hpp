// The real server as tests run it: a child process, its data folder and an HTTP client.
#pragma once

#include <httplib.h>
#include <sqlite3.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumora::test {

using json = nlohmann::json;

inline const std::string kAdminPhone = "13800000001";
inline const std::string kAgentPhone = "13800000002";
inline const std::string kCustomerPhone = "13800000003";
inline const std::string kDirectCustomerPhone = "13800000005";
inline const std::string kDemoPassword = LUMORA_TEST_DEMO_PASSWORD;
// The seeded administrator never shares the initial password.
inline const std::string kAdminPassword = LUMORA_TEST_ADMIN_PASSWORD;
// What a demo account signs in with: the administrator's own, else the initial password.
inline const std::string& demo_password_of(const std::string& phone) {
  return phone == kAdminPhone ? kAdminPassword : kDemoPassword;
}

// A temporary folder removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One running lumora_platform process on a free loopback port.
class PlatformProcess {
 public:
  // Development mode (cheap hashing, the outbox) and the test password unless `env` says otherwise.
  PlatformProcess(const std::filesystem::path& data_dir,
                  std::map<std::string, std::string> env = {});
  ~PlatformProcess();
  PlatformProcess(const PlatformProcess&) = delete;
  PlatformProcess& operator=(const PlatformProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::unique_ptr<httplib::Client> client() const;
  // Sends SIGTERM and returns the exit status (or -1 when it did not exit normally).
  int stop();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

struct Answer {
  int status = 0;
  json body;
  std::string raw;
};

// Thin JSON helpers over cpp-httplib's client.
class Api {
 public:
  explicit Api(const PlatformProcess& server) : client_(server.client()) {}
  Answer get(const std::string& path, const std::string& token = "");
  Answer post(const std::string& path, const json& body, const std::string& token = "");
  Answer post_raw(const std::string& path, const std::string& body, const std::string& token = "");
  Answer put(const std::string& path, const json& body, const std::string& token = "");
  Answer del(const std::string& path, const std::string& token = "");
  // Signs in and returns the token; fails the test when sign-in does not succeed. Without a
  // password, the demo account's own (demo_password_of).
  std::string login(const std::string& phone, const std::string& login_type,
                    const std::string& password = "");
  httplib::Client& raw() { return *client_; }

 private:
  std::unique_ptr<httplib::Client> client_;
};

Answer to_answer(const httplib::Result& result);
// A JSON POST sent from another loopback address (127.0.0.0/8 all reaches this machine), as a
// client elsewhere would: the server knows callers only by their socket's address.
Answer post_from(int port, const std::string& source, const std::string& path, const json& body);
httplib::Headers bearer(const std::string& token);

// Direct access to the server's SQLite file, for checks the API cannot show.
class Database {
 public:
  explicit Database(const std::filesystem::path& file);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();
  void exec(const std::string& sql);
  std::vector<std::string> column(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace lumora::test
