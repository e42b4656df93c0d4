#pragma once
#include "platform/sql/sql_core.h"

#include <exception>
#include <type_traits>

namespace tivro {

class SqlBatch;

// One statement built from a table object, checked and ready to bind.
struct PreparedWrite {
  QString sql;
  SqlParams params;
  TableUpdate update;  // the change a typed statement reports when it changes rows
};

struct SqlTransactionState {
  TableUpdates updates;            // told to watchers after the commit
  std::exception_ptr failure;      // a nested transaction failed: the whole one rolls back
  bool finished = false;
  bool holdsConnection = false;    // begun on the database: other callers wait until it ends
  bool duringOpen = false;         // begun by a migration: its changes are not reported
  quint64 stopsAtBegin = 0;        // SqlCore::stops() when it began: a later stop ends it
};

// Throws the invalid-data error when the companion fails the integrity check.
void requireIntegrity(const TableInfo& info, const PresentColumns& present, bool isInserting,
                      const std::function<QString()>& companionText);

// Where statements run: the database itself, the migration while the file opens, or one
// transaction. A cheap handle; copies run in the same place. Pass a transaction's handle to
// everything that should run inside it: a statement issued on the database while a
// transaction holds the connection waits until that transaction ends.
// Thread affinity: the database owner's thread.
class SqlExecutor {
 public:
  // A raw statement with positional parameters. Only `changedTables` are reported changed
  // (with unknown kind, so deletion rules apply to them); none are when it declares none.
  QCoro::Task<SqlExecResult> execute(QString sql, SqlParams params = {}, QStringList changedTables = {}) const;
  QCoro::Task<SqlResult> select(QString sql, SqlParams params = {}) const;
  // Why no change can be saved to the file (SqliteConnection::storageProblem); empty when none.
  QCoro::Task<QString> storageProblem() const;

  template <class Table>
  QCoro::Task<std::vector<typename Table::Row>> selectRows(const Table& table, SqlQuery query = {}) const {
    SqlParams params = query.where.params;
    QString sql = selectSql(table.info(), query, params);
    return selectMapped<Table>(table, std::move(sql), std::move(params));
  }

  // A select written by hand, read into rows of `table`; with a prefix, columns are read
  // from the result columns named "<prefix>.<column>".
  template <class Table>
  QCoro::Task<std::vector<typename Table::Row>> selectMapped(const Table& table, QString sql, SqlParams params = {},
                                                             QString tablePrefix = {}) const {
    using Row = typename Table::Row;
    const TableInfo* info = &table.info();
    SqlWork<std::vector<Row>> work = [info, sql = std::move(sql), params = std::move(params),
                                      prefix = std::move(tablePrefix)](SqliteConnection& c) {
      return mapRows<Row>(*info, c.query(sql, params), prefix);
    };
    return runOnWorker<std::vector<Row>>(*this, std::move(work));
  }

  // Inserts one row; answers SQLite's row id of it.
  template <class Table>
  QCoro::Task<qint64> insert(const Table& table, const typename Table::Companion& row,
                             InsertMode mode = InsertMode::insert) const {
    return writeWith([&] { return prepareInsert(*core_, table.info(), row, mode); }, Answer::rowId);
  }

  // Inserts, or on a conflict of `conflictTarget` (the primary key when empty) updates the
  // existing row with every other present column: ON CONFLICT ... DO UPDATE SET c = excluded.c.
  template <class Table>
  QCoro::Task<qint64> upsert(const Table& table, const typename Table::Companion& row,
                             std::vector<ColumnRef> conflictTarget = {}) const {
    return writeWith([&] { return prepareUpsert(*core_, table.info(), row, conflictTarget); }, Answer::rowId);
  }

  // Writes the present members of `changes` into the rows matching `where`; answers the
  // number of rows changed.
  template <class Table>
  QCoro::Task<qint64> update(const Table& table, const typename Table::Companion& changes, SqlWhere where) const {
    return writeWith([&] { return prepareUpdate(table.info(), changes, std::move(where)); }, Answer::changes);
  }

  QCoro::Task<qint64> deleteWhere(const SqlTable& table, SqlWhere where) const;

  // Runs the statements added by `build` together: all of them or, on a failure, none.
  QCoro::Task<void> batch(std::function<void(SqlBatch&)> build) const;

  // Runs `body` (QCoro::Task<R>(SqlExecutor& tx)) in a transaction that holds the connection
  // until it ends. On a transaction's handle the body runs inside that transaction; a failure
  // there rolls back the outer transaction too, even when the outer body catches it.
  template <class F>
  auto transaction(F body) const -> std::invoke_result_t<F&, SqlExecutor&> {
    using R = typename std::invoke_result_t<F&, SqlExecutor&>::value_type;
    return transactionOn<R>(*this, std::function<QCoro::Task<R>(SqlExecutor&)>(std::move(body)));
  }

  // Whether statements on this handle run inside a transaction.
  bool inTransaction() const { return tx_ != nullptr; }

 protected:
  enum class Scope { database, opening, transaction };
  SqlExecutor(std::shared_ptr<SqlCore> core, Scope scope, std::shared_ptr<SqlTransactionState> tx = {})
      : core_(std::move(core)), scope_(scope), tx_(std::move(tx)) {}

  SqlCore& core() const { return *core_; }
  const std::shared_ptr<SqlCore>& sharedCore() const { return core_; }

 private:
  friend class SqlCore;

  template <class Companion>
  static PreparedWrite prepareInsert(SqlCore& core, const TableInfo& info, const Companion& row, InsertMode mode) {
    PreparedWrite write;
    PresentColumns present;
    row.appendValues(write.params, present);
    requireIntegrity(info, present, true, [&] { return row.toString(); });
    write.sql = core.insertStatement(info, present.present, mode);
    write.update = {info.name(), TableUpdateKind::insert};
    return write;
  }

  template <class Companion>
  static PreparedWrite prepareUpsert(SqlCore& core, const TableInfo& info, const Companion& row,
                                     const std::vector<ColumnRef>& target) {
    PreparedWrite write;
    PresentColumns present;
    row.appendValues(write.params, present);
    requireIntegrity(info, present, true, [&] { return row.toString(); });
    write.sql = core.upsertStatement(info, present.present, conflictColumns(info, target));
    write.update = {info.name(), TableUpdateKind::insert};
    return write;
  }

  template <class Companion>
  static PreparedWrite prepareUpdate(const TableInfo& info, const Companion& changes, SqlWhere where) {
    PreparedWrite write;
    PresentColumns present;
    changes.appendValues(write.params, present);
    requireIntegrity(info, present, false, [&] { return changes.toString(); });
    if (present.present) write.sql = updateSql(info, present.present, where.sql);
    write.params.insert(write.params.end(), where.params.begin(), where.params.end());
    write.update = {info.name(), TableUpdateKind::update};
    return write;
  }

  static std::vector<int> conflictColumns(const TableInfo& info, const std::vector<ColumnRef>& target);

  template <class T>
  static QCoro::Task<T> runOnWorker(SqlExecutor self, SqlWork<T> work) {
    self.checkUsable();
    if (self.mustWait()) co_await self.waitTurn();
    co_return co_await self.core_->template submit<T>(std::move(work));
  }

  template <class R>
  using Body = std::function<QCoro::Task<R>(SqlExecutor&)>;
  template <class R>
  using BodyValue = std::conditional_t<std::is_void_v<R>, SqlDone, R>;

  template <class R>
  static QCoro::Task<BodyValue<R>> invokeBody(const Body<R>& body, SqlExecutor& tx) {
    if constexpr (std::is_void_v<R>) {
      co_await body(tx);
      co_return SqlDone{};
    } else {
      co_return co_await body(tx);
    }
  }

  template <class R>
  static QCoro::Task<R> transactionOn(SqlExecutor self, Body<R> body) {
    SqlExecutor tx = self;
    if (!self.tx_) tx = co_await beginTransaction(self);
    std::optional<BodyValue<R>> result;
    std::exception_ptr failure;
    try {
      tx.checkUsable();
      BodyValue<R> value = co_await invokeBody<R>(body, tx);
      result.emplace(std::move(value));
    } catch (...) {
      failure = std::current_exception();
    }
    if (self.tx_) {
      // Runs inside the outer transaction, which rolls back as a whole.
      if (failure && !self.tx_->failure) self.tx_->failure = failure;
    } else {
      co_await endTransaction(tx, failure);
    }
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result);
  }

  static QCoro::Task<SqlExecResult> runWrite(SqlExecutor self, PreparedWrite write);
  enum class Answer { rowId, changes };
  // Checks and builds the statement at once; its failure is the task's, like SQLite's.
  template <class Prepare>
  QCoro::Task<qint64> writeWith(Prepare prepare, Answer answer) const {
    std::optional<PreparedWrite> write;
    std::optional<SqlError> error;
    try {
      write = prepare();
    } catch (const SqlError& e) {
      error = e;
    }
    return finishWrite(*this, std::move(write), std::move(error), answer);
  }
  static QCoro::Task<qint64> finishWrite(SqlExecutor self, std::optional<PreparedWrite> write,
                                         std::optional<SqlError> error, Answer answer);
  static QCoro::Task<SqlExecutor> beginTransaction(SqlExecutor self);
  static QCoro::Task<void> endTransaction(SqlExecutor tx, std::exception_ptr failure);

  // Throws when this handle can no longer run statements.
  void checkUsable() const;
  // Whether the running work was stopped since `stopsAtBegin`.
  bool stopped(quint64 stopsAtBegin) const;
  bool mustWait() const { return scope_ == Scope::database && !core_->readyForStatement(); }
  QCoro::Task<void> waitTurn() const { return core_->waitForConnection(false); }
  void report(const TableUpdates& updates) const;

  std::shared_ptr<SqlCore> core_;
  Scope scope_;
  std::shared_ptr<SqlTransactionState> tx_;
};

}  // namespace tivro
