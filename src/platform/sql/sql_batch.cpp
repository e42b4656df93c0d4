#include "platform/sql/sql_batch.h"

namespace tivro {

void SqlBatch::add(const QString& sql, std::size_t offset, TableUpdate update, QStringList declared) {
  // Runs of the same statement share one text, so the worker binds one prepared statement.
  if (statements_.isEmpty() || statements_.constLast() != sql) statements_ << sql;
  steps_.push_back({int(statements_.size()) - 1, offset, values_.size() - offset});
  reports_.push_back({std::move(update), std::move(declared)});
}

void SqlBatch::deleteWhere(const SqlTable& table, const SqlWhere& where) {
  const std::size_t offset = values_.size();
  values_.insert(values_.end(), where.params.begin(), where.params.end());
  add(deleteSql(table.info(), where.sql), offset, {table.info().name(), TableUpdateKind::deletion});
}

void SqlBatch::execute(const QString& sql, const SqlParams& params, const QStringList& changedTables) {
  const std::size_t offset = values_.size();
  values_.insert(values_.end(), params.begin(), params.end());
  add(sql, offset, {}, changedTables);
}

}  // namespace tivro
