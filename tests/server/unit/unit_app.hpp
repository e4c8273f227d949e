// The platform's app on a data folder of its own, for unit tests of the core and the areas: the
// test's settings, a clock it moves, and one database connection of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app.hpp"

namespace lumora::platform {

inline constexpr const char* kUnitPassword = "Unit@Test2026";

class UnitApp {
 public:
  // Opens the app on a fresh folder; `adjust` changes the test settings first. gtest assertions
  // fail the test on any step that fails.
  void open(const char* folder_prefix, const std::function<void(Settings&)>& adjust = {},
            std::unique_ptr<ManualClock> clock = std::make_unique<ManualClock>()) {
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
    // Its sleeps would count among those that scheduler tests wait for; its own test sets it.
    s.checkpoint_interval = std::chrono::seconds(0);
    if (adjust) adjust(s);
    clock_ = clock.get();
    auto app = open_app(s, std::move(clock));
    ASSERT_TRUE(app) << app.error();
    app_ = std::move(*app);
  }

  // Services end before the pool they use; the folder goes last.
  ~UnitApp() {
    if (app_) app_->services.stop();
    lease_.reset();
    app_.reset();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  App& app() { return *app_; }
  ManualClock& clock() { return *clock_; }
  Connection& db() {
    if (!lease_) lease_.emplace(app_->pool->acquire());
    return **lease_;
  }

 private:
  std::filesystem::path dir_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<App> app_;
  std::optional<ConnectionPool::Lease> lease_;
};

}  // namespace lumora::platform
