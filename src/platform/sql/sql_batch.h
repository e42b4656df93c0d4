#pragma once
#include "platform/sql/sql_executor.h"

namespace tivro {

// Statements collected to run together on the worker as one unit: all of them, or on a
// failure none (a savepoint, inside a transaction as well). Every companion is checked while
// it is added, so a batch with an invalid one sends nothing.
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

  bool isEmpty() const { return steps_.empty(); }
  std::size_t size() const { return steps_.size(); }

 private:
  friend class SqlExecutor;
  explicit SqlBatch(SqlCore* core) : core_(core) {}

  // What the worker runs, and apart from it, what is reported once it ran.
  struct Step {
    int statement;
    std::size_t offset;
    std::size_t count;
  };
  struct Report {
    TableUpdate update;          // told when the statement changed rows
    QStringList declaredTables;  // raw statements: told whatever happened
  };
  void add(const QString& sql, std::size_t offset, TableUpdate update, QStringList declared = {});

  SqlCore* core_;
  QStringList statements_;
  std::vector<SqlValue> values_;
  std::vector<Step> steps_;
  std::vector<Report> reports_;
};

}  // namespace tivro
