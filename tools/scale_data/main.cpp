// lumora_scale_grow: grows a platform data folder for the scale benchmark and prints what it holds.
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/settings.hpp"
#include "grow.hpp"

using namespace lumora;

namespace {

constexpr const char* kUsage =
    "用法: lumora_scale_grow --data-dir 目录 --rows 行数 [--seed 种子] [--end-time 秒]\n"
    "  目录里没有数据库时先按服务器的迁移和示例数据建一个（读取 LUMORA_DEMO_PASSWORD 等设置）\n";

// A data folder made the way the server makes one: migrations, demo data, nothing running.
Result<void> create(const std::filesystem::path& dir) {
  // The folder goes through the ordinary command-line form, so the other settings are resolved by
  // load_settings() rather than here.
  auto settings = platform::load_settings({"--data-dir", dir.string()});
  if (!settings) return fail(settings.error());
  auto app = platform::open_app(*settings);
  if (!app) return fail(app.error());
  (*app)->services.stop();
  return {};
}

}  // namespace

// Exits with 2 for a bad command line, 1 when creating, opening, growing or counting fails, and 0
// once the table is printed.
int main(int argc, char** argv) {
  spdlog::set_level(spdlog::level::warn);
  std::filesystem::path dir;
  // Options not named on the command line keep the defaults from GrowOptions, except end_time,
  // which is set here: 7300 s would become 2 hours, so 7200.
  scale::GrowOptions options;
  // Whole hours: two runs within the same hour grow the same rows.
  options.end_time = std::chrono::duration_cast<std::chrono::hours>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count() *
                     3600;
  // Arguments are read as name and value pairs, and a repeated name takes its last value. A name
  // left without a value is not visited here; the parity check after the loop catches it.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i], value = argv[i + 1];
    try {
      if (name == "--data-dir") {
        dir = value;
      } else if (name == "--rows") {
        options.rows = std::stoll(value);
      } else if (name == "--seed") {
        options.seed = std::stoull(value);
      } else if (name == "--end-time") {
        // Used exactly as given, without rounding to the hour.
        options.end_time = std::stoll(value);
      } else {
        std::cerr << "未知参数: " << name << "\n" << kUsage;
        return 2;
      }
    } catch (const std::exception&) {
      // A number too large for its type also ends up here, since std::out_of_range is a
      // std::exception.
      std::cerr << "参数不是数字: " << name << " " << value << "\n" << kUsage;
      return 2;
    }
  }
  // argc counts the program name, so complete pairs make it odd: "--data-dir d --rows" gives 4 and
  // is refused.
  if (dir.empty() || argc % 2 == 0) {
    std::cerr << kUsage;
    return 2;
  }
  // Started before create(), so the printed time includes building a new database but not the
  // census.
  auto started = std::chrono::steady_clock::now();
  // An existing database is grown as it stands.
  if (!std::filesystem::exists(dir / "platform.db")) {
    if (auto ok = create(dir); !ok) {
      std::cerr << ok.error() << "\n";
      return 1;
    }
  }
  auto db = platform::Connection::open(dir / "platform.db");
  if (!db) {
    std::cerr << db.error() << "\n";
    return 1;
  }
  if (auto ok = scale::grow(*db, options); !ok) {
    std::cerr << ok.error() << "\n";
    return 1;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  auto counts = scale::census(*db);
  if (!counts) {
    std::cerr << counts.error() << "\n";
    return 1;
  }
  std::printf("grown in %.1f s: %lld customers, %lld agents (the demo agent has %lld)\n", seconds,
              static_cast<long long>(counts->customers), static_cast<long long>(counts->agents),
              static_cast<long long>(counts->demo_agent_customers));
  std::printf("%-20s %10s %14s %12s %8s\n", "table", "rows", "demo customer", "demo agent",
              "small");
  for (const scale::TableCount& t : counts->tables) {
    // The column widths repeat those of the header above, so change both together.
    std::printf("%-20s %10lld %14lld %12lld %8lld\n", t.table.c_str(),
                static_cast<long long>(t.rows), static_cast<long long>(t.demo_customer),
                static_cast<long long>(t.demo_agent), static_cast<long long>(t.small_customer));
  }
  return 0;
}
