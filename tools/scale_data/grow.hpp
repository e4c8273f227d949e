// Grows a platform database to an operator's size for the scale benchmark: many customers under
// many agents and a year of rows in every large table, cloned from the seeded demo rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/database.hpp"
#include "lib/result.hpp"

namespace lumora::scale {

// The accounts the benchmark signs in as.
inline constexpr const char* kAdminPhone = "13800000001";
inline constexpr const char* kDemoAgentPhone = "13800000002";
inline constexpr const char* kDemoCustomerPhone = "13800000003";
inline constexpr const char* kSmallCustomerPhone = "13800000004";

// Rows per million that land on the demo customer, and on the demo agent's customers together
// (the demo customer included).
inline constexpr std::int64_t kDemoCustomerPerMillion = 20'000;
inline constexpr std::int64_t kDemoAgentPerMillion = 100'000;
// Rows the small customer gets in each large table.
inline constexpr std::int64_t kSmallCustomerRows = 5;

struct GrowOptions {
  // Rows added to each large table.
  std::int64_t rows = 10'000;
  std::uint64_t seed = 40;
  // The newest row's time (seconds since the epoch); rows spread over the year before it.
  std::int64_t end_time = 0;
};

struct TableCount {
  std::string table;
  std::int64_t rows = 0;
  std::int64_t demo_customer = 0;
  std::int64_t demo_agent = 0;  // rows of the demo agent's customers (or the agent's own)
  std::int64_t small_customer = 0;
};

struct Census {
  std::int64_t customers = 0;
  std::int64_t agents = 0;
  std::int64_t demo_agent_customers = 0;
  std::vector<TableCount> tables;
};

// The large tables the benchmark grows, in the order they are grown.
const std::vector<std::string>& large_tables();

// Adds the accounts and rows to a migrated and seeded database, in one transaction. Same
// options, same rows. The connection is left in WAL mode as the server expects.
Result<void> grow(platform::Connection& db, const GrowOptions& options);

// Counts every large table's rows and the demo accounts' shares.
Result<Census> census(platform::Connection& db);

}  // namespace lumora::scale
