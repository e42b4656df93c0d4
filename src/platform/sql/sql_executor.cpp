#include "platform/sql/sql_executor.h"

#include "platform/sql/sql_batch.h"

namespace tivro {

void requireIntegrity(const TableInfo& info, const PresentColumns& present, bool isInserting,
                      const std::function<QString()>& companionText) {
  const std::vector<IntegrityFailure> failures = checkIntegrity(info, present, isInserting);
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
  if (tx_ && tx_->finished)
    throw SqlError(SqlErrorKind::misuse, QStringLiteral("The transaction has already ended"));
  if (scope_ != Scope::database && core_->state() == SqlCore::State::closed) throw SqlCore::closedError();
}

void SqlExecutor::report(const TableUpdates& updates) const {
  if (updates.empty()) return;
  if (tx_) {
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
  if (result.changes > 0) self.report({update});
  co_return result;
}

QCoro::Task<qint64> SqlExecutor::finishWrite(SqlExecutor self, std::optional<PreparedWrite> write,
                                             std::optional<SqlError> error, Answer answer) {
  if (error) throw *error;
  // An update without present members changes nothing and runs nothing.
  if (write->sql.isEmpty()) co_return 0;
  const SqlExecResult result = co_await runWrite(self, std::move(*write));
  co_return answer == Answer::rowId ? result.lastInsertRowId : result.changes;
}

QCoro::Task<qint64> SqlExecutor::deleteWhere(const SqlTable& table, SqlWhere where) const {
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
  self.report(updates);
  co_return result;
}

QCoro::Task<SqlResult> SqlExecutor::select(QString sql, SqlParams params) const {
  SqlWork<SqlResult> work = [sql = std::move(sql), params = std::move(params)](SqliteConnection& c) {
    return c.query(sql, params);
  };
  return runOnWorker<SqlResult>(*this, std::move(work));
}

QCoro::Task<void> SqlExecutor::batch(std::function<void(SqlBatch&)> build) const {
  const SqlExecutor self = *this;
  SqlBatch batch(self.core_.get());
  build(batch);
  if (batch.isEmpty()) co_return;
  SqlWork<std::vector<qint64>> work = [statements = std::move(batch.statements_), values = std::move(batch.values_),
                                       steps = std::move(batch.steps_)](SqliteConnection& c) {
        std::vector<qint64> changed;
        changed.reserve(steps.size());
        const bool outermost = !c.inTransaction();
        c.execute(QStringLiteral("SAVEPOINT tivro_batch"));
        try {
          for (const SqlBatch::Step& step : steps)
            changed.push_back(c.execute(statements[step.statement], values.data() + step.offset, step.count).changes);
          c.execute(QStringLiteral("RELEASE tivro_batch"));
        } catch (const SqlError&) {
          c.rollbackQuietly("ROLLBACK TO tivro_batch");
          c.rollbackQuietly(outermost ? "ROLLBACK" : "RELEASE tivro_batch");
          throw;
        }
        return changed;
      };
  const std::vector<qint64> changes = co_await runOnWorker<std::vector<qint64>>(self, std::move(work));
  TableUpdates updates;
  for (std::size_t i = 0; i < batch.reports_.size(); ++i) {
    const SqlBatch::Report& r = batch.reports_[i];
    if (!r.update.table.isEmpty() && changes[i] > 0) addUpdate(updates, r.update);
    for (const QString& table : r.declaredTables) addUpdate(updates, {table, TableUpdateKind::unknown});
  }
  self.report(updates);
}

QCoro::Task<SqlExecutor> SqlExecutor::beginTransaction(SqlExecutor self) {
  auto state = std::make_shared<SqlTransactionState>();
  if (self.scope_ == Scope::database) {
    co_await self.core_->waitForConnection(true);
    state->holdsConnection = true;
  } else {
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
  if (!failure) failure = state->failure;
  std::optional<SqlError> commitError;
  try {
    co_await tx.core_->submit<SqlDone>(failure ? rollback() : commit());
  } catch (const SqlError& e) {
    // A rollback that could not run (the database closed) leaves nothing to undo: the
    // connection rolls back what is open when it closes.
    if (!failure) commitError = e;
  }
  state->finished = true;
  if (state->holdsConnection) tx.core_->releaseConnection();
  if (failure) std::rethrow_exception(failure);
  if (commitError) throw *commitError;
  if (!state->duringOpen) tx.core_->reportUpdates(state->updates);
}

}  // namespace tivro
