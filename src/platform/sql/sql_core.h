#pragma once
// The shared state of one database behind its executors: the worker, the lazy open, the gate
// that transactions hold, the watched queries and the statement texts built so far.
#include "platform/sql/migration.h"
#include "platform/sql/sql_gate.h"
#include "platform/sql/sql_watch_store.h"
#include "platform/sql/sql_worker.h"
#include "platform/sql/statement_sql.h"
#include "platform/sql/table_updates.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace tivro {

struct SqlDatabaseOptions {
  QString path;
  int schemaVersion = 1;
  // Built again for each open, around the database object.
  std::function<MigrationStrategy()> migration;
  // Changes SQLite makes by itself through foreign keys, told to watchers as well.
  std::vector<TableUpdateRule> updateRules;
  // The file is checked before anything is written to it (SqliteConnection::open).
  bool checkFirst = false;
};

// Thread affinity: the database owner's thread (the worker only runs the jobs).
class SqlCore : public std::enable_shared_from_this<SqlCore> {
 public:
  enum class State { created, opening, open, closed };

  explicit SqlCore(SqlDatabaseOptions options);
  ~SqlCore();

  const SqlDatabaseOptions& options() const { return options_; }
  State state() const { return state_; }

  template <class T>
  SqlReplyAwaiter<T> submit(SqlWork<T> work) {
    auto reply = std::make_shared<SqlReply<T>>();
    worker_.post(makeSqlJob<T>(reply, replyContext_.get(), std::move(work), damage_));
    return SqlReplyAwaiter<T>(std::move(reply));
  }

  // True when a plain statement may go to the worker at once.
  bool readyForStatement() const { return state_ == State::open && gate_.isFree(); }
  // Opens the file when nothing has yet, then waits for its turn at the connection; with
  // `hold` it keeps the connection until releaseConnection(). Throws when closed or when the
  // open fails.
  QCoro::Task<void> waitForConnection(bool hold);
  void releaseConnection() { gate_.release(); }

  void reportUpdates(const TableUpdates& updates);
  // Damage a statement found in the file, once found; listeners hear of it once.
  const std::optional<SqlDamage>& damage() const { return damage_->found; }
  void onDamage(std::function<void(const SqlDamage&)> listener) { damage_->listeners.push_back(std::move(listener)); }
  SqlWatchStore& watches() { return watches_; }

  // The text of an insert or upsert of these present columns, built once per shape.
  const QString& insertStatement(const TableInfo& info, quint64 present, InsertMode mode);
  const QString& upsertStatement(const TableInfo& info, quint64 present, const std::vector<int>& target);

  // Closes the watches and then the connection once every earlier statement has run.
  QCoro::Task<void> close();
  // Transactions and batches begun before this call fail at their next statement with
  // `stopped` and roll back; work begun afterwards runs as usual.
  void stopRunningWork() { ++*stops_; }
  // Counts the calls of stopRunningWork(); read on the worker too.
  const std::shared_ptr<std::atomic<quint64>>& stops() const { return stops_; }
  // Immediate stop from the owner's destructor: queued statements fail with `closed`.
  void shutdown();

  static SqlError closedError();
  static SqlError stoppedError();

 private:
  struct OpenAttempt;
  struct ShapeKey {
    const TableInfo* info;
    int mode;
    quint64 present;
    quint64 target;
    bool operator==(const ShapeKey&) const = default;
  };
  struct ShapeHash {
    std::size_t operator()(const ShapeKey& k) const;
  };

  // Hands the verdict of the file's check at open, from the check's own thread, to the worker,
  // so that damage it found is told even when nothing is written. Cut before the worker stops.
  struct CheckRelay {
    std::mutex mutex;
    std::function<void()> settle;
    void fire() {
      std::lock_guard lock(mutex);
      if (settle) settle();
    }
    void cut() {
      std::lock_guard lock(mutex);
      settle = nullptr;
    }
  };

  void startOpening();
  QCoro::Task<void> runOpen(std::shared_ptr<OpenAttempt> attempt);

  SqlDatabaseOptions options_;
  State state_ = State::created;
  std::shared_ptr<OpenAttempt> opening_;
  SqlGate gate_;
  SqlWatchStore watches_;
  std::unordered_map<ShapeKey, QString, ShapeHash> shapes_;
  std::unique_ptr<QObject> replyContext_;
  std::shared_ptr<SqlDamageRelay> damage_ = std::make_shared<SqlDamageRelay>();
  std::shared_ptr<std::atomic<quint64>> stops_ = std::make_shared<std::atomic<quint64>>(0);
  std::shared_ptr<CheckRelay> checkRelay_ = std::make_shared<CheckRelay>();
  SqlWorker worker_;
};

}  // namespace tivro
