#pragma once
#include "platform/sql/sql_value.h"

#include <QStringList>

namespace tivro {

class SqlResultRow;

// The rows of one query: column names and the values, row after row.
class SqlResult {
 public:
  SqlResult() = default;
  SqlResult(QStringList columnNames, std::vector<SqlValue> values);

  const QStringList& columnNames() const { return columnNames_; }
  int columnCount() const { return int(columnNames_.size()); }
  int rowCount() const { return columnNames_.isEmpty() ? 0 : int(values_.size()) / columnCount(); }
  bool isEmpty() const { return rowCount() == 0; }
  const SqlValue& value(int row, int column) const { return values_[std::size_t(row) * columnCount() + column]; }
  // The index of the first column of that name, or -1.
  int columnIndex(const QString& name) const { return int(columnNames_.indexOf(name)); }
  SqlResultRow row(int row) const;

  std::vector<SqlValue>& values() { return values_; }
  const std::vector<SqlValue>& values() const { return values_; }

 private:
  QStringList columnNames_;
  std::vector<SqlValue> values_;
};

// One row of a result, read by result-column name. Valid while its result lives.
class SqlResultRow {
 public:
  SqlResultRow(const SqlResult* result, int row) : result_(result), row_(row) {}

  // The value under that result-column name, or nullptr when the row has no such column.
  const SqlValue* find(const QString& name) const;
  const SqlValue& operator[](int column) const { return result_->value(row_, column); }
  const SqlResult& result() const { return *result_; }
  int index() const { return row_; }

 private:
  const SqlResult* result_;
  int row_;
};

// Reads one row into a row class: the value of each table column by its position in the
// table's declaration, already looked up under the result's column names.
class RowReader {
 public:
  RowReader(const SqlValue* rowValues, const int* columnIndices)
      : values_(rowValues), indices_(columnIndices) {}
  // nullptr when the result has no column for it.
  const SqlValue* value(int column) const {
    const int index = indices_[column];
    return index < 0 ? nullptr : values_ + index;
  }

 private:
  const SqlValue* values_;
  const int* indices_;
};

}  // namespace tivro
