#pragma once
#include "platform/sql/sql_batch.h"
#include "platform/sql/sql_executor.h"

namespace tivro {

// Keeps one watched query alive; destroying it stops the query.
class SqlWatch {
 public:
  SqlWatch() = default;
  SqlWatch(std::weak_ptr<SqlCore> core, quint64 id) : core_(std::move(core)), id_(id) {}
  SqlWatch(SqlWatch&& other) noexcept { *this = std::move(other); }
  SqlWatch& operator=(SqlWatch&& other) noexcept;
  SqlWatch(const SqlWatch&) = delete;
  SqlWatch& operator=(const SqlWatch&) = delete;
  ~SqlWatch() { cancel(); }

  void cancel();
  bool isActive() const { return id_ != 0 && !core_.expired(); }

 private:
  std::weak_ptr<SqlCore> core_;
  quint64 id_ = 0;
};

// A database on one SQLite file: one connection on a worker thread, opened lazily by the first
// statement (nothing touches the disk before), every statement awaited by the caller.
// Thread affinity: the thread that creates it (the UI thread); SQLite work runs on the worker.
class SqlDatabase : public SqlExecutor {
 public:
  explicit SqlDatabase(SqlDatabaseOptions options);
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;
  // Stops the worker; statements still queued fail with `closed`.
  virtual ~SqlDatabase();

  const QString& path() const { return core().options().path; }
  // Set once a statement found the file damaged: from then on every write fails (isDamage()).
  const std::optional<SqlDamage>& damage() const { return core().damage(); }
  // Told once, on this thread, when that happens.
  void onDamage(std::function<void(const SqlDamage&)> listener) { core().onDamage(std::move(listener)); }
  int schemaVersion() const { return core().options().schemaVersion; }
  bool isOpen() const { return core().state() == SqlCore::State::open; }
  bool isClosed() const { return core().state() == SqlCore::State::closed; }

  // Closes the watched queries, then the connection once the statements issued before have
  // run. Later statements fail with `closed`; the database is never reopened.
  QCoro::Task<void> close();
  // Stops the long work running now (an import's transaction, a large batch) at its next
  // statement and rolls it back, so what comes after it does not wait for its end.
  void stopRunningWork() { core().stopRunningWork(); }

  // Completes once every watched query has delivered the changes reported before the call.
  QCoro::Task<void> watchesSettled() { return core().watches().settled(); }

  // Runs `query` now and again after every reported change of one of `readsFrom`, handing each
  // answer to `onValue` (and each failure to `onError`) until the watch is dropped.
  template <class T>
  SqlWatch watch(QStringList readsFrom, std::function<QCoro::Task<T>(SqlExecutor)> query,
                 std::function<void(T)> onValue, std::function<void(const SqlError&)> onError = {}) {
    auto entry = std::make_shared<SqlWatchStore::Entry>();
    entry->tables = std::move(readsFrom);
    std::weak_ptr<SqlWatchStore::Entry> weak = entry;
    const SqlExecutor executor = *this;
    entry->run = [executor, weak, query = std::move(query), onValue = std::move(onValue),
                  onError = std::move(onError)]() { return deliver<T>(executor, weak, query, onValue, onError); };
    return SqlWatch(sharedCore(), core().watches().add(std::move(entry)));
  }

  // The rows of one table, watched.
  template <class Table>
  SqlWatch watchRows(const Table& table, SqlQuery query, std::function<void(std::vector<typename Table::Row>)> onValue,
                     std::function<void(const SqlError&)> onError = {}) {
    using Rows = std::vector<typename Table::Row>;
    const Table* t = &table;
    return watch<Rows>(
        {table.actualTableName()}, [t, query](SqlExecutor ex) { return ex.selectRows(*t, query); },
        std::move(onValue), std::move(onError));
  }

 private:
  template <class T>
  static QCoro::Task<void> deliver(SqlExecutor executor, std::weak_ptr<SqlWatchStore::Entry> weak,
                                   std::function<QCoro::Task<T>(SqlExecutor)> query, std::function<void(T)> onValue,
                                   std::function<void(const SqlError&)> onError) {
    std::optional<T> value;
    std::optional<SqlError> error;
    try {
      T answer = co_await query(executor);
      value.emplace(std::move(answer));
    } catch (const SqlError& e) {
      error = e;
    }
    const auto entry = weak.lock();
    if (!entry || !entry->alive) co_return;
    if (value) {
      if (onValue) onValue(std::move(*value));
    } else if (error && onError) {
      onError(*error);
    }
  }
};

}  // namespace tivro
