/*
 * Carries statements, batches and transactions from the owner's thread to the worker and passes on
 * the changes to report. A single statement checks its handle, waits for its turn if it runs on
 * the database itself, and is then submitted. A batch sends chunks that share one run record on
 * the worker, and a last job releases or undoes its savepoint. A transaction takes the gate before
 * BEGIN and gives it back after its commit or rollback; changes gathered in between reach watchers
 * only after a commit.
 */
#include "platform/sql/sql_executor.h"

#include "platform/sql/sql_batch.h"

namespace tivro {

void requireIntegrity(const TableInfo& info, const PresentColumns& present, bool isInserting,
                      const std::function<QString()>& companionText) {
  const std::vector<IntegrityFailure> failures = checkIntegrity(info, present, isInserting);
  // The companion's text is passed as a function so that it is built only for a failure.
  if (!failures.empty())
    throw SqlError(SqlErrorKind::invalidData, integrityErrorMessage(companionText(), failures));
}

std::vector<int> SqlExecutor::conflictColumns(const TableInfo& info, const std::vector<ColumnRef>& target) {
  if (target.empty()) return info.primaryKey();
  std::vector<int> indices;
  for (const ColumnRef& c : target) indices.push_back(info.indexOf(c.name()));
  return indices;
}

void SqlExecutor::checkUsable() const {
  // Handles are copied freely, so a copy may outlive its transaction; the shared state tells it
  // that the end has come.
  if (tx_ && tx_->finished)
    throw SqlError(SqlErrorKind::misuse, QStringLiteral("The transaction has already ended"));
  // The database scope is left out because waitForConnection() throws the same error for it.
  if (scope_ != Scope::database && core_->state() == SqlCore::State::closed) throw SqlCore::closedError();
  if (tx_ && !tx_->duringOpen && stopped(tx_->stopsAtBegin)) throw SqlCore::stoppedError();
}

// Work begun at count 2 is stopped once the count reaches 3, while work begun at 3 goes on.
bool SqlExecutor::stopped(quint64 stopsAtBegin) const { return core_->stops()->load() > stopsAtBegin; }

void SqlExecutor::report(const TableUpdates& updates) const {
  if (updates.empty()) return;
  if (tx_) {
    // Kept in the transaction's state, so a rollback drops them untold.
    for (const TableUpdate& u : updates) addUpdate(tx_->updates, u);
  } else if (scope_ == Scope::database) {
    core_->reportUpdates(updates);
  }
  // While the file opens nobody has read anything yet, so nothing is reported.
}

namespace {
SqlWork<SqlExecResult> statementWork(QString sql, SqlParams params) {
  return [sql = std::move(sql), params = std::move(params)](SqliteConnection& c) { return c.execute(sql, params); };
}

SqlWork<SqlDone> plainStatement(const char* sql) {
  // Only the pointer is captured and the job runs later on another thread, so `sql` must be a
  // string literal or live as long.
  return [sql](SqliteConnection& c) {
    c.execute(QString::fromLatin1(sql));
    return SqlDone{};
  };
}
SqlWork<SqlDone> rollback() {
  return [](SqliteConnection& c) {
    c.rollbackQuietly();
    return SqlDone{};
  };
}

// A commit that fails leaves the transaction open, so it is rolled back there and then.
SqlWork<SqlDone> commit() {
  return [](SqliteConnection& c) {
    try {
      c.execute(QStringLiteral("COMMIT"));
    } catch (const SqlError&) {
      c.rollbackQuietly();
      throw;
    }
    return SqlDone{};
  };
}
}  // namespace

QCoro::Task<SqlExecResult> SqlExecutor::runWrite(SqlExecutor self, PreparedWrite write) {
  const TableUpdate update = write.update;
  SqlWork<SqlExecResult> work = statementWork(std::move(write.sql), std::move(write.params));
  const SqlExecResult result = co_await runOnWorker<SqlExecResult>(self, std::move(work));
  // A statement that changed no row wakes no watcher. `self` is a copy in the coroutine's frame,
  // so the caller's handle may be gone by now.
  if (result.changes > 0) self.report({update});
  co_return result;
}

QCoro::Task<qint64> SqlExecutor::finishWrite(SqlExecutor self, std::optional<PreparedWrite> write,
                                             std::optional<SqlError> error, Answer answer) {
  // Comes first, because `write` is empty whenever an error is set.
  if (error) throw *error;
  // An update without present members changes nothing and runs nothing.
  if (write->sql.isEmpty()) co_return 0;
  const SqlExecResult result = co_await runWrite(self, std::move(*write));
  co_return answer == Answer::rowId ? result.lastInsertRowId : result.changes;
}

QCoro::Task<qint64> SqlExecutor::deleteWhere(const SqlTable& table, SqlWhere where) const {
  // Built before the task is returned, so the table is not needed once the statement waits or
  // runs.
  PreparedWrite write{deleteSql(table.info(), where.sql), std::move(where.params),
                      {table.info().name(), TableUpdateKind::deletion}};
  return finishWrite(*this, std::move(write), std::nullopt, Answer::changes);
}

QCoro::Task<SqlExecResult> SqlExecutor::execute(QString sql, SqlParams params, QStringList changedTables) const {
  const SqlExecutor self = *this;
  SqlWork<SqlExecResult> work = statementWork(std::move(sql), std::move(params));
  const SqlExecResult result = co_await runOnWorker<SqlExecResult>(self, std::move(work));
  TableUpdates updates;
  for (const QString& table : changedTables) addUpdate(updates, {table, TableUpdateKind::unknown});
  // Declared tables are reported whatever the number of changed rows.
  self.report(updates);
  co_return result;
}

QCoro::Task<SqlResult> SqlExecutor::select(QString sql, SqlParams params) const {
  SqlWork<SqlResult> work = [sql = std::move(sql), params = std::move(params)](SqliteConnection& c) {
    return c.query(sql, params);
  };
  return runOnWorker<SqlResult>(*this, std::move(work));
}

QCoro::Task<QString> SqlExecutor::storageProblem() const {
  SqlWork<QString> work = [](SqliteConnection& c) { return c.storageProblem(); };
  return runOnWorker<QString>(*this, std::move(work));
}

namespace {
// One batch on the worker, across its chunks. Touched only on the worker.
struct BatchRun {
  std::shared_ptr<std::atomic<quint64>> stops;
  quint64 stopsAtBegin = 0;
  bool started = false;
  // True when no transaction was open before the savepoint, so that the savepoint itself began
  // one.
  bool outermost = false;
  std::optional<SqlError> error;
  std::vector<qint64> changes;

  void undo(SqliteConnection& c) {
    if (!started) return;
    // ROLLBACK TO undoes the changes but leaves the savepoint standing. The next line removes it:
    // ROLLBACK ends the transaction the savepoint began, while RELEASE leaves an enclosing one
    // open. Clearing `started` makes a second call do nothing.
    c.rollbackQuietly("ROLLBACK TO tivro_batch");
    c.rollbackQuietly(outermost ? "ROLLBACK" : "RELEASE tivro_batch");
    started = false;
  }
};

SqlWork<SqlDone> chunkWork(std::shared_ptr<BatchRun> run, SqlBatch::Chunk chunk) {
  return [run, chunk = std::move(chunk)](SqliteConnection& c) {
    if (run->error) return SqlDone{};  // an earlier chunk failed: the rest never runs
    // Looked at once per chunk: 3000 statements go out as 1024, 1024 and 952, and a stop during
    // the second lets it finish, then the third undoes both.
    if (run->stops->load() > run->stopsAtBegin) {
      run->error = SqlCore::stoppedError();
      run->undo(c);
      return SqlDone{};
    }
    try {
      if (!run->started) {
        // Must be read before SAVEPOINT, which itself opens a transaction when there is none.
        run->outermost = !c.inTransaction();
        c.execute(QStringLiteral("SAVEPOINT tivro_batch"));
        run->started = true;
      }
      std::vector<sqlite3_stmt*> prepared;
      for (const QString& sql : chunk.statements) prepared.push_back(c.prepared(sql));
      // Offsets count from the start of this chunk's values: steps with 3 and 2 parameters have
      // offsets 0 and 3.
      for (const SqlBatch::Step& s : chunk.steps)
        run->changes.push_back(c.execute(prepared[std::size_t(s.statement)], chunk.values.data() + s.offset, s.count).changes);
    } catch (const SqlError& e) {
      // Recorded rather than thrown, because nobody awaits a chunk's reply; finishBatch() throws
      // it to the caller.
      run->error = e;
      run->undo(c);
    }
    return SqlDone{};
  };
}

SqlWork<std::vector<qint64>> finishBatch(std::shared_ptr<BatchRun> run) {
  return [run](SqliteConnection& c) {
    if (run->error) throw *run->error;
    try {
      // Releasing an outermost savepoint commits, so it can fail as a COMMIT can. `started` is
      // still true then, and undo() rolls everything back.
      c.execute(QStringLiteral("RELEASE tivro_batch"));
    } catch (const SqlError&) {
      run->undo(c);
      throw;
    }
    return std::move(run->changes);
  };
}

SqlWork<SqlDone> abandonBatch(std::shared_ptr<BatchRun> run) {
  return [run](SqliteConnection& c) {
    // Does nothing when a chunk has already failed and undone the batch.
    run->undo(c);
    return SqlDone{};
  };
}
}  // namespace

QCoro::Task<void> SqlExecutor::batch(std::function<void(SqlBatch&)> build) const {
  const SqlExecutor self = *this;
  self.checkUsable();
  auto run = std::make_shared<BatchRun>();
  run->stops = self.core_->stops();
  // Taken before the wait below, so a batch still waiting when the work is stopped is refused at
  // its first chunk. Inside a transaction the transaction's own count applies.
  run->stopsAtBegin = self.tx_ ? self.tx_->stopsAtBegin : run->stops->load();
  // The connection is ours before building starts: chunks go out while the batch is built,
  // and nothing else can be queued between them.
  if (self.mustWait()) co_await self.waitTurn();
  // A bare pointer is enough, as `self` in this frame keeps the core alive.
  SqlCore* core = self.core_.get();
  SqlBatch batch(core, [core, run](SqlBatch::Chunk chunk) { core->submit<SqlDone>(chunkWork(run, std::move(chunk))); });
  std::exception_ptr buildFailure;
  try {
    build(batch);
    batch.flush();
  } catch (...) {
    // Kept for later, since a coroutine cannot await inside a catch handler.
    buildFailure = std::current_exception();
  }
  if (buildFailure) {
    // Only chunks already sent need undoing; what was not flushed is dropped with `batch`.
    if (batch.sentAny()) co_await core->submit<SqlDone>(abandonBatch(run));
    std::rethrow_exception(buildFailure);
  }
  if (!batch.sentAny()) co_return;
  // The gate is not held here. The order holds because nothing suspends between the wait for the
  // turn and this submit.
  const std::vector<qint64> changes = co_await core->submit<std::vector<qint64>>(finishBatch(run));
  TableUpdates updates;
  std::size_t step = 0;
  for (const SqlBatch::Report& r : batch.reports_) {
    bool changed = false;
    for (std::size_t i = 0; i < r.count; ++i) changed = changed || changes[step++] > 0;
    if (!r.update.table.isEmpty() && changed) addUpdate(updates, r.update);
    for (const QString& table : r.declaredTables) addUpdate(updates, {table, TableUpdateKind::unknown});
  }
  self.report(updates);
}

QCoro::Task<SqlExecutor> SqlExecutor::beginTransaction(SqlExecutor self) {
  auto state = std::make_shared<SqlTransactionState>();
  // Counted from the call: one still waiting for its turn when the work is stopped never runs.
  state->stopsAtBegin = self.core_->stops()->load();
  if (self.scope_ == Scope::database) {
    co_await self.core_->waitForConnection(true);
    // From here the gate must be released exactly once: below when BEGIN fails, otherwise in
    // endTransaction().
    state->holdsConnection = true;
  } else {
    // While the file opens, the gate is not used, because waiting for it would mean waiting for
    // the open itself.
    self.checkUsable();
    state->duringOpen = true;
  }
  std::optional<SqlError> error;
  try {
    co_await self.core_->submit<SqlDone>(plainStatement("BEGIN"));
  } catch (const SqlError& e) {
    error = e;
  }
  if (error) {
    if (state->holdsConnection) self.core_->releaseConnection();
    throw *error;
  }
  co_return SqlExecutor(self.core_, Scope::transaction, std::move(state));
}

QCoro::Task<void> SqlExecutor::endTransaction(SqlExecutor tx, std::exception_ptr failure) {
  const std::shared_ptr<SqlTransactionState> state = tx.tx_;
  // Set by a nested transaction that failed, so the whole is rolled back even if the outer body
  // caught the exception.
  if (!failure) failure = state->failure;
  // A stopped transaction never commits, even when its body went on after the stop.
  if (!failure && !state->duringOpen && tx.stopped(state->stopsAtBegin))
    failure = std::make_exception_ptr(SqlCore::stoppedError());
  std::optional<SqlError> commitError;
  try {
    co_await tx.core_->submit<SqlDone>(failure ? rollback() : commit());
  } catch (const SqlError& e) {
    // A rollback that could not run (the database closed) leaves nothing to undo: the
    // connection rolls back what is open when it closes.
    if (!failure) commitError = e;
  }
  // Marked ended before the gate is released and its waiters can run, so that no copy of the
  // handle slips a statement in among theirs.
  state->finished = true;
  // Released ahead of the throws below; otherwise a failed transaction would block later callers
  // for good.
  if (state->holdsConnection) tx.core_->releaseConnection();
  if (failure) std::rethrow_exception(failure);
  if (commitError) throw *commitError;
  // Reached only after a successful commit, so watchers never hear of changes that were rolled
  // back.
  if (!state->duringOpen) tx.core_->reportUpdates(state->updates);
}

}  // namespace tivro
