// The database seam: a SQLite connection, prepared statements and transactions.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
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

class StatementCache;

// A prepared statement. Every value reaches SQLite through a bind call, never
// through the statement text. One taken from its connection's cache goes back to it, reset and
// cleared of its values, when this object ends.
class Statement {
 public:
  Statement(sqlite3* db, StatementHandle handle)
      : db_(db), owned_(std::move(handle)), stmt_(owned_.get()) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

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
  friend class StatementCache;
  Statement(sqlite3* db, sqlite3_stmt* borrowed, StatementCache* cache, void* slot)
      : db_(db), stmt_(borrowed), cache_(cache), slot_(slot) {}
  void release();

  sqlite3* db_;
  StatementHandle owned_;
  sqlite3_stmt* stmt_ = nullptr;
  // Set while the statement is borrowed from a connection's cache.
  StatementCache* cache_ = nullptr;
  void* slot_ = nullptr;
};

// Sees the text of every statement prepared on the connections it is attached to, on the
// preparing thread; for tests that read what a request runs (its query plans).
using StatementObserver = std::function<void(std::string_view sql)>;

struct ObserverSlot {
  std::atomic<bool> active{false};
  std::mutex mutex;
  StatementObserver observer;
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

struct ConnectionOptions {
  // Statements each connection keeps prepared, least recently used dropped first; 0 keeps none.
  std::size_t statement_cache = 64;
  // Bytes the write-ahead log file is cut back to when it is emptied; negative: no limit.
  std::int64_t journal_size_limit = -1;
};

class Connection {
 public:
  static Result<Connection> open(const std::filesystem::path& path,
                                 const ConnectionOptions& options = {});
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();

  // The connection's prepared statement for this text, or a fresh one while that is in use
  // (a walk over rows that runs the same statement inside).
  Result<Statement> prepare(std::string_view sql);
  // Runs a fixed script of several statements (schema changes), one prepared statement at a time.
  // The cached statements are dropped first, so nothing prepared against the old schema stays.
  Result<void> execute_script(std::string_view sql);
  std::int64_t last_insert_id() const { return sqlite3_last_insert_rowid(db_.get()); }
  int changes() const { return sqlite3_changes(db_.get()); }
  sqlite3* raw() const { return db_.get(); }
  // Statements now kept prepared (for tests and benchmarks).
  std::size_t cached_statements() const;
  void observe_with(std::shared_ptr<ObserverSlot> slot) { observer_ = std::move(slot); }

 private:
  Connection(ConnectionHandle db, std::size_t cache_size);
  Result<Statement> prepare_fresh(std::string_view sql);
  ConnectionHandle db_;
  // Destroyed before the handle, so its statements are finalised while the connection is open.
  std::unique_ptr<StatementCache> cache_;
  std::shared_ptr<ObserverSlot> observer_;
};

// Copies the write-ahead log into the database and cuts the log file to nothing. Answers false
// (no failure) when readers of older snapshots or a writer were still there after `wait`.
Result<bool> checkpoint_truncate(Connection& connection, std::chrono::milliseconds wait);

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

  static Result<std::unique_ptr<ConnectionPool>> open(const std::filesystem::path& path, int size,
                                                      const ConnectionOptions& options = {});
  Lease acquire();
  // Calls `observer` with every statement the pool's connections prepare from now on; an empty
  // function ends it.
  void observe(StatementObserver observer);

 private:
  void give_back(std::unique_ptr<Connection> connection);
  std::shared_ptr<ObserverSlot> observer_ = std::make_shared<ObserverSlot>();
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace lumora::platform
