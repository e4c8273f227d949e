#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace lumora::platform {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using ConnectionHandle = std::unique_ptr<sqlite3, ConnectionCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A prepared statement. Every value reaches SQLite through a bind call, never
// through the statement text.
class Statement {
 public:
  Statement(sqlite3* db, StatementHandle handle) : db_(db), handle_(std::move(handle)) {}

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, bool value) { return bind(index, value ? 1 : 0); }
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind_null(int index);
  Statement& bind(int index, const std::optional<std::string>& value);
  Statement& bind(int index, const std::optional<std::int64_t>& value);

  // true while a row is available; failures (including a lost busy wait) are values.
  Result<bool> step();
  // Runs to completion, for statements that return no rows.
  Result<void> run();

  std::int64_t int64(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;
  std::optional<std::int64_t> optional_int64(int column) const;
  bool is_null(int column) const;
  int column_count() const;
  std::string_view column_name(int column) const;
  // Highest parameter index in the statement text.
  int parameter_count() const;
  // Rows changed by the last run of this statement's connection.
  int changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_;
  StatementHandle handle_;
};

// Calls `each` once per remaining row of `stmt`; a failed step ends the walk with its error.
template <class Each>
Result<void> for_each_row(Statement& stmt, Each&& each) {
  for (;;) {
    auto row = stmt.step();
    if (!row) return fail(row.error());
    if (!*row) return {};
    each();
  }
}

class Connection {
 public:
  static Result<Connection> open(const std::filesystem::path& path);

  Result<Statement> prepare(std::string_view sql);
  // Runs a fixed script of several statements (schema changes), one prepared statement at a time.
  Result<void> execute_script(std::string_view sql);
  std::int64_t last_insert_id() const { return sqlite3_last_insert_rowid(db_.get()); }
  int changes() const { return sqlite3_changes(db_.get()); }
  sqlite3* raw() const { return db_.get(); }

 private:
  explicit Connection(ConnectionHandle db) : db_(std::move(db)) {}
  ConnectionHandle db_;
};

// A write transaction taken with BEGIN IMMEDIATE so concurrent writers queue on the
// busy timeout instead of failing on a lock upgrade. Rolls back unless committed.
class Transaction {
 public:
  static Result<Transaction> begin(Connection& connection);
  Transaction(Transaction&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
  }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();
  Result<void> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}
  Connection* connection_;
};

// A new transaction, or none when the caller already holds one: a row and the sums kept beside
// it are then written together whoever calls.
inline Result<std::optional<Transaction>> begin_unless_open(Connection& connection) {
  if (!sqlite3_get_autocommit(connection.raw())) return std::optional<Transaction>();
  auto tx = Transaction::begin(connection);
  if (!tx) return fail(tx.error());
  return std::optional<Transaction>(std::move(*tx));
}

// A fixed set of connections shared by the request threads.
class ConnectionPool {
 public:
  class Lease {
   public:
    Lease(ConnectionPool* pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = default;
    ~Lease();
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Connection> connection_;
  };

  static Result<std::unique_ptr<ConnectionPool>> open(const std::filesystem::path& path, int size);
  Lease acquire();

 private:
  void give_back(std::unique_ptr<Connection> connection);
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace lumora::platform
