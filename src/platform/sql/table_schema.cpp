/*
 * Builds the badRow errors that stop the reading of a row, naming the table and column concerned.
 */
#include "platform/sql/table_schema.h"

namespace tivro::sqlschema {

void throwBadValue(const TableInfo& info, int column, const SqlValue& value) {
  const ColumnDefinition& c = info.columns()[std::size_t(column)];
  throw SqlError(SqlErrorKind::badRow, QStringLiteral("The value %1 of %2.%3 cannot be read as %4")
                                           .arg(value.toString(), info.name(), c.sqlName, c.sqlType()));
}

void throwNullInNotNull(const TableInfo& info, int column) {
  const ColumnDefinition& c = info.columns()[std::size_t(column)];
  throw SqlError(SqlErrorKind::badRow,
                 QStringLiteral("The NOT NULL column %1.%2 was read as null").arg(info.name(), c.sqlName));
}

// Shortest form that still reads back as the same double: 0.1 gives "0.1" and 2.0 gives "2".
QString realText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace tivro::sqlschema
