/*
 * Chooses equality or IS NULL by whether an id is present, not by its text.
 */
#include "shared/database/workspace_scope.h"

namespace tivro {

SqlWhere inWorkspace(const ColumnRef& column, const std::optional<QString>& workspaceId, bool qualified) {
  return workspaceId ? column.equals(*workspaceId, qualified) : column.isNull(qualified);
}

}  // namespace tivro
