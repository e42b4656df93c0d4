/*
 * Takes one database from created through opening to open and closed, and hands its work to the
 * worker. The first statement starts the open; others arriving meanwhile park on the same attempt,
 * then everyone passes the gate. The open runs the migration and the beforeOpen hook before the
 * state becomes open, so ordinary statements never see a half-migrated file. Closing takes the
 * gate first, while shutdown waits for nothing; both cut the check relay before stopping the
 * worker.
 */
#include "platform/sql/sql_core.h"

#include "platform/sql/sql_executor.h"

#include <QHashFunctions>

namespace tivro {

// One attempt to open the file. Statements that arrive meanwhile wait for it in order.
struct SqlCore::OpenAttempt {
  bool done = false;
  std::optional<SqlError> error;
  std::deque<std::coroutine_handle<>> waiters;

  struct Awaiter {
    OpenAttempt& attempt;
    bool await_ready() const noexcept { return attempt.done; }
    void await_suspend(std::coroutine_handle<> h) { attempt.waiters.push_back(h); }
    void await_resume() const noexcept {}
  };

  // Set before anyone is resumed, since a resumed waiter runs at once inside this loop. Each
  // handle leaves the queue before it is resumed, so the queue stays consistent whatever that
  // coroutine does.
  void finish(std::optional<SqlError> failure) {
    done = true;
    error = std::move(failure);
    while (!waiters.empty()) {
      const auto h = waiters.front();
      waiters.pop_front();
      h.resume();
    }
  }
};

namespace {
SqlWork<SqlDone> closeConnection() {
  return [](SqliteConnection& c) {
    c.close();
    return SqlDone{};
  };
}
}  // namespace

SqlCore::SqlCore(SqlDatabaseOptions options)
    : options_(std::move(options)), replyContext_(std::make_unique<QObject>()) {
  // Captures a bare `this`, which holds because close() and shutdown() both clear this callback
  // under the relay's mutex, and the destructor calls shutdown(). The relay itself may outlive the
  // core.
  checkRelay_->settle = [this] {
    const SqlWork<SqlDone> settle = [](SqliteConnection& c) {
      c.settleCheck();
      return SqlDone{};
    };
    worker_.post(makeSqlJob<SqlDone>(std::make_shared<SqlReply<SqlDone>>(), replyContext_.get(), settle, damage_));
  };
}

SqlCore::~SqlCore() { shutdown(); }

SqlError SqlCore::closedError() { return SqlError(SqlErrorKind::closed, QStringLiteral("The database is closed")); }

SqlError SqlCore::stoppedError() {
  return SqlError(SqlErrorKind::stopped, QStringLiteral("The work was stopped and undone because the database is closing"));
}

std::size_t SqlCore::ShapeHash::operator()(const ShapeKey& k) const {
  // Tables are told apart by the address of their TableInfo, so that object must stay in place as
  // long as the core.
  return qHashMulti(0, quintptr(k.info), k.mode, k.present, k.target);
}

const QString& SqlCore::insertStatement(const TableInfo& info, quint64 present, InsertMode mode) {
  const ShapeKey key{&info, int(mode), present, 0};
  auto it = shapes_.find(key);
  if (it == shapes_.end()) it = shapes_.emplace(key, insertSql(info, present, mode)).first;
  // The reference survives later insertions, because unordered_map never moves its elements on a
  // rehash.
  return it->second;
}

const QString& SqlCore::upsertStatement(const TableInfo& info, quint64 present, const std::vector<int>& target) {
  quint64 targetBits = 0;
  // Columns {0, 2} give bits 1 | 4 = 5, and so do {2, 0}, so both orders share one text. Indices
  // must lie in 0 to 63. The mode -1 below marks the key as an upsert.
  for (int i : target) targetBits |= quint64(1) << i;
  const ShapeKey key{&info, -1, present, targetBits};
  auto it = shapes_.find(key);
  if (it == shapes_.end()) it = shapes_.emplace(key, upsertSql(info, present, target)).first;
  return it->second;
}

void SqlCore::reportUpdates(const TableUpdates& updates) {
  if (updates.empty() || state_ == State::closed) return;
  watches_.notify(updatedTables(withPropagatedUpdates(updates, options_.updateRules)));
}

QCoro::Task<void> SqlCore::waitForConnection(bool hold) {
  // Keeps the core alive across the waits, whatever happens to the database object.
  const std::shared_ptr<SqlCore> self = shared_from_this();
  while (state_ != State::open) {
    if (state_ == State::closed) throw closedError();
    if (state_ == State::created) startOpening();
    // A local copy, because runOpen() drops `opening_` before it wakes the waiters, which still
    // read the error from their attempt.
    const std::shared_ptr<OpenAttempt> attempt = opening_;
    co_await OpenAttempt::Awaiter{*attempt};
    if (attempt->error) throw *attempt->error;
  }
  co_await gate_.enter(hold);
  // The database may have closed while this caller stood at the gate. A holder must give the gate
  // back before throwing, or those behind it would never wake.
  if (state_ == State::closed) {
    if (hold) gate_.release();
    throw closedError();
  }
}

void SqlCore::startOpening() {
  state_ = State::opening;
  opening_ = std::make_shared<OpenAttempt>();
  runOpen(opening_);
}

QCoro::Task<void> SqlCore::runOpen(std::shared_ptr<OpenAttempt> attempt) {
  const std::shared_ptr<SqlCore> self = shared_from_this();
  std::optional<SqlError> failure;
  try {
    const QString path = options_.path;
    const bool checkFirst = options_.checkFirst;
    const std::shared_ptr<CheckRelay> relay = checkRelay_;
    const SqlWork<int> open = [path, checkFirst, relay](SqliteConnection& c) {
      c.open(path, checkFirst, [relay] { relay->fire(); });
      return c.userVersion();
    };
    const int stored = co_await submit<int>(open);
    if (state_ == State::closed) throw closedError();
    const MigrationStrategy strategy = options_.migration ? options_.migration() : MigrationStrategy{};
    const int target = options_.schemaVersion;
    // This scope skips the wait for an open connection; on the database scope the migration would
    // wait for the very open it is part of.
    SqlExecutor opening(self, SqlExecutor::Scope::opening);
    // With target 4, a stored 0 runs onCreate and a stored 2 runs onUpgrade(2, 4); both then write
    // version 4. A stored 5 also runs onUpgrade(5, 4) but stays 5. The version is written in the
    // same transaction as the steps, so a failed migration leaves the old number and runs again at
    // the next open.
    if (stored != target) {
      const std::function<QCoro::Task<void>(SqlExecutor&)> migrate = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        Migrator migrator(tx);
        if (stored == 0) {
          if (strategy.onCreate) co_await strategy.onCreate(migrator);
        } else if (strategy.onUpgrade) {
          co_await strategy.onUpgrade(migrator, stored, target);
        }
        // A file of a newer program keeps its version: lowering it would make that program
        // run its own upgrade steps again.
        if (stored < target) co_await tx.execute(QStringLiteral("PRAGMA user_version = %1").arg(target));
      };
      co_await opening.transaction(migrate);
    }
    // Runs on every open, even without a migration, and after the migration has committed: a
    // failure here fails the open but does not undo the migration.
    if (strategy.beforeOpen) co_await strategy.beforeOpen(opening, OpeningDetails{stored, target});
  } catch (const SqlError& e) {
    failure = e;
  } catch (const std::exception& e) {
    failure = SqlError(SqlErrorKind::openFailed, QString::fromUtf8(e.what()));
  }
  if (failure && state_ != State::closed) {
    // The next statement tries again from a closed connection.
    try {
      co_await submit<SqlDone>(closeConnection());
    } catch (const SqlError&) {
    }
  }
  // State and `opening_` are settled before finish(), because the resumed waiters read them at
  // once and may start a new attempt.
  if (state_ != State::closed) state_ = failure ? State::created : State::open;
  if (opening_ == attempt) opening_.reset();
  attempt->finish(std::move(failure));
}

QCoro::Task<void> SqlCore::close() {
  const std::shared_ptr<SqlCore> self = shared_from_this();
  if (state_ == State::closed) co_return;
  if (state_ != State::created) {
    // Waits for the open and for transactions, so every statement issued earlier runs.
    std::optional<SqlError> error;
    // Holding the gate means no transaction is under way. If the open failed instead, the gate was
    // never taken and runOpen() has already closed the connection, so both steps are skipped
    // below.
    try {
      co_await waitForConnection(true);
    } catch (const SqlError& e) {
      error = e;
    }
    if (state_ == State::closed) co_return;
    // Set before the wait below, so statements issued during it are refused.
    state_ = State::closed;
    watches_.closeAll();
    if (!error) {
      co_await submit<SqlDone>(closeConnection());
      // Wakes those still queued at the gate; they find the state closed and throw.
      gate_.release();
    }
  } else {
    state_ = State::closed;
    watches_.closeAll();
  }
  checkRelay_->cut();
  worker_.stop();
}

void SqlCore::shutdown() {
  // Repeating this must stay harmless: the database's destructor calls it, even after close(), and
  // the core's destructor calls it again.
  state_ = State::closed;
  watches_.closeAll();
  checkRelay_->cut();
  worker_.stop();
}

}  // namespace tivro
