#pragma once
#include "platform/sql/column.h"
#include "platform/sql/sql_result.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace tivro {

class SqlDatabase;

// The fixed description of one table: columns in declaration order (also their order in
// CREATE TABLE), keys and table constraints. One static instance per table.
class TableInfo {
 public:
  TableInfo(QString name, std::vector<ColumnDefinition> columns, const QStringList& primaryKey,
            const std::vector<QStringList>& uniqueKeys = {}, QStringList customConstraints = {});

  const QString& name() const { return name_; }
  const std::vector<ColumnDefinition>& columns() const { return columns_; }
  int columnCount() const { return int(columns_.size()); }
  const std::vector<int>& primaryKey() const { return primaryKey_; }
  const std::vector<std::vector<int>>& uniqueKeys() const { return uniqueKeys_; }
  const QStringList& customConstraints() const { return customConstraints_; }
  int indexOf(const QString& sqlName) const;

  bool hasAutoNumberedColumn() const { return autoNumbered_; }
  // Companions of tables keyed otherwise carry SQLite's row id as a last member.
  bool companionHasRowid() const { return !autoNumbered_; }
  quint64 requiredOnInsertMask() const { return requiredMask_; }
  quint64 notNullMask() const { return notNullMask_; }

  // CREATE TABLE IF NOT EXISTS under `tableName` (the SQL name, or an alias for a copy).
  QString createTableStatement(const QString& tableName) const;
  QString createTableStatement() const { return createTableStatement(name_); }

 private:
  QString name_;
  std::vector<ColumnDefinition> columns_;
  std::vector<int> primaryKey_;
  std::vector<std::vector<int>> uniqueKeys_;
  QStringList customConstraints_;
  bool autoNumbered_ = false;
  quint64 requiredMask_ = 0;
  quint64 notNullMask_ = 0;
};

QString addColumnStatement(const QString& tableName, const ColumnDefinition& column);

// Which members of one companion are present, and which present ones hold null. Bit i is the
// column at declaration position i; the bit after the last column is `rowid`.
struct PresentColumns {
  quint64 present = 0;
  quint64 nulls = 0;
  void add(int index, bool isNull) {
    present |= quint64(1) << index;
    if (isNull) nulls |= quint64(1) << index;
  }
  bool has(int index) const { return present & (quint64(1) << index); }
};

struct IntegrityFailure {
  QString fieldName;
  QString message;
  bool operator==(const IntegrityFailure&) const = default;
};

std::vector<IntegrityFailure> checkIntegrity(const TableInfo& info, const PresentColumns& columns,
                                             bool isInserting);
// "Sorry, <companion> cannot be used for that because:" and one line per failure.
QString integrityErrorMessage(const QString& companionText, const std::vector<IntegrityFailure>& failures);

// A companion's values in declaration order, as `toColumns` gives them.
using ColumnMap = std::vector<std::pair<QString, SqlValue>>;

// One table object: a table of one database under an optional alias.
class SqlTable {
 public:
  SqlTable(SqlDatabase* database, const TableInfo& info, QString alias = {})
      : database_(database), info_(&info), alias_(std::move(alias)) {}

  SqlDatabase* database() const { return database_; }
  const TableInfo& info() const { return *info_; }
  const QString& actualTableName() const { return info_->name(); }
  const QString& aliasedName() const { return alias_.isEmpty() ? info_->name() : alias_; }

  ColumnRef column(int index) const { return ColumnRef(&info_->columns()[std::size_t(index)], aliasedName()); }
  std::vector<ColumnRef> columns() const;
  std::vector<ColumnRef> primaryKey() const;
  std::vector<std::vector<ColumnRef>> uniqueKeys() const;
  const QStringList& customConstraints() const { return info_->customConstraints(); }

  // The CREATE TABLE statement under the aliased name (the copy made by a rebuild).
  QString createTableStatement() const { return info_->createTableStatement(aliasedName()); }

 private:
  SqlDatabase* database_;
  const TableInfo* info_;
  QString alias_;
};

// For tables that nothing writes.
struct NoCompanion {};

// Indices of the table's columns among a result's columns, with an optional table prefix:
// with prefix "t" the column `id` is read from the result column "t.id" only.
std::vector<int> resultColumnIndices(const TableInfo& info, const SqlResult& result,
                                     const QString& tablePrefix = {});

template <class Row>
std::vector<Row> mapRows(const TableInfo& info, const SqlResult& result, const QString& tablePrefix = {}) {
  const std::vector<int> indices = resultColumnIndices(info, result, tablePrefix);
  std::vector<Row> rows;
  rows.reserve(std::size_t(result.rowCount()));
  const int width = result.columnCount();
  for (int r = 0; r < result.rowCount(); ++r)
    rows.push_back(Row::read(RowReader(result.values().data() + std::size_t(r) * width, indices.data())));
  return rows;
}

// Table object of a row class and its companion.
template <class RowT, class CompanionT>
class TypedTable : public SqlTable {
 public:
  using Row = RowT;
  using Companion = CompanionT;
  using SqlTable::SqlTable;

  // The failures of the integrity check; empty when the companion may be written.
  std::vector<IntegrityFailure> validateIntegrity(const Companion& companion, bool isInserting) const {
    std::vector<SqlValue> values;
    PresentColumns present;
    companion.appendValues(values, present);
    return checkIntegrity(info(), present, isInserting);
  }

  // Builds a row object from one result row; a NULL in a NOT NULL column throws badRow.
  Row map(const SqlResultRow& row, const QString& tablePrefix = {}) const {
    const std::vector<int> indices = resultColumnIndices(info(), row.result(), tablePrefix);
    const auto* values = row.result().values().data() + std::size_t(row.index()) * row.result().columnCount();
    return Row::read(RowReader(values, indices.data()));
  }
};

}  // namespace tivro
