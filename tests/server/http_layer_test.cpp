// The HTTP layer: slow and idle connections hold no one up and are cut off at their deadlines,
// connections are capped, malformed headers are refused, and answers keep their framing
// (pipelining, ranges of stored files).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void send_all(int fd, const std::string& text) {
  for (std::size_t sent = 0; sent < text.size();) {
    ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Reads until the server closes the connection (bounded by a generous guard).
std::string read_until_closed(int fd) {
  timeval wait{20, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

int status_of(const std::string& text) {
  if (text.rfind("HTTP/1.1 ", 0) != 0) return 0;
  return std::stoi(text.substr(9, 3));
}

std::string round_trip(int port, const std::string& request) {
  int fd = connect_to(port);
  if (fd < 0) return {};
  send_all(fd, request);
  std::string out = read_until_closed(fd);
  close(fd);
  return out;
}

class HttpLayerTest : public PlatformTest {
 protected:
  std::string host() { return "Host: 127.0.0.1:" + std::to_string(server().port()) + "\r\n"; }
};

TEST_F(HttpLayerTest, SlowAndIdleClientsDoNotStarveAnHonestRequestAndAreCutOff) {
  // Short deadlines make the cut-offs come soon; the per-client cap leaves room for all 200.
  start({{"LUMORA_HTTP_HEADER_MS", "5000"},
         {"LUMORA_HTTP_BODY_MS", "5000"},
         {"LUMORA_HTTP_BODY_MIN_RATE", "1000000"},
         {"LUMORA_HTTP_IDLE_MS", "5000"}});
  const int port = server().port();
  enum class Kind { SlowHeader, SlowBody, Idle };
  struct Peer {
    Kind kind;
    int fd = -1;
    std::string received;
    bool closed = false;
  };
  std::vector<Peer> peers;
  const std::string line = "GET /api/version/latest HTTP/1.1\r\n";
  for (int i = 0; i < 200; ++i) {
    Kind kind = i % 3 == 0 ? Kind::SlowHeader : i % 3 == 1 ? Kind::SlowBody : Kind::Idle;
    Peer peer{kind};
    peer.fd = connect_to(port);
    ASSERT_GE(peer.fd, 0) << "connection " << i;
    if (kind == Kind::SlowHeader) {
      send_all(peer.fd, line);
    } else if (kind == Kind::SlowBody) {
      send_all(peer.fd, "POST /api/auth/login HTTP/1.1\r\n" + host() +
                            "Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
    } else {
      // A kept-alive connection after one answered request.
      send_all(peer.fd, line + host() + "\r\n");
      std::string answer;
      char buffer[4096];
      while (answer.find("\"success\"") == std::string::npos) {
        ssize_t got = recv(peer.fd, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        answer.append(buffer, static_cast<std::size_t>(got));
      }
      ASSERT_EQ(status_of(answer), 200) << answer;
    }
    fcntl(peer.fd, F_SETFL, fcntl(peer.fd, F_GETFL) | O_NONBLOCK);
    peers.push_back(std::move(peer));
  }

  auto honest = std::async(std::launch::async, [port] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    return to_answer(client.Get("/api/version/latest"));
  });
  std::optional<Answer> honest_answer;
  std::size_t closed_before_answer = 0;
  std::size_t closed = 0;
  auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto next_trickle = std::chrono::steady_clock::now();
  while ((closed < peers.size() || !honest_answer) && std::chrono::steady_clock::now() < guard) {
    if (!honest_answer && honest.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      honest_answer = honest.get();
      closed_before_answer = closed;
    }
    // The slow clients keep sending, a piece at a time: only a total deadline ends them.
    if (std::chrono::steady_clock::now() >= next_trickle) {
      for (auto& peer : peers) {
        if (peer.closed || peer.kind == Kind::Idle) continue;
        send_all(peer.fd, peer.kind == Kind::SlowHeader ? "X-Slow: 1\r\n" : " ");
      }
      next_trickle += std::chrono::milliseconds(500);
    }
    std::vector<pollfd> fds;
    std::vector<Peer*> owners;
    for (auto& peer : peers) {
      if (peer.closed) continue;
      fds.push_back({peer.fd, POLLIN, 0});
      owners.push_back(&peer);
    }
    poll(fds.data(), fds.size(), 50);
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t got = recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        owners[i]->received.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        owners[i]->closed = true;
        close(owners[i]->fd);
        ++closed;
      }
    }
  }
  ASSERT_TRUE(honest_answer) << "the honest request was never answered";
  EXPECT_EQ(honest_answer->status, 200) << honest_answer->raw;
  EXPECT_EQ(closed_before_answer, 0u) << "the honest answer waited for slow clients to be cut off";
  EXPECT_EQ(closed, peers.size()) << "some slow or idle connections were never cut off";
  for (const auto& peer : peers) {
    if (peer.kind == Kind::Idle) {
      // An idle connection simply ends; the answer it had already got is all it ever reads.
      EXPECT_EQ(peer.received, "");
    } else {
      EXPECT_EQ(status_of(peer.received), 408) << peer.received;
      EXPECT_NE(peer.received.find("请求超时，请重试"), std::string::npos) << peer.received;
    }
    if (!peer.closed) close(peer.fd);
  }
}

TEST_F(HttpLayerTest, ConnectionsOverACapAreRefusedWithTheirText) {
  struct Case {
    const char* setting;
    int status;
    const char* text;
  } cases[] = {
      {"LUMORA_HTTP_MAX_CONNECTIONS_PER_CLIENT", 429, "连接数过多，请稍后重试"},
      {"LUMORA_HTTP_MAX_CONNECTIONS", 503, "服务器繁忙，请稍后重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    start({{c.setting, "3"}});
    const int port = server().port();
    // Three kept-alive connections, each known to the server by an answered request.
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) {
      int fd = connect_to(port);
      ASSERT_GE(fd, 0);
      send_all(fd, "GET /api/version/latest HTTP/1.1\r\n" + host() + "\r\n");
      std::string answer;
      char buffer[4096];
      while (answer.find("\"success\"") == std::string::npos) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        answer.append(buffer, static_cast<std::size_t>(got));
      }
      held.push_back(fd);
    }
    std::string refused = round_trip(
        port, "GET /api/version/latest HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
    EXPECT_EQ(status_of(refused), c.status) << refused;
    EXPECT_NE(refused.find(c.text), std::string::npos) << refused;
    for (int fd : held) close(fd);
  }
}

TEST_F(HttpLayerTest, MalformedHeadersAreRefusedWithTheirText) {
  const std::string start_line = "POST /api/auth/login HTTP/1.1\r\n";
  const std::string json_type = "Content-Type: application/json\r\n";
  const std::string body = R"({"phone":"13800000003","password":"x","loginType":"user"})";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* text;
  } cases[] = {
      {"port with a host after it",
       start_line + "Host: localhost:1@evil.example\r\n" + json_type + length + "\r\n" + body, 400,
       "请求的主机名无效"},
      {"port that is a word", "GET /api/version/latest HTTP/1.1\r\nHost: 127.0.0.1:http\r\n\r\n",
       400, "请求的主机名无效"},
      {"empty port", "GET /api/version/latest HTTP/1.1\r\nHost: localhost:\r\n\r\n", 400,
       "请求的主机名无效"},
      {"two hosts", "GET /api/version/latest HTTP/1.1\r\n" + host() + "Host: localhost\r\n\r\n",
       400, "请求的主机名无效"},
      {"two equal lengths", start_line + host() + json_type + length + length + "\r\n" + body, 400,
       "请求格式错误"},
      {"two different lengths",
       start_line + host() + json_type + length + "Content-Length: 2\r\n\r\n" + body, 400,
       "请求格式错误"},
      {"another site's name", "GET /api/version/latest HTTP/1.1\r\nHost: evil.example\r\n\r\n", 421,
       "请求的主机名无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = round_trip(server().port(), c.request);
    EXPECT_EQ(status_of(answer), c.status) << answer;
    EXPECT_NE(answer.find(c.text), std::string::npos) << answer;
  }
  // A port given as a number is still fine.
  std::string fine = round_trip(
      server().port(), "GET /api/version/latest HTTP/1.1\r\nHost: localhost:" +
                           std::to_string(server().port()) + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(status_of(fine), 200) << fine;
}

TEST_F(HttpLayerTest, AHandlerWaitingOnItsProviderHoldsUpNoOtherConnection) {
  // A provider that answers only when the test says so.
  httplib::Server provider;
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  provider.Post(
      "/compatible-mode/v1/chat/completions", [&](const httplib::Request&, httplib::Response& res) {
        arrived.set_value();
        released.wait();
        res.set_content(R"({"choices":[{"message":{"role":"assistant","content":"晚到的回答"}}],)"
                        R"("usage":{"prompt_tokens":1,"completion_tokens":1,"total_tokens":2}})",
                        "application/json");
      });
  int provider_port = provider.bind_to_any_port("127.0.0.1");
  ASSERT_GT(provider_port, 0);
  std::thread serving([&] { provider.listen_after_bind(); });
  std::string origin = "http://127.0.0.1:" + std::to_string(provider_port);
  // Two workers make two loops, so the held request shares its loop with the others.
  start({{"LUMORA_ALIBABA_ORIGIN", origin}, {"LUMORA_WORKER_THREADS", "2"}});
  std::string token = api().login(kCustomerPhone, "user");
  ASSERT_EQ(api()
                .post("/api/ai-config/keys",
                      {{"provider", "dashscope"}, {"apiKey", "sk-held-0001"}}, token)
                .status,
            200);

  // Kept-alive connections opened first, so the held request shares a loop with some of them.
  std::vector<std::unique_ptr<httplib::Client>> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(server().client());
    others.back()->set_keep_alive(true);
    others.back()->set_read_timeout(10, 0);
    ASSERT_EQ(to_answer(others.back()->Get("/api/version/latest")).status, 200);
  }
  auto chat = std::async(std::launch::async, [&] {
    auto client = server().client();
    client->set_read_timeout(60, 0);
    json body = {{"messages", json::array({{{"role", "user"}, {"content", "问题"}}})},
                 {"modelKey", "auto"},
                 {"stream", false}};
    return to_answer(client->Post("/api/ai-chat/chat", {{"Authorization", "Bearer " + token}},
                                  body.dump(), "application/json"));
  });
  arrived.get_future().wait();
  // While the chat's handler waits on its provider, every other connection is answered.
  for (auto& client : others) {
    EXPECT_EQ(to_answer(client->Get("/api/version/latest")).status, 200);
  }
  EXPECT_EQ(api().get("/api/version/latest").status, 200);
  EXPECT_EQ(chat.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  release.set_value();
  Answer answered = chat.get();
  EXPECT_EQ(answered.status, 200) << answered.raw;
  EXPECT_EQ(answered.body["data"]["message"], "晚到的回答") << answered.raw;
  provider.stop();
  serving.join();
}

TEST_F(HttpLayerTest, PipelinedRequestsAreAnsweredInOrderOnOneConnection) {
  std::string answers =
      round_trip(server().port(), "GET /api/version/latest HTTP/1.1\r\n" + host() + "\r\n" +
                                      "GET /api/no-such-route HTTP/1.1\r\n" + host() + "\r\n" +
                                      "GET /api/version/latest HTTP/1.1\r\n" + host() +
                                      "Connection: close\r\n\r\n");
  std::vector<int> statuses;
  for (auto at = answers.find("HTTP/1.1 "); at != std::string::npos;
       at = answers.find("HTTP/1.1 ", at + 1)) {
    statuses.push_back(std::stoi(answers.substr(at + 9, 3)));
  }
  EXPECT_EQ(statuses, (std::vector<int>{200, 404, 200})) << answers;
  EXPECT_NE(answers.find("接口不存在"), std::string::npos) << answers;
}

TEST_F(HttpLayerTest, StoredFilesAnswerRangesForSeeking) {
  std::string token = api().login(kCustomerPhone, "user");
  std::string file = "\x89PNG\r\n\x1a\n";
  file += "0123456789";
  httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  Answer up = to_answer(api().raw().Post(
      "/api/upload", auth, httplib::MultipartFormDataItems{{"file", file, "r.png", "image/png"}}));
  ASSERT_EQ(up.status, 200) << up.raw;
  std::string url = up.body["data"]["url"];
  struct Case {
    const char* range;
    int status;
    std::string body;
    const char* content_range;
  } cases[] = {
      {"", 200, file, ""},
      {"bytes=0-3", 206, file.substr(0, 4), "bytes 0-3/18"},
      {"bytes=8-", 206, "0123456789", "bytes 8-17/18"},
      {"bytes=-2", 206, "89", "bytes 16-17/18"},
      {"bytes=100-", 416, "", "bytes */18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    httplib::Headers headers = auth;
    if (*c.range) headers.emplace("Range", c.range);
    auto res = api().raw().Get(url, headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
    EXPECT_EQ(res->get_header_value("Content-Range"), c.content_range);
  }
}

TEST_F(HttpLayerTest, AnUploadSentInSlowPiecesArrivesWholeAndLeavesNoSpool) {
  std::string token = api().login(kCustomerPhone, "user");
  std::string file = "\x89PNG\r\n\x1a\n" + std::string(300 * 1024, 'p');
  std::string body =
      "--b\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"s.png\"\r\n"
      "Content-Type: image/png\r\n\r\n" +
      file + "\r\n--b--\r\n";
  int fd = connect_to(server().port());
  ASSERT_GE(fd, 0);
  send_all(fd, "POST /api/upload HTTP/1.1\r\n" + host() + "Authorization: Bearer " + token +
                   "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
  // Pieces that split the boundary lines at every place.
  for (std::size_t at = 0; at < body.size();) {
    std::size_t n = std::min<std::size_t>(at % 7 + 1 + (at > 200 ? 65536 : 0), body.size() - at);
    send_all(fd, body.substr(at, n));
    at += n;
  }
  std::string answer = read_until_closed(fd);
  close(fd);
  ASSERT_EQ(status_of(answer), 200) << answer;
  auto json_at = answer.find("\r\n\r\n");
  json reply = json::parse(answer.substr(json_at + 4));
  EXPECT_EQ(reply["data"]["size"], file.size());
  std::string url = reply["data"]["url"];
  auto stored = api().raw().Get(url, httplib::Headers{{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->body, file);
  EXPECT_TRUE(std::filesystem::is_empty(data_dir() / "incoming"));
}

}  // namespace
}  // namespace lumora::test
