#pragma once
#include "platform/sql/table.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace tivro {

class SqlExecutor;

// What the open found: the version stored in the file (0 for a new file) and the schema
// version of the program.
struct OpeningDetails {
  int versionBefore = 0;
  int schemaVersion = 0;
  bool wasCreated() const { return versionBefore == 0; }
  bool hadUpgrade() const { return versionBefore != 0 && versionBefore != schemaVersion; }
};

// Schema changes run while the file opens, on the connection, before any other statement.
// Thread affinity: the database owner's thread.
class Migrator {
 public:
  explicit Migrator(SqlExecutor& executor) : executor_(executor) {}

  // Runs statements of the migration (it holds the open's transaction).
  SqlExecutor& executor() { return executor_; }

  // CREATE TABLE IF NOT EXISTS under the table's aliased name.
  QCoro::Task<void> createTable(const SqlTable& table);
  // Creates each table in the given order, each finished before the next starts.
  QCoro::Task<void> createAll(std::vector<const SqlTable*> tables);
  // ALTER TABLE ... ADD COLUMN with the column's current definition.
  QCoro::Task<void> addColumn(const SqlTable& table, const ColumnRef& column);

 private:
  SqlExecutor& executor_;
};

// The three steps run when the file opens. A new file (stored version 0) runs onCreate, any
// other version than the schema's runs onUpgrade(stored, schema); both run in one transaction
// together with the write of the new version, which is skipped when the stored version is
// above the schema's (a newer program's file keeps its mark). beforeOpen then runs on every
// open, outside any transaction.
struct MigrationStrategy {
  std::function<QCoro::Task<void>(Migrator&)> onCreate;
  std::function<QCoro::Task<void>(Migrator&, int from, int to)> onUpgrade;
  std::function<QCoro::Task<void>(SqlExecutor&, OpeningDetails)> beforeOpen;
};

}  // namespace tivro
