// The platform server in this test's process, on a clock the test moves: its own data folder,
// the real router and HTTP layer on a free loopback port, and a client for it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/app.hpp"
#include "core/http_server.hpp"

namespace lumora::platform {

inline constexpr const char* kUnitPassword = "Unit@Test2026";

class InProcessPlatform {
 public:
  // Starts on a fresh data folder; gtest assertions fail the test on any step that fails.
  void start(const char* folder_prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(folder_prefix) + "-XXXXXX"))
            .string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Settings s;
    s.data_dir = dir_;
    s.releases_dir = dir_ / "releases";
    s.hash_cost = HashCost::Fast;
    s.initial_password = kUnitPassword;
    s.worker_threads = 2;
    s.port = 0;
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    auto app = open_app(s, std::move(clock));
    ASSERT_TRUE(app) << app.error();
    app_ = std::move(*app);
    routes_.emplace(*app_);
    register_routes(*routes_, *app_);
    server_.emplace(app_->settings, *routes_);
    auto port = server_->bind();
    ASSERT_TRUE(port) << port.error();
    server_->start();
    client_.emplace("127.0.0.1", *port);
  }

  ~InProcessPlatform() {
    if (server_) server_->stop();
    server_.reset();
    client_.reset();
    if (app_) app_->services.stop();
    app_.reset();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  // Signs a seeded account in with the initial password and answers its bearer token.
  std::string sign_in(const std::string& phone) {
    auto login = client_->Post(
        "/api/auth/login",
        nlohmann::json{{"phone", phone}, {"password", kUnitPassword}, {"loginType", "user"}}.dump(),
        "application/json");
    EXPECT_TRUE(login);
    if (!login) return "";
    auto body = nlohmann::json::parse(login->body, nullptr, false);
    EXPECT_TRUE(body["data"]["token"].is_string()) << login->body;
    return body["data"]["token"].is_string() ? body["data"]["token"].get<std::string>() : "";
  }

  httplib::Client& client() { return *client_; }
  ManualClock& clock() { return *clock_; }
  App& app() { return *app_; }

 private:
  std::filesystem::path dir_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<App> app_;
  std::optional<Routes> routes_;
  std::optional<HttpServer> server_;
  std::optional<httplib::Client> client_;
};

}  // namespace lumora::platform
