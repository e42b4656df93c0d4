/*
 * Builds the text of INSERT, upsert, UPDATE, DELETE and SELECT statements from a table's
 * description, leaving values as question marks to be bound by position. A bit mask picks the
 * columns a write touches, and names and marks both follow ascending bit order, so the caller must
 * bind its values in that order. Nothing here runs SQL or keeps state.
 */
#include "platform/sql/statement_sql.h"

#include <QStringList>

namespace tivro {

namespace {
// The index one past the last column stands for the row id, so in a three-column table bit 3 of a
// mask means rowid.
QString columnName(const TableInfo& info, int index) {
  return index < info.columnCount() ? info.columns()[std::size_t(index)].sqlName : QStringLiteral("rowid");
}

// The loop runs to columnCount() inclusive to reach the rowid bit; the 64-bit mask therefore has
// room for at most 63 columns.
QStringList presentNames(const TableInfo& info, quint64 present) {
  QStringList names;
  for (int i = 0; i <= info.columnCount(); ++i)
    if (present & (quint64(1) << i)) names << quoteIdentifier(columnName(info, i));
  return names;
}

QString placeholders(qsizetype count) {
  QStringList marks;
  for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
  return marks.join(QLatin1String(", "));
}

QString whereClause(const QString& where) {
  return where.isEmpty() ? QString() : QLatin1String(" WHERE ") + where;
}
}  // namespace

QString insertSql(const TableInfo& info, quint64 present, InsertMode mode) {
  const QString verb = mode == InsertMode::insertOrIgnore ? QStringLiteral("INSERT OR IGNORE INTO ")
                                                          : QStringLiteral("INSERT INTO ");
  const QStringList names = presentNames(info, present);
  // SQLite does not accept an empty column list, so a row with no values given takes this form.
  if (names.isEmpty()) return verb + quoteIdentifier(info.name()) + QLatin1String(" DEFAULT VALUES");
  return verb + quoteIdentifier(info.name()) + QLatin1String(" (") + names.join(QLatin1String(", ")) +
         QLatin1String(") VALUES (") + placeholders(names.size()) + QLatin1Char(')');
}

QString upsertSql(const TableInfo& info, quint64 present, const std::vector<int>& target) {
  QStringList targetNames;
  quint64 targetBits = 0;
  for (int i : target) {
    targetNames << quoteIdentifier(columnName(info, i));
    targetBits |= quint64(1) << i;
  }
  QStringList assignments;
  for (int i = 0; i <= info.columnCount(); ++i) {
    const quint64 bit = quint64(1) << i;
    // Columns of the conflict target already match the existing row. With columns a, b, c, mask
    // 0b111 and target {0}, only b and c are assigned.
    if (!(present & bit) || (targetBits & bit)) continue;
    const QString name = quoteIdentifier(columnName(info, i));
    // "excluded" is the row that failed to insert, so the update reuses its values and needs no
    // further parameters.
    assignments << name + QLatin1String(" = \"excluded\".") + name;
  }
  QString sql = insertSql(info, present, InsertMode::insert) + QLatin1String(" ON CONFLICT (") +
                targetNames.join(QLatin1String(", ")) + QLatin1String(") DO ");
  sql += assignments.isEmpty() ? QStringLiteral("NOTHING")
                               : QLatin1String("UPDATE SET ") + assignments.join(QLatin1String(", "));
  return sql;
}

// At least one bit must be set, or the SET list is empty and the statement does not parse. Values
// for `where` bind after the assigned ones.
QString updateSql(const TableInfo& info, quint64 present, const QString& where) {
  QStringList assignments;
  for (const QString& name : presentNames(info, present)) assignments << name + QLatin1String(" = ?");
  return QLatin1String("UPDATE ") + quoteIdentifier(info.name()) + QLatin1String(" SET ") +
         assignments.join(QLatin1String(", ")) + whereClause(where);
}

// An empty `where` deletes every row.
QString deleteSql(const TableInfo& info, const QString& where) {
  return QLatin1String("DELETE FROM ") + quoteIdentifier(info.name()) + whereClause(where);
}

QString selectSql(const TableInfo& info, const SqlQuery& query, SqlParams& params) {
  QStringList names;
  for (const ColumnDefinition& c : info.columns()) names << quoteIdentifier(c.sqlName);
  QString sql = QLatin1String("SELECT ") + names.join(QLatin1String(", ")) + QLatin1String(" FROM ") +
                quoteIdentifier(info.name()) + whereClause(query.where.sql);
  if (!query.orderBy.empty()) {
    QStringList terms;
    for (const OrderTerm& t : query.orderBy)
      terms << t.column.sql() + (t.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    sql += QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
  }
  if (query.limit) {
    sql += QLatin1String(" LIMIT ?");
    // The limit's mark comes last in the text, so `params` must already hold the values for the
    // WHERE clause.
    params.push_back(*query.limit);
  }
  return sql;
}

}  // namespace tivro
