/*
 * Turns the declared description of a table into key positions, bit masks and SQL text. The
 * TableInfo constructor resolves key names and builds the masks once; later calls work from those.
 * In each mask bit i stands for the column at declaration position i, the same numbering
 * PresentColumns uses, so checkIntegrity can compare a companion with the table by plain bit
 * operations. The SqlTable methods turn stored positions into column references under the table's
 * alias.
 */
#include "platform/sql/table.h"

#include "platform/sql/sql_value.h"

namespace tivro {

namespace {
// Keeps the order of `names`, so a composite key appears in CREATE TABLE in the order it was
// declared.
std::vector<int> columnIndicesOf(const TableInfo& info, const QStringList& names) {
  std::vector<int> indices;
  for (const QString& name : names) {
    const int index = info.indexOf(name);
    Q_ASSERT_X(index >= 0, "TableInfo", "key names an unknown column");
    indices.push_back(index);
  }
  return indices;
}

QString quotedColumnList(const TableInfo& info, const std::vector<int>& indices) {
  QStringList names;
  for (int index : indices) names << quoteIdentifier(info.columns()[std::size_t(index)].sqlName);
  return names.join(QLatin1String(", "));
}
}  // namespace

TableInfo::TableInfo(QString name, std::vector<ColumnDefinition> columns, const QStringList& primaryKey,
                     const std::vector<QStringList>& uniqueKeys, QStringList customConstraints)
    : name_(std::move(name)), columns_(std::move(columns)), customConstraints_(std::move(customConstraints)) {
  // Each column needs its own bit in a 64-bit mask, and `rowid` takes the bit after the last one:
  // 62 columns use bits 0 to 61 and leave bit 62 for `rowid`.
  Q_ASSERT(columns_.size() < 63);
  // Looks names up in columns_ through indexOf, so it must come after the initializer list has
  // filled them.
  primaryKey_ = columnIndicesOf(*this, primaryKey);
  for (const QStringList& key : uniqueKeys) uniqueKeys_.push_back(columnIndicesOf(*this, key));
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const ColumnDefinition& c = columns_[i];
    autoNumbered_ = autoNumbered_ || c.autoNumbered;
    // With three columns of which the second and third are required, requiredMask_ ends up as
    // binary 110, which is 6.
    if (c.requiredOnInsert()) requiredMask_ |= quint64(1) << i;
    if (!c.nullable) notNullMask_ |= quint64(1) << i;
  }
}

int TableInfo::indexOf(const QString& sqlName) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].sqlName == sqlName) return int(i);
  return -1;
}

QString TableInfo::createTableStatement(const QString& tableName) const {
  QStringList parts;
  for (const ColumnDefinition& c : columns_) parts << c.definitionSql();
  // SQLite rejects a table with two primary keys, so the table-level clause is left out as soon as
  // a column is auto-numbered, even if primaryKey_ is filled.
  if (!autoNumbered_ && !primaryKey_.empty())
    parts << QLatin1String("PRIMARY KEY (") + quotedColumnList(*this, primaryKey_) + QLatin1Char(')');
  for (const auto& key : uniqueKeys_)
    parts << QLatin1String("UNIQUE (") + quotedColumnList(*this, key) + QLatin1Char(')');
  parts << customConstraints_;
  return QLatin1String("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(tableName) + QLatin1String(" (") +
         parts.join(QLatin1String(", ")) + QLatin1String(");");
}

QString addColumnStatement(const QString& tableName, const ColumnDefinition& column) {
  return QLatin1String("ALTER TABLE ") + quoteIdentifier(tableName) + QLatin1String(" ADD COLUMN ") +
         column.definitionSql() + QLatin1Char(';');
}

std::vector<IntegrityFailure> checkIntegrity(const TableInfo& info, const PresentColumns& columns,
                                             bool isInserting) {
  std::vector<IntegrityFailure> failures;
  const quint64 nullInNotNull = columns.nulls & info.notNullMask();
  // An update may leave columns out, so absence counts only for inserts. With required mask 6 and
  // present bits 3, 6 & ~3 is 4: only the third column is missing.
  const quint64 missing = isInserting ? info.requiredOnInsertMask() & ~columns.present : 0;
  if (!(nullInNotNull | missing)) return failures;
  for (int i = 0; i < info.columnCount(); ++i) {
    const quint64 bit = quint64(1) << i;
    const QString& field = info.columns()[std::size_t(i)].fieldName;
    // PresentColumns::add sets the present bit for nulls too, so a null column is never also
    // missing and yields one failure.
    if (nullInNotNull & bit) {
      failures.push_back({field, QStringLiteral("This column is not nullable and doesn't have a default value. "
                                                "Null fields thus can't be inserted.")});
    } else if (missing & bit) {
      failures.push_back({field, QStringLiteral("This value was required, but isn't present")});
    }
  }
  return failures;
}

QString integrityErrorMessage(const QString& companionText, const std::vector<IntegrityFailure>& failures) {
  QString message = QLatin1String("Sorry, ") + companionText + QLatin1String(" cannot be used for that because: \n");
  for (const IntegrityFailure& f : failures)
    message += QString::fromUtf8("\u2022 ") + f.fieldName + QLatin1String(": ") + f.message + QLatin1Char('\n');
  return message;
}

std::vector<ColumnRef> SqlTable::columns() const {
  std::vector<ColumnRef> refs;
  for (int i = 0; i < info_->columnCount(); ++i) refs.push_back(column(i));
  return refs;
}

std::vector<ColumnRef> SqlTable::primaryKey() const {
  std::vector<ColumnRef> refs;
  for (int i : info_->primaryKey()) refs.push_back(column(i));
  return refs;
}

std::vector<std::vector<ColumnRef>> SqlTable::uniqueKeys() const {
  std::vector<std::vector<ColumnRef>> keys;
  for (const auto& key : info_->uniqueKeys()) {
    std::vector<ColumnRef> refs;
    for (int i : key) refs.push_back(column(i));
    keys.push_back(std::move(refs));
  }
  return keys;
}

// Entry i belongs to declared column i, which lets rows be read in declaration order whatever
// order the SELECT used.
std::vector<int> resultColumnIndices(const TableInfo& info, const SqlResult& result, const QString& tablePrefix) {
  std::vector<int> indices;
  indices.reserve(std::size_t(info.columnCount()));
  const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
  for (const ColumnDefinition& c : info.columns()) indices.push_back(result.columnIndex(prefix + c.sqlName));
  return indices;
}

}  // namespace tivro
