// The platform server in this test's process, on a clock the test moves: its own data folder,
// the real router and HTTP layer on a free loopback port, and a client for it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/http_server.hpp"
#include "unit_app.hpp"

namespace lumora::platform {

class InProcessPlatform {
 public:
  // Starts on a fresh data folder; `adjust` changes the test settings first. gtest assertions
  // fail the test on any step that fails.
  void start(const char* folder_prefix, const std::function<void(Settings&)>& adjust = {}) {
    unit_.open(folder_prefix, [&adjust](Settings& s) {
      s.port = 0;
      if (adjust) adjust(s);
    });
    if (::testing::Test::HasFatalFailure()) return;
    routes_.emplace(unit_.app());
    register_routes(*routes_, unit_.app());
    server_.emplace(unit_.app().settings, *routes_);
    auto port = server_->bind();
    ASSERT_TRUE(port) << port.error();
    server_->start();
    client_.emplace("127.0.0.1", *port);
  }

  // The server stops before the app it serves.
  ~InProcessPlatform() {
    if (server_) server_->stop();
    server_.reset();
    client_.reset();
  }

  // Signs a seeded account in with the initial password and answers its bearer token.
  std::string sign_in(const std::string& phone, const std::string& login_type = "user") {
    auto login = client_->Post(
        "/api/auth/login",
        nlohmann::json{{"phone", phone}, {"password", kUnitPassword}, {"loginType", login_type}}
            .dump(),
        "application/json");
    EXPECT_TRUE(login);
    if (!login) return "";
    auto body = nlohmann::json::parse(login->body, nullptr, false);
    EXPECT_TRUE(body["data"]["token"].is_string()) << login->body;
    return body["data"]["token"].is_string() ? body["data"]["token"].get<std::string>() : "";
  }

  httplib::Client& client() { return *client_; }
  ManualClock& clock() { return unit_.clock(); }
  App& app() { return unit_.app(); }

 private:
  UnitApp unit_;
  std::optional<Routes> routes_;
  std::optional<HttpServer> server_;
  std::optional<httplib::Client> client_;
};

}  // namespace lumora::platform
