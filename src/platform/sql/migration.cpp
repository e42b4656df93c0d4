/*
 * Builds each statement from the current table or column declaration and awaits it on the executor
 * before going on.
 */
#include "platform/sql/migration.h"

#include "platform/sql/sql_executor.h"

namespace tivro {

QCoro::Task<void> Migrator::createTable(const SqlTable& table) {
  co_await executor_.execute(table.createTableStatement());
}

QCoro::Task<void> Migrator::createAll(std::vector<const SqlTable*> tables) {
  // Only pointers are held, so the tables must outlive the task.
  for (const SqlTable* table : tables) co_await createTable(*table);
}

QCoro::Task<void> Migrator::addColumn(const SqlTable& table, const ColumnRef& column) {
  co_await executor_.execute(addColumnStatement(table.aliasedName(), column.definition()));
}

}  // namespace tivro
