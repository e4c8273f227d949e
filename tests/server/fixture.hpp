// The server test fixture: a fresh server and data folder for every test.
#pragma once

#include <gtest/gtest.h>

#include "platform_process.hpp"

namespace lumora::test {

// A fresh server with a fresh data folder for every test.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  // The old client and server go first. Otherwise the new process would be started on the same
  // folder while the old one was still held.
  void start(std::map<std::string, std::string> env = {}) {
    api_.reset();
    server_.reset();
    server_ = std::make_unique<PlatformProcess>(data_dir(), std::move(env));
    api_ = std::make_unique<Api>(*server_);
  }
  // After this, api() and server() dereference null until start() is called again.
  int stop() {
    api_.reset();
    int status = server_->stop();
    server_.reset();
    return status;
  }

  std::filesystem::path data_dir() const { return tmp_.path() / "data"; }
  Database database() const { return Database(data_dir() / "platform.db"); }
  Api& api() { return *api_; }
  PlatformProcess& server() { return *server_; }

  // Every error answer has the same envelope.
  static void expect_error(const Answer& a, int status, const std::string& message = "") {
    EXPECT_EQ(a.status, status) << a.raw;
    ASSERT_TRUE(a.body.is_object()) << a.raw;
    EXPECT_EQ(a.body["success"], false) << a.raw;
    EXPECT_EQ(a.body["code"], status) << a.raw;
    ASSERT_TRUE(a.body["message"].is_string()) << a.raw;
    EXPECT_FALSE(a.body["message"].get<std::string>().empty()) << a.raw;
    if (!message.empty()) {
      EXPECT_NE(a.body["message"].get<std::string>().find(message), std::string::npos) << a.raw;
    }
  }

 private:
  // Declared first so that it is destroyed last, after the client and the server that use the
  // folder.
  TempDir tmp_;
  std::unique_ptr<PlatformProcess> server_;
  std::unique_ptr<Api> api_;
};

}  // namespace lumora::test
