// The server's edges: which host names it answers, how large a body each route takes and
// when it is refused (before a byte of it is read), and content types of JSON routes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// Resident memory of a process in kB, now (VmRSS) or at its peak so far (VmHWM).
long resident_kb(pid_t pid, const std::string& field = "VmRSS:") {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// One raw HTTP exchange: the headers, then as much of `body_size` bytes as the server takes,
// then the answer's status line and body (the connection is read until it closes or stalls).
struct RawAnswer {
  int status = 0;
  std::string text;
};
RawAnswer raw_request(int port, const std::string& head, std::size_t body_size = 0) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  RawAnswer out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return out;
  }
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  (void)!send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  std::string chunk(256 * 1024, 'x');
  for (std::size_t sent = 0; sent < body_size;) {
    std::size_t n = std::min(chunk.size(), body_size - sent);
    ssize_t wrote = send(fd, chunk.data(), n, MSG_NOSIGNAL);
    if (wrote <= 0) break;
    sent += static_cast<std::size_t>(wrote);
  }
  // The refusals end the connection, so the whole answer is what arrives before the close.
  char buffer[4096];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    out.text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (out.text.rfind("HTTP/1.1 ", 0) == 0) out.status = std::stoi(out.text.substr(9, 3));
  return out;
}

std::string head_of(const std::string& method, const std::string& path,
                    const std::vector<std::string>& headers) {
  std::string head = method + " " + path + " HTTP/1.1\r\n";
  for (const auto& h : headers) head += h + "\r\n";
  return head + "\r\n";
}

class EdgesTest : public PlatformTest {
 protected:
  std::string host() const {
    return "127.0.0.1:" + std::to_string(const_cast<EdgesTest*>(this)->server().port());
  }
};

TEST_F(EdgesTest, OnlyLoopbackNamesAndThePublicOriginAreAnswered) {
  start({{"LUMORA_PUBLIC_ORIGIN", "https://Platform.Example.com"}});
  std::string port = std::to_string(server().port());
  struct Case {
    std::string host;
    int status;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:" + port, 200},
      {"localhost:" + port, 200},
      {"LOCALHOST", 200},
      {"platform.example.com", 200},
      {"evil.example", 421},
      {"evil.example:" + port, 421},
      {"127.0.0.1.evil.example:" + port, 421},
      {"localhost.evil.example", 421},
      {"platform.example.com.evil.example", 421},
      {"", 421},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    httplib::Headers headers{{"Host", c.host}};
    Answer get = to_answer(api().raw().Get("/api/version/latest?platform=android", headers));
    EXPECT_EQ(get.status == 421 ? 421 : 200, c.status) << get.raw;
    if (c.status == 421) expect_error(get, 421, "主机名无效");
    // A sign-in through a foreign name never reaches the accounts.
    Answer login = to_answer(api().raw().Post(
        "/api/auth/login", headers,
        json{{"phone", kAdminPhone}, {"password", kAdminPassword}, {"loginType", "admin"}}.dump(),
        "application/json"));
    EXPECT_EQ(login.status, c.status) << login.raw;
  }
}

TEST_F(EdgesTest, BodiesAreRefusedByTheirHeadersBeforeTheyAreRead) {
  int port = server().port();
  std::string host = "Host: 127.0.0.1:" + std::to_string(port);
  std::string big = "Content-Length: " + std::to_string(50 * 1024 * 1024);
  struct Case {
    std::string name, head;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"50 MB sign-in",
       head_of("POST", "/api/auth/login", {host, "Content-Type: application/json", big}), 413,
       "请求内容过大"},
      {"50 MB upload without sign-in",
       head_of("POST", "/api/upload", {host, "Content-Type: multipart/form-data; boundary=x", big}),
       401, "未登录"},
      {"250 MB upload over the upload limit",
       head_of(
           "POST", "/api/upload",
           {host, "Content-Type: multipart/form-data; boundary=x", "Content-Length: 262144000"}),
       413, "请求内容过大"},
      {"chunked body",
       head_of("POST", "/api/auth/login",
               {host, "Content-Type: application/json", "Transfer-Encoding: chunked"}),
       411, "Content-Length"},
      {"body without a length",
       head_of("POST", "/api/auth/login", {host, "Content-Type: application/json"}), 411,
       "Content-Length"},
      {"form post",
       head_of("POST", "/api/auth/login",
               {host, "Content-Type: application/x-www-form-urlencoded", "Content-Length: 10"}),
       415, "application/json"},
      {"plain text",
       head_of("POST", "/api/auth/send-reset-code",
               {host, "Content-Type: text/plain", "Content-Length: 10"}),
       415, "application/json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing of the body is sent: the answer comes from the headers alone.
    RawAnswer a = raw_request(port, c.head);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_NE(a.text.find(c.message), std::string::npos) << a.text;
  }
}

TEST_F(EdgesTest, JsonRoutesRefuseOtherContentTypes) {
  httplib::MultipartFormDataItems form = {{"phone", kAdminPhone, "", ""},
                                          {"password", kDemoPassword, "", ""}};
  expect_error(to_answer(api().raw().Post("/api/auth/login", form)), 415, "application/json");
  expect_error(to_answer(api().raw().Post("/api/auth/login", "phone=1",
                                          "application/x-www-form-urlencoded")),
               415, "application/json");
  // The same body as JSON is taken.
  EXPECT_FALSE(api().login(kAdminPhone, "admin").empty());
}

// 20 sign-ins of 50 MB at once: the server answers from the headers and its memory stays flat.
TEST_F(EdgesTest, ConcurrentHugeSignInsLeaveMemoryFlat) {
  int port = server().port();
  ASSERT_FALSE(api().login(kCustomerPhone, "user").empty());
  long before = resident_kb(server().pid());
  std::string head =
      head_of("POST", "/api/auth/login",
              {"Host: 127.0.0.1:" + std::to_string(port), "Content-Type: application/json",
               "Content-Length: " + std::to_string(50 * 1024 * 1024)});
  std::vector<std::future<RawAnswer>> sent;
  for (int i = 0; i < 20; ++i) {
    sent.push_back(
        std::async(std::launch::async, [&] { return raw_request(port, head, 50 * 1024 * 1024); }));
  }
  for (auto& f : sent) {
    RawAnswer a = f.get();
    EXPECT_EQ(a.status, 413) << a.text;
  }
  long after = resident_kb(server().pid());
  std::cout << "[ memory   ] resident before " << before << " kB, after 20 x 50 MB sign-ins "
            << after << " kB\n";
  // Reading the bodies would hold about 1 GB; what is left is the server's own noise.
  EXPECT_LT(after - before, 64 * 1024);
  EXPECT_FALSE(api().login(kCustomerPhone, "user").empty());
}

TEST_F(EdgesTest, LargeUploadStreamsToDiskAndQuotaIsKept) {
  std::string token = api().login(kCustomerPhone, "user");
  // 100 MB: a PNG signature, then filler.
  std::string file = "\x89PNG\r\n\x1a\n";
  file.resize(100 * 1024 * 1024, '\0');
  httplib::MultipartFormDataItems form = {{"file", file, "big.png", "image/png"}};
  long peak_before = resident_kb(server().pid(), "VmHWM:");
  Answer big = to_answer(api().raw().Post("/api/upload", bearer(token), form));
  ASSERT_EQ(big.status, 200) << big.raw;
  // Spooled to disk and streamed from there: the server's peak memory never held the file.
  EXPECT_LT(resident_kb(server().pid(), "VmHWM:") - peak_before, 32 * 1024);
  EXPECT_EQ(big.body["data"]["size"], 100 * 1024 * 1024);
  std::string url = big.body["data"]["url"];
  EXPECT_EQ(std::filesystem::file_size(data_dir() / url.substr(1)), 100u * 1024 * 1024);
  file.clear();
  file.shrink_to_fit();

  start({{"LUMORA_USER_QUOTA_BYTES", std::to_string(101 * 1024 * 1024)}});
  token = api().login(kCustomerPhone, "user");
  std::string two_mb = "\x89PNG\r\n\x1a\n";
  two_mb.resize(2 * 1024 * 1024, '\0');
  // Only a whole request reaches a handler: the body is spooled to disk, judged, and dropped.
  Answer full = to_answer(
      api().raw().Post("/api/upload", bearer(token),
                       httplib::MultipartFormDataItems{{"file", two_mb, "a.png", "image/png"}}));
  EXPECT_EQ(full.status, 413) << full.raw;
  EXPECT_NE(full.raw.find("存储空间已满"), std::string::npos) << full.raw;
  EXPECT_TRUE(std::filesystem::is_empty(data_dir() / "incoming"));
  // Another customer has room of their own.
  std::string other = api().login(kDirectCustomerPhone, "user");
  EXPECT_EQ(to_answer(api().raw().Post(
                          "/api/upload", bearer(other),
                          httplib::MultipartFormDataItems{{"file", two_mb, "a.png", "image/png"}}))
                .status,
            200);
}

}  // namespace
}  // namespace lumora::test
