/*
 * Builds results and hands out rows that point back into them, so a lookup copies no value.
 */
#include "platform/sql/sql_result.h"

namespace tivro {

SqlResult::SqlResult(QStringList columnNames, std::vector<SqlValue> values)
    : columnNames_(std::move(columnNames)), values_(std::move(values)) {}

SqlResultRow SqlResult::row(int row) const { return SqlResultRow(this, row); }

const SqlValue* SqlResultRow::find(const QString& name) const {
  const int column = result_->columnIndex(name);
  // An unknown name gives nullptr, while a stored NULL gives a pointer to a null value.
  return column < 0 ? nullptr : &result_->value(row_, column);
}

}  // namespace tivro
