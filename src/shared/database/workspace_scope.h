#pragma once
// How scoped operations read a workspace id: trimmed, and blank means no workspace (the legacy
// rows whose workspace_id is NULL, or the plain settings key).
#include "platform/async/errors.h"
#include "platform/sql/column.h"
#include "state/settings/workspace_setting_key.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tivro {

// `column` = W, or `column` IS NULL without a workspace (W already normalised).
SqlWhere inWorkspace(const ColumnRef& column, const std::optional<QString>& workspaceId, bool qualified = false);

}  // namespace tivro
