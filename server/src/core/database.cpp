// SQLite through its C API: connections, prepared statements, binds and transactions.
#include "core/database.hpp"

namespace lumora::platform {
namespace {

std::string describe(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

}  // namespace

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(handle_.get(), index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  sqlite3_bind_text(handle_.get(), index, value.data(), static_cast<int>(value.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind_null(int index) {
  sqlite3_bind_null(handle_.get(), index);
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
  return value ? bind(index, std::string_view(*value)) : bind_null(index);
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

Result<bool> Statement::step() {
  int rc = sqlite3_step(handle_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail("数据库错误: " + describe(db_));
}

Result<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return fail(row.error());
    if (!*row) return {};
  }
}

std::int64_t Statement::int64(int column) const {
  return sqlite3_column_int64(handle_.get(), column);
}

std::string Statement::text(int column) const {
  const auto* data = sqlite3_column_text(handle_.get(), column);
  int size = sqlite3_column_bytes(handle_.get(), column);
  return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
              : std::string();
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(handle_.get(), column) == SQLITE_NULL;
}

int Statement::column_count() const { return sqlite3_column_count(handle_.get()); }

std::string_view Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(handle_.get(), column);
  return name ? std::string_view(name) : std::string_view();
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(handle_.get()); }

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Statement::optional_int64(int column) const {
  if (is_null(column)) return std::nullopt;
  return int64(column);
}

Result<Connection> Connection::open(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  ConnectionHandle handle(raw);
  if (rc != SQLITE_OK) return fail("无法打开数据库 " + path.string() + ": " + describe(raw));
  sqlite3_busy_timeout(raw, 10000);
  Connection connection(std::move(handle));
  // WAL lets readers run beside the one writer; NORMAL sync is durable across
  // application crashes, which is what a local service needs.
  if (auto ok = connection.execute_script(
          "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
      !ok) {
    return fail(ok.error());
  }
  return connection;
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  StatementHandle handle(raw);
  if (rc != SQLITE_OK) return fail("数据库错误: " + describe(db_.get()));
  return Statement(db_.get(), std::move(handle));
}

Result<void> Connection::execute_script(std::string_view sql) {
  const char* cursor = sql.data();
  const char* end = sql.data() + sql.size();
  while (cursor < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), cursor, static_cast<int>(end - cursor), &raw, &tail);
    StatementHandle handle(raw);
    if (rc != SQLITE_OK) return fail("数据库错误: " + describe(db_.get()));
    cursor = tail;
    if (!raw) continue;  // whitespace or a comment
    Statement statement(db_.get(), std::move(handle));
    if (auto ok = statement.run(); !ok) return ok;
  }
  return {};
}

Result<Transaction> Transaction::begin(Connection& connection) {
  if (auto ok = connection.execute_script("BEGIN IMMEDIATE"); !ok) return fail(ok.error());
  return Transaction(connection);
}

Transaction::~Transaction() {
  if (connection_) (void)connection_->execute_script("ROLLBACK");
}

Result<void> Transaction::commit() {
  if (!connection_) return fail("数据库错误: 事务已结束");
  auto ok = connection_->execute_script("COMMIT");
  if (ok) connection_ = nullptr;
  return ok;
}

ConnectionPool::Lease::~Lease() {
  if (pool_ && connection_) pool_->give_back(std::move(connection_));
}

Result<std::unique_ptr<ConnectionPool>> ConnectionPool::open(const std::filesystem::path& path,
                                                             int size) {
  auto pool = std::make_unique<ConnectionPool>();
  for (int i = 0; i < size; ++i) {
    auto connection = Connection::open(path);
    if (!connection) return fail(connection.error());
    pool->idle_.push_back(std::make_unique<Connection>(std::move(*connection)));
  }
  return pool;
}

ConnectionPool::Lease ConnectionPool::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [this] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return Lease(this, std::move(connection));
}

void ConnectionPool::give_back(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  available_.notify_one();
}

}  // namespace lumora::platform
