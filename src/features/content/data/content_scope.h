#pragma once
#include <QString>
#include <memory>

#include "shared/settings/presentation_transition.h"
#include "platform/async/clock.h"
#include "shared/database/tivro_database.h"

namespace tivro {

// What every content statement needs: the database, the workspace it is bound to and the
// clock. Copied into each operation, so an operation outlives the repository that started it.
struct ContentScope {
  std::shared_ptr<TivroDatabase> db;
  QString workspaceId;  // trimmed; empty = rows without workspace
  std::shared_ptr<const Clock> clock;
  std::optional<SqlExecutor> transaction{};  // set: statements join that transaction

  // Where statements run: the transaction when one is set, else the database.
  const SqlExecutor& run() const {
    if (transaction) return *transaction;
    return *db;
  }
  ContentScope inTransaction(const SqlExecutor& tx) const { return {db, workspaceId, clock, tx}; }

  bool hasWorkspace() const { return !workspaceId.isEmpty(); }
  // The workspace condition on a column.
  SqlWhere in(const ColumnRef& column) const {
    return hasWorkspace() ? column.equals(workspaceId) : column.isNull();
  }
  // The same in raw SQL over `qualifiedColumn`; its parameter (if any) goes into `params`.
  QString inSql(const QString& qualifiedColumn, SqlParams& params) const {
    if (!hasWorkspace()) return qualifiedColumn + QStringLiteral(" IS NULL");
    params.push_back(workspaceId);
    return qualifiedColumn + QStringLiteral(" = ?");
  }
  // The value stored in `workspace_id` of new rows.
  std::optional<QString> workspaceValue() const {
    return hasWorkspace() ? std::optional<QString>(workspaceId) : std::nullopt;
  }
  qint64 now() const { return clock->nowMs(); }
};

// The workspace's default library, created when it has none.
QCoro::Task<QString> ensureDefaultLibraryId(ContentScope scope);
// The workspace's default transition for new presentations.
QCoro::Task<PresentationTransition> defaultPresentationTransition(ContentScope scope);

}  // namespace tivro
