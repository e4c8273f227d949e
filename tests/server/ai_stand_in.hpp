// A stand-in for the AI providers: a real HTTP server on 127.0.0.1 inside the test
// process, answering the OpenAI-compatible paths of all three providers with canned
// JSON and remembering every request.
#pragma once

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform_process.hpp"

namespace lumora::test {

// Keys whose text contains "rejected" get 401; "broken" ones get 500 on every call.
class ProviderStandIn {
 public:
  // Snapshot of one request, taken before the reply is chosen, so refused calls are recorded too.
  // When the request text is not valid JSON, as with a GET that has no body, body holds nlohmann's
  // discarded value and no exception is thrown.
  struct Seen {
    std::string method;
    std::string path;
    std::string authorization;
    json body;
  };

  // Registers the handlers first, then binds, then starts the listening thread, and returns once
  // the server reports that it is running. A test can therefore use origin() as soon as the object
  // exists.
  ProviderStandIn() {
    // Records the request under the mutex, because httplib runs handlers on its own threads while
    // the test thread may be calling seen(). It returns the Authorization header so that the
    // result can be passed straight to refused.
    auto remember = [this](const httplib::Request& req) {
      std::lock_guard lock(mutex_);
      seen_.push_back({req.method, req.path, req.get_header_value("Authorization"),
                       json::parse(req.body, nullptr, false)});
      return req.get_header_value("Authorization");
    };
    // Writes the error reply and returns true when the key asks for one, and the handler must then
    // return at once. The "rejected" test comes first, so a key holding both words gets 401.
    auto refused = [](const std::string& auth, httplib::Response& res) {
      if (auth.find("rejected") != std::string::npos) {
        res.status = 401;
        res.set_content(R"({"error":{"message":"Incorrect API key provided"}})",
                        "application/json");
        return true;
      }
      if (auth.find("broken") != std::string::npos) {
        res.status = 500;
        res.set_content(R"({"error":{"message":"upstream overloaded"}})", "application/json");
        return true;
      }
      return false;
    };
    for (const char* path : {"/v1/models", "/compatible-mode/v1/models", "/api/v3/models"}) {
      // The lambdas remember and refused are copied into the handler because they are locals of
      // the constructor, while the handler lives as long as server_.
      server_.Get(path, [=, this](const httplib::Request& req, httplib::Response& res) {
        if (refused(remember(req), res)) return;
        res.set_content(R"({"object":"list","data":[{"id":"stand-in-model"}]})",
                        "application/json");
      });
    }
    for (const char* path : {"/v1/chat/completions", "/compatible-mode/v1/chat/completions",
                             "/api/v3/chat/completions"}) {
      server_.Post(path, [=, this](const httplib::Request& req, httplib::Response& res) {
        if (refused(remember(req), res)) return;
        json body = json::parse(req.body, nullptr, false);
        std::string last;
        // On a non-const object, operator[] inserts null for a missing key, so a body without
        // messages fails is_array() and leaves last empty instead of throwing.
        if (body.is_object() && body["messages"].is_array() && !body["messages"].empty()) {
          const json& content = body["messages"].back()["content"];
          // Content that is not a string, such as a list of text and image parts, is answered with
          // a fixed marker. String content is echoed: "abc" comes back as "回答：abc", which lets a
          // test see which message arrived last.
          last = content.is_string() ? content.get<std::string>() : "[图片复核]";
        }
        json answer = {
            {"choices",
             json::array({{{"message", {{"role", "assistant"}, {"content", "回答：" + last}}}}})},
            {"usage", {{"prompt_tokens", 11}, {"completion_tokens", 7}, {"total_tokens", 18}}}};
        res.set_content(answer.dump(), "application/json");
      });
    }
    for (const char* path : {"/v1/images/generations", "/api/v3/images/generations"}) {
      server_.Post(path, [=, this](const httplib::Request& req, httplib::Response& res) {
        if (refused(remember(req), res)) return;
        res.set_content(image_answer_, "application/json");
      });
    }
    // This path has its own reply shape, with the image nested under output.choices, and
    // image_answer() does not change it.
    server_.Post("/api/v1/services/aigc/multimodal-generation/generation", [=, this](
                                                                               const httplib::
                                                                                   Request& req,
                                                                               httplib::Response&
                                                                                   res) {
      if (refused(remember(req), res)) return;
      res.set_content(
          R"({"output":{"choices":[{"message":{"content":[{"image":"https://img.example/aly.png"}]}}]}})",
          "application/json");
    });
    // The system picks a free port, so several instances can run side by side without agreeing on
    // a number.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Throwing here is possible without a join because the thread has not been started yet.
    if (port_ <= 0) throw std::runtime_error("stand-in cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~ProviderStandIn() {
    // stop() makes listen_after_bind() return. The join must follow it, since destroying a
    // joinable std::thread terminates the process.
    server_.stop();
    thread_.join();
  }
  // The handlers and the thread hold this, so a copy would leave them pointing at the first
  // object.
  ProviderStandIn(const ProviderStandIn&) = delete;
  ProviderStandIn& operator=(const ProviderStandIn&) = delete;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Environment that points all three providers here.
  std::map<std::string, std::string> env() const {
    return {{"LUMORA_TENCENT_ORIGIN", origin()},
            {"LUMORA_ALIBABA_ORIGIN", origin()},
            {"LUMORA_VOLCANO_ORIGIN", origin()}};
  }
  // Returns a copy made under the lock, so the caller can walk it while further requests are being
  // recorded.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Set before requests arrive (the handlers read it without a lock).
  void image_answer(std::string body) { image_answer_ = std::move(body); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::string image_answer_ = R"({"data":[{"url":"https://img.example/one.png"}]})";
};

// Reads in binary mode so that the bytes are not translated. A file that cannot be opened gives an
// empty string, just like an empty file.
inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace lumora::test
