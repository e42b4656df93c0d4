#include "platform/sql/sql_batch.h"

namespace tivro {

namespace {
// Big enough to keep the worker busy, small enough that it starts early.
constexpr std::size_t kChunkSteps = 1024;
}  // namespace

void SqlBatch::add(const QString& sql, std::size_t offset, TableUpdate update, QStringList declared) {
  // Runs of the same statement share one text, so the worker binds one prepared statement.
  if (statements_.isEmpty() || statements_.constLast() != sql) statements_ << sql;
  steps_.push_back({int(statements_.size()) - 1, offset, values_.size() - offset});
  ++total_;
  if (!reports_.empty() && declared.isEmpty() && reports_.back().declaredTables.isEmpty() &&
      reports_.back().update == update) {
    ++reports_.back().count;
  } else {
    reports_.push_back({std::move(update), std::move(declared)});
  }
  if (steps_.size() >= kChunkSteps) flush();
}

void SqlBatch::flush() {
  if (steps_.empty()) return;
  sent_ = true;
  send_(Chunk{std::exchange(statements_, {}), std::exchange(steps_, {}), std::exchange(values_, {})});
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
