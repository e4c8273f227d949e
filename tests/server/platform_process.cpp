// Starting lumora_platform on port 0 and talking to it over loopback HTTP.
#include "platform_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

// Starts the platform binary as a child process and gives tests three ways to reach it: HTTP
// helpers, a raw socket request from a chosen source address, and direct SQLite access. The
// constructor passes down a filtered environment, then blocks until the child prints its port, so
// a constructed PlatformProcess can be called at once. Api takes its client from that process, and
// its JSON calls end in to_answer, which records a test failure when no response came. Stopping
// sends SIGTERM and waits for the child.
extern char** environ;

namespace lumora::test {

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string; afterwards it
  // holds the real folder name.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "lumora-platform-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

PlatformProcess::PlatformProcess(const std::filesystem::path& data_dir,
                                 std::map<std::string, std::string> env) {
  // A server that refuses a body by its headers closes while the client may still write.
  signal(SIGPIPE, SIG_IGN);
  // try_emplace adds a value only where the name is absent, so settings passed by the test win
  // over these four defaults.
  env.try_emplace("LUMORA_PWHASH", "fast");
  env.try_emplace("LUMORA_DEV_MODE", "1");
  env.try_emplace("LUMORA_DEMO_PASSWORD", kDemoPassword);
  env.try_emplace("LUMORA_ADMIN_PASSWORD", kAdminPassword);
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (name.rfind("LUMORA_", 0) == 0) continue;  // only what the test asks for
    entries.push_back(entry);
  }
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  // These pointers refer into the strings of `entries`, so that vector must not change until
  // posix_spawn returns. The closing null marks the end of the array.
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string binary = LUMORA_PLATFORM_BINARY;
  std::string data = data_dir.string();
  // The log lies beside the data folder, not in it: /tmp/x/data gives /tmp/x/data.log. It is
  // opened for appending, so a second server on the same folder adds to it.
  std::string log = (data_dir.parent_path() / (data_dir.filename().string() + ".log")).string();
  std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order: the pipe's write end becomes stdout first, and
  // only then are both original descriptors closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the read loop below would never see end of file from a
  // child that died silently.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + binary);
  }
  // The first line names the port; it comes once the socket is bound.
  std::string line;
  // Reading byte by byte stops right at the newline, or at end of file when the child exits early.
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  auto colon = line.rfind(':');
  if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
    // A destructor does not run for an object whose constructor throws, so the child has to be
    // ended and reaped here.
    stop();
    throw std::runtime_error("lumora_platform did not start: '" + line + "'");
  }
  port_ = std::stoi(line.substr(colon + 1));
}

PlatformProcess::~PlatformProcess() { stop(); }

int PlatformProcess::stop() {
  // pid_ is -1 once stopped, so a test may call stop() itself and the destructor's later call does
  // nothing.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waits without a time limit and reaps the child, so its files are closed when stop() returns.
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<httplib::Client> PlatformProcess::client() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client->set_connection_timeout(10, 0);
  client->set_read_timeout(60, 0);
  // The library's 5 s default cuts a 100 MB upload short on a busy machine.
  client->set_write_timeout(60, 0);
  return client;
}

httplib::Headers bearer(const std::string& token) {
  // An empty token sends no Authorization header at all, which is how tests make anonymous calls.
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}

Answer to_answer(const httplib::Result& result) {
  Answer answer;
  // No HTTP response is a test failure here, and the caller gets status 0; an HTTP error status is
  // passed on as an ordinary answer.
  if (!result) {
    ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
    return answer;
  }
  answer.status = result->status;
  answer.raw = result->body;
  // With exceptions off, a body that is not JSON becomes a discarded value; `raw` still holds its
  // text.
  answer.body = json::parse(result->body, nullptr, false);
  return answer;
}

Answer Api::get(const std::string& path, const std::string& token) {
  return to_answer(client_->Get(path, bearer(token)));
}

Answer Api::post(const std::string& path, const json& body, const std::string& token) {
  return post_raw(path, body.dump(), token);
}

Answer Api::post_raw(const std::string& path, const std::string& body, const std::string& token) {
  // The text is sent as given but labelled JSON, so a test can send a malformed body.
  return to_answer(client_->Post(path, bearer(token), body, "application/json"));
}

Answer Api::put(const std::string& path, const json& body, const std::string& token) {
  return to_answer(client_->Put(path, bearer(token), body.dump(), "application/json"));
}

Answer Api::del(const std::string& path, const std::string& token) {
  return to_answer(client_->Delete(path, bearer(token)));
}

std::string Api::login(const std::string& phone, const std::string& login_type,
                       const std::string& password) {
  const std::string& used = password.empty() ? demo_password_of(phone) : password;
  Answer a =
      post("/api/auth/login", {{"phone", phone}, {"password", used}, {"loginType", login_type}});
  EXPECT_EQ(a.status, 200) << a.raw;
  // EXPECT_EQ does not end the function, so this return keeps the token from being read out of an
  // error answer.
  if (a.status != 200) return {};
  return a.body["data"]["token"].get<std::string>();
}

Database::Database(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open db");
  // The server uses the same file; a locked database is retried for up to 10 s before a statement
  // fails.
  sqlite3_busy_timeout(db_, 10000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "?";
    sqlite3_free(error);
    ADD_FAILURE() << "sql failed: " << text;
  }
}

std::vector<std::string> Database::column(const std::string& sql) {
  std::vector<std::string> values;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "sql failed: " << sqlite3_errmsg(db_);
    return values;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // Only the first column is read, as text, so queries join several with ||. SQL NULL becomes an
    // empty string.
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return values;
}

// A JSON POST sent from another loopback address (127.0.0.0/8 all reaches this machine), as a
// client elsewhere would: the server knows callers only by their socket's address.
Answer post_from(int port, const std::string& source, const std::string& path, const json& body) {
  Answer out;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  // Binding before connecting fixes the source address; its port stays 0, so the system picks one.
  // A failure returns status 0 without recording a test failure.
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return out;
  }
  std::string text = body.dump();
  // "Connection: close" makes the server end the connection after its answer, and that ends the
  // receive loop.
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                        "\r\nContent-Type: application/json\r\nConnection: close\r\n"
                        "Content-Length: " +
                        std::to_string(text.size()) + "\r\n\r\n" + text;
  (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[4096];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (reply.rfind("HTTP/1.1 ", 0) != 0) return out;
  // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 403 Forbidden" gives 403.
  out.status = std::stoi(reply.substr(9, 3));
  auto start = reply.find("\r\n\r\n");
  out.raw = start == std::string::npos ? "" : reply.substr(start + 4);
  out.body = json::parse(out.raw, nullptr, false);
  return out;
}

}  // namespace lumora::test
