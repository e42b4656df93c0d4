/*
 * Turns column definitions into the SQL text of declarations and conditions. Names pass through
 * quoteIdentifier, and default values are written out as literals, while condition values travel
 * as parameters beside their ? marks. The builders start from notNull and adjust its result;
 * conditions combine with && and ||, which keep marks and parameters in the same order.
 */
#include "platform/sql/column.h"

#include <QLocale>
#include <QStringList>

namespace tivro {

// A quote inside the name is doubled: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ColumnDefinition::sqlType() const {
  switch (kind) {
    case ColumnKind::text: return QStringLiteral("TEXT");
    case ColumnKind::real: return QStringLiteral("REAL");
    case ColumnKind::integer:
    case ColumnKind::boolean: return QStringLiteral("INTEGER");
  }
  return {};
}

QString ColumnDefinition::defaultLiteral() const {
  // An absent default and a null one both read NULL here; definitionSql writes a DEFAULT only for
  // the latter.
  if (!sqlDefault || sqlDefault->isNull()) return QStringLiteral("NULL");
  const SqlValue& v = *sqlDefault;
  switch (kind) {
    case ColumnKind::text: {
      QString text = v.toString();
      text.replace(QLatin1Char('\''), QLatin1String("''"));
      return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    case ColumnKind::boolean:
      // Any non-zero number counts as true; text gives 0.
      return (v.isInteger() ? v.integer() != 0 : v.isReal() && v.real() != 0) ? QStringLiteral("1")
                                                                              : QStringLiteral("0");
    case ColumnKind::integer:
      // A real loses its fraction: 2.9 is written as 2.
      return QString::number(v.isReal() ? qint64(v.real()) : v.integer());
    case ColumnKind::real: {
      const double d = v.isReal() ? v.real() : double(v.integer());
      QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
      // Keeps the literal a real: 3 is written 3.0, while 0.5 and 1e+20 stay as they are.
      if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QLatin1String(".0");
      return s;
    }
  }
  return {};
}

QString ColumnDefinition::definitionSql() const {
  QString sql = quoteIdentifier(sqlName) + QLatin1Char(' ') + sqlType();
  sql += nullable ? QLatin1String(" NULL") : QLatin1String(" NOT NULL");
  if (sqlDefault) sql += QLatin1String(" DEFAULT ") + defaultLiteral();
  if (!constraint.isEmpty()) sql += QLatin1Char(' ') + constraint;
  return sql;
}

QString ColumnDefinition::fieldNameFor(const QString& sqlName) {
  QString field;
  field.reserve(sqlName.size());
  bool upper = false;
  for (const QChar c : sqlName) {
    if (c == QLatin1Char('_')) {
      // Leading underscores vanish and a run counts once: deck_id gives deckId, _id gives id, a__b
      // gives aB.
      upper = !field.isEmpty();
      continue;
    }
    field += upper ? c.toUpper() : c;
    upper = false;
  }
  return field;
}

ColumnDefinition ColumnDefinition::notNull(QString sqlName, ColumnKind kind) {
  ColumnDefinition c;
  // Must come before the next line moves the name away.
  c.fieldName = fieldNameFor(sqlName);
  c.sqlName = std::move(sqlName);
  c.kind = kind;
  if (kind == ColumnKind::boolean)
    c.constraint = QStringLiteral("CHECK (%1 IN (0, 1))").arg(quoteIdentifier(c.sqlName));
  return c;
}

ColumnDefinition ColumnDefinition::nullableColumn(QString sqlName, ColumnKind kind) {
  // A boolean's check still admits NULL, since SQL fails a CHECK only on a false result.
  ColumnDefinition c = notNull(std::move(sqlName), kind);
  c.nullable = true;
  return c;
}

ColumnDefinition ColumnDefinition::autoIncrementId(QString sqlName) {
  ColumnDefinition c = notNull(std::move(sqlName), ColumnKind::integer);
  c.constraint = QStringLiteral("PRIMARY KEY AUTOINCREMENT");
  c.autoNumbered = true;
  return c;
}

ColumnDefinition ColumnDefinition::withDefault(SqlValue value) && {
  sqlDefault = std::move(value);
  return std::move(*this);
}

// Replaces an earlier constraint instead of adding to it, the 0/1 check of a boolean included.
ColumnDefinition ColumnDefinition::withConstraint(QString text) && {
  constraint = std::move(text);
  return std::move(*this);
}

namespace {
SqlWhere joinConditions(SqlWhere a, SqlWhere b, QLatin1String op) {
  if (a.sql.isEmpty()) return b;
  if (b.sql.isEmpty()) return a;
  // Brackets keep each side whole: a OR b joined with c by AND becomes (a OR b) AND (c).
  SqlWhere joined{QLatin1Char('(') + a.sql + QLatin1String(") ") + op + QLatin1String(" (") + b.sql +
                      QLatin1Char(')'),
                  std::move(a.params)};
  // The second side's parameters follow the first's, as their marks do in the text.
  joined.params.insert(joined.params.end(), std::make_move_iterator(b.params.begin()),
                       std::make_move_iterator(b.params.end()));
  return joined;
}
}  // namespace

SqlWhere operator&&(SqlWhere a, SqlWhere b) {
  return joinConditions(std::move(a), std::move(b), QLatin1String("AND"));
}

SqlWhere operator||(SqlWhere a, SqlWhere b) {
  // An empty condition matches every row, so "every row or x" is still every row.
  if (a.sql.isEmpty() || b.sql.isEmpty()) return {};
  return joinConditions(std::move(a), std::move(b), QLatin1String("OR"));
}

QString ColumnRef::sql(bool qualified) const {
  const QString column = quoteIdentifier(definition_->sqlName);
  return qualified ? quoteIdentifier(qualifier_) + QLatin1Char('.') + column : column;
}

// A null value matches no row, since = NULL is never true in SQL; isNull is for that.
SqlWhere ColumnRef::equals(SqlValue value, bool qualified) const {
  return {sql(qualified) + QLatin1String(" = ?"), {std::move(value)}};
}

SqlWhere ColumnRef::isNull(bool qualified) const { return {sql(qualified) + QLatin1String(" IS NULL"), {}}; }

SqlWhere ColumnRef::isNotNull(bool qualified) const {
  return {sql(qualified) + QLatin1String(" IS NOT NULL"), {}};
}

SqlWhere ColumnRef::isIn(const SqlParams& values, bool qualified) const {
  // No values match no row; empty text would mean every row.
  if (values.empty()) return {QStringLiteral("0"), {}};
  QStringList marks;
  for (std::size_t i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  return {sql(qualified) + QLatin1String(" IN (") + marks.join(QLatin1String(", ")) + QLatin1Char(')'), values};
}

}  // namespace tivro
