// SQLite through its C API: connections, prepared statements, binds and transactions.
#include "core/database.hpp"

#include <list>
#include <unordered_map>
#include <utility>

namespace lumora::platform {
namespace {

// Wraps SQLite connections, statements and transactions, and shares connections between threads
// through a pool. Connection::prepare first asks its StatementCache for a kept statement and
// otherwise compiles a fresh one; a lent statement goes back to the cache when its Statement is
// released. Transactions and pool leases likewise end in their destructors. A connection is opened
// without SQLite's own locking, so one thread at a time may use it, which a lease from
// ConnectionPool provides. Errors are returned as results carrying SQLite's message.
std::string describe(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Once per process, before SQLite sets itself up.
void configure_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The global memory statistics take one lock around every allocation of every connection,
    // which lines the request threads up behind each other; nothing here reads them.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
  });
}

}  // namespace

// The statements one connection keeps prepared, by their text. A statement is lent to one user
// at a time; a second user of the same text gets a fresh statement of its own.
class StatementCache {
 public:
  StatementCache(sqlite3* db, std::size_t capacity) : db_(db), capacity_(capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  // Finalizes lent statements as well. A Statement still alive would later call give_back on a
  // destroyed cache, so statements must be gone before their connection.
  ~StatementCache() {
    for (auto& entry : entries_) sqlite3_finalize(entry.stmt);
  }

  // A lent statement for `sql`; nothing when it is lent already, or cannot be kept.
  std::optional<Statement> lend(std::string_view sql) {
    if (auto found = index_.find(sql); found != index_.end()) {
      Entry& entry = *found->second;
      if (entry.lent) return std::nullopt;
      // Moves the entry to the front as most recently used. splice relinks the list node, so the
      // iterator in index_ and the pointer held by a lent Statement stay valid.
      entries_.splice(entries_.begin(), entries_, found->second);
      return lend(entry);
    }
    // A capacity of 0 turns caching off, and a cache whose entries are all lent has no room;
    // either way prepare falls back to a fresh statement.
    if (capacity_ == 0 || !make_room()) return std::nullopt;
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long.
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    // Failures and empty texts are left to the uncached path, which reports them.
    if (rc != SQLITE_OK || !raw) {
      sqlite3_finalize(raw);
      return std::nullopt;
    }
    entries_.push_front(Entry{std::string(sql), raw, false});
    // The key views the entry's own copy of the text, not the caller's, which may be gone after
    // this call. List nodes do not move, so the view holds until the entry is erased.
    index_.emplace(entries_.front().sql, entries_.begin());
    return lend(entries_.front());
  }

  void give_back(void* slot) {
    auto* entry = static_cast<Entry*>(slot);
    // Reset ends a half-read query and lets go of its locks. It keeps the bound values, so they
    // are cleared separately; otherwise the next user could run with old ones.
    sqlite3_reset(entry->stmt);
    sqlite3_clear_bindings(entry->stmt);
    entry->lent = false;
  }

  // Drops every statement not lent out.
  void clear() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      // Someone is still using this statement, so finalizing it here would leave them with a dead
      // pointer.
      if (it->lent) {
        ++it;
        continue;
      }
      // The index entry goes first, because its key views the text that erasing the list entry
      // frees.
      index_.erase(it->sql);
      sqlite3_finalize(it->stmt);
      it = entries_.erase(it);
    }
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt;
    bool lent;
  };

  Statement lend(Entry& entry) {
    entry.lent = true;
    return Statement(db_, entry.stmt, this, &entry);
  }

  // Drops the least recently used statement not lent out while the cache is full.
  bool make_room() {
    while (entries_.size() >= capacity_) {
      auto victim = entries_.end();
      // Walks from the least recently used end. With capacity 2, a newest entry A and an oldest
      // entry B that is lent, B is skipped and A is dropped.
      for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->lent) {
          // base() points one element past the reverse iterator's own, hence the step back.
          victim = std::prev(it.base());
          break;
        }
      }
      if (victim == entries_.end()) return false;
      index_.erase(victim->sql);
      sqlite3_finalize(victim->stmt);
      entries_.erase(victim);
    }
    return true;
  }

  sqlite3* db_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

// The source is left without cache and slot, so its destructor does not give the same statement
// back a second time.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      owned_(std::move(other.owned_)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      cache_(std::exchange(other.cache_, nullptr)),
      slot_(std::exchange(other.slot_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this == &other) return *this;
  // The statement held so far must return to its cache before the fields that lead there are
  // overwritten.
  release();
  db_ = other.db_;
  owned_ = std::move(other.owned_);
  stmt_ = std::exchange(other.stmt_, nullptr);
  cache_ = std::exchange(other.cache_, nullptr);
  slot_ = std::exchange(other.slot_, nullptr);
  return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
  // Only lent statements have a cache; a fresh one is held by owned_ instead.
  if (cache_) cache_->give_back(slot_);
  cache_ = nullptr;
  slot_ = nullptr;
}

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away before
  // the statement runs.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind_null(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
  // The explicit string_view selects the text overload. An unset value binds NULL, while an empty
  // string stays empty text.
  return value ? bind(index, std::string_view(*value)) : bind_null(index);
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

// True means a row is ready to read, false that the statement has finished.
Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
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

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  // The text must be fetched before its size: this call may convert the value, and the byte count
  // then refers to the converted text. NULL comes back as an empty string; optional_text keeps the
  // two apart.
  const auto* data = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
              : std::string();
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string_view Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? std::string_view(name) : std::string_view();
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Statement::optional_int64(int column) const {
  if (is_null(column)) return std::nullopt;
  return int64(column);
}

Connection::Connection(ConnectionHandle db, std::size_t cache_size)
    : db_(std::move(db)), cache_(std::make_unique<StatementCache>(db_.get(), cache_size)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Result<Connection> Connection::open(const std::filesystem::path& path,
                                    const ConnectionOptions& options) {
  // Has to run before the first open, because SQLite refuses sqlite3_config once it is
  // initialised.
  configure_library();
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Taken over before the check, since SQLite usually hands out a handle even when opening fails,
  // and it must still be closed.
  ConnectionHandle handle(raw);
  if (rc != SQLITE_OK) return fail("无法打开数据库 " + path.string() + ": " + describe(raw));
  // Waits up to 10 seconds for a lock held by another connection before reporting it as busy.
  sqlite3_busy_timeout(raw, 10000);
  Connection connection(std::move(handle), options.statement_cache);
  // WAL lets readers run beside the one writer; NORMAL sync is durable across
  // application crashes, which is what a local service needs.
  std::string pragmas =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;";
  // A negative limit leaves SQLite's own setting in place.
  if (options.journal_size_limit >= 0) {
    pragmas += " PRAGMA journal_size_limit=" + std::to_string(options.journal_size_limit) + ";";
  }
  if (auto ok = connection.execute_script(pragmas); !ok) return fail(ok.error());
  return connection;
}

Result<Statement> Connection::prepare(std::string_view sql) {
  // The atomic flag spares unobserved connections the lock. The observer is checked again under
  // the mutex because it may have been removed in between, and it runs with that mutex held, so it
  // should be quick.
  if (observer_ && observer_->active.load(std::memory_order_acquire)) {
    std::lock_guard lock(observer_->mutex);
    if (observer_->observer) observer_->observer(sql);
  }
  if (auto lent = cache_->lend(sql)) return std::move(*lent);
  return prepare_fresh(sql);
}

Result<Statement> Connection::prepare_fresh(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  StatementHandle handle(raw);
  if (rc != SQLITE_OK) return fail("数据库错误: " + describe(db_.get()));
  return Statement(db_.get(), std::move(handle));
}

std::size_t Connection::cached_statements() const { return cache_->size(); }

Result<void> Connection::execute_script(std::string_view sql) {
  // Drops the idle kept statements, so none prepared before the script is reused after it; those
  // lent out remain.
  cache_->clear();
  const char* cursor = sql.data();
  const char* end = sql.data() + sql.size();
  while (cursor < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), cursor, static_cast<int>(end - cursor), &raw, &tail);
    StatementHandle handle(raw);
    if (rc != SQLITE_OK) return fail("数据库错误: " + describe(db_.get()));
    // `tail` points behind the statement just compiled, so each pass handles one. No transaction
    // is opened here: if the third statement fails, the first two stay applied unless the caller
    // began one.
    cursor = tail;
    if (!raw) continue;  // whitespace or a comment
    Statement statement(db_.get(), std::move(handle));
    if (auto ok = statement.run(); !ok) return ok;
  }
  return {};
}

Result<bool> checkpoint_truncate(Connection& connection, std::chrono::milliseconds wait) {
  sqlite3* db = connection.raw();
  // Replaces the connection's usual wait for this one call; the 10 seconds set by open are put
  // back before the result is judged, so every path restores them.
  sqlite3_busy_timeout(db, static_cast<int>(wait.count()));
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, 10000);
  // Busy is not an error: other connections kept the log in use for the whole wait, and the caller
  // can try again later.
  if (rc == SQLITE_BUSY) return false;
  if (rc != SQLITE_OK) return fail("数据库错误: " + describe(db));
  return true;
}

namespace {

// Transaction control runs often; through the cache, unlike schema scripts.
Result<void> run_one(Connection& connection, std::string_view sql) {
  auto stmt = connection.prepare(sql);
  if (!stmt) return fail(stmt.error());
  return stmt->run();
}

}  // namespace

Result<Transaction> Transaction::begin(Connection& connection) {
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here rather
  // than at the first write, where a transaction that has already read can fail as busy.
  if (auto ok = run_one(connection, "BEGIN IMMEDIATE"); !ok) return fail(ok.error());
  return Transaction(connection);
}

Transaction::~Transaction() {
  // connection_ is cleared by a successful commit, so leaving a scope early on an error undoes the
  // work.
  if (connection_) (void)run_one(*connection_, "ROLLBACK");
}

Result<void> Transaction::commit() {
  if (!connection_) return fail("数据库错误: 事务已结束");
  auto ok = run_one(*connection_, "COMMIT");
  // Cleared only on success; after a failed COMMIT the destructor still rolls back.
  if (ok) connection_ = nullptr;
  return ok;
}

ConnectionPool::Lease::~Lease() {
  // Returns the connection on every way out of the holder's scope, so a lease must not outlive its
  // pool.
  if (pool_ && connection_) pool_->give_back(std::move(connection_));
}

Result<std::unique_ptr<ConnectionPool>> ConnectionPool::open(const std::filesystem::path& path,
                                                             int size,
                                                             const ConnectionOptions& options) {
  auto pool = std::make_unique<ConnectionPool>();
  // One failed open gives up the whole pool. `size` has to be at least 1, since acquire would wait
  // forever on an empty pool.
  for (int i = 0; i < size; ++i) {
    auto connection = Connection::open(path, options);
    if (!connection) return fail(connection.error());
    // All connections share the pool's observer state, so observe also reaches those that are
    // leased at the time.
    connection->observe_with(pool->observer_);
    pool->idle_.push_back(std::make_unique<Connection>(std::move(*connection)));
  }
  return pool;
}

ConnectionPool::Lease ConnectionPool::acquire() {
  std::unique_lock lock(mutex_);
  // Waits without a time limit. A thread that holds a lease and asks for another can hang once all
  // connections are out.
  available_.wait(lock, [this] { return !idle_.empty(); });
  // Takes the connection returned last, whose statement cache was in use most recently.
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return Lease(this, std::move(connection));
}

void ConnectionPool::observe(StatementObserver observer) {
  std::lock_guard lock(observer_->mutex);
  // Must be read before the move below, which leaves `observer` unspecified. An empty observer
  // switches observing off.
  observer_->active.store(static_cast<bool>(observer), std::memory_order_release);
  observer_->observer = std::move(observer);
}

void ConnectionPool::give_back(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  // One connection came back, so one waiter is enough; it is woken after the unlock and need not
  // wait for this thread's lock.
  available_.notify_one();
}

}  // namespace lumora::platform
