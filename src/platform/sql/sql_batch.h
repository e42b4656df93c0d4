#pragma once
#include "platform/sql/sql_executor.h"

namespace tivro {

// Statements collected to run together as one unit: all of them, or on a failure none (a
// savepoint, inside a transaction as well). Every companion is checked while it is added; an
// invalid one never runs and undoes what the batch ran before it. Large batches go to the
// worker in chunks while they are still being built, so the two threads work side by side.
class SqlBatch {
 public:
  template <class Table>
  void insert(const Table& table, const typename Table::Companion& row, InsertMode mode = InsertMode::insert) {
    PresentColumns present;
    const std::size_t offset = values_.size();
    row.appendValues(values_, present);
    requireIntegrity(table.info(), present, true, [&] { return row.toString(); });
    add(core_->insertStatement(table.info(), present.present, mode), offset,
        {table.info().name(), TableUpdateKind::insert});
  }

  template <class Table>
  void update(const Table& table, const typename Table::Companion& changes, const SqlWhere& where) {
    PresentColumns present;
    const std::size_t offset = values_.size();
    changes.appendValues(values_, present);
    requireIntegrity(table.info(), present, false, [&] { return changes.toString(); });
    if (!present.present) {
      values_.resize(offset);
      return;
    }
    values_.insert(values_.end(), where.params.begin(), where.params.end());
    add(updateSql(table.info(), present.present, where.sql), offset, {table.info().name(), TableUpdateKind::update});
  }

  void deleteWhere(const SqlTable& table, const SqlWhere& where);
  // A raw statement; only `changedTables` are reported changed.
  void execute(const QString& sql, const SqlParams& params = {}, const QStringList& changedTables = {});

  std::size_t size() const { return reports_.empty() ? 0 : total_; }

  // The worker's view of a part of the batch.
  struct Step {
    int statement;
    std::size_t offset;
    std::size_t count;
  };
  // One part of the batch as the worker runs it.
  struct Chunk {
    QStringList statements;
    std::vector<Step> steps;
    std::vector<SqlValue> values;
  };
 private:
  friend class SqlExecutor;

  // What to report once the statements ran: consecutive statements of one shape share a run.
  struct Report {
    TableUpdate update;          // told when one of its statements changed rows
    QStringList declaredTables;  // raw statements: told whatever happened
    std::size_t count = 1;
  };

  SqlBatch(SqlCore* core, std::function<void(Chunk)> send) : core_(core), send_(std::move(send)) {}
  void add(const QString& sql, std::size_t offset, TableUpdate update, QStringList declared = {});
  // Sends what was collected since the last chunk.
  void flush();
  bool sentAny() const { return sent_; }

  SqlCore* core_;
  std::function<void(Chunk)> send_;
  QStringList statements_;
  std::vector<Step> steps_;
  std::vector<SqlValue> values_;
  std::vector<Report> reports_;
  std::size_t total_ = 0;
  bool sent_ = false;
};

}  // namespace tivro
