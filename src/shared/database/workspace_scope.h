#pragma once
// How scoped operations read a workspace id: trimmed, and blank means no workspace (the legacy
// rows whose workspace_id is NULL, or the plain settings key).
#include "platform/async/errors.h"
#include "platform/sql/column.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tivro {

inline constexpr const char* kComputerWorkspaceId = "org.default";

std::optional<QString> normalizeWorkspaceId(const std::optional<QString>& workspaceId);

// "workspace." W "." key with a workspace; the plain key without one.
QString workspaceSettingKey(const QString& key, const std::optional<QString>& workspaceId);
// "workspace." W ".": the first characters of every scoped key of W.
QString workspaceSettingsPrefix(const QString& workspaceId);

// `column` = W, or `column` IS NULL without a workspace (W already normalised).
SqlWhere inWorkspace(const ColumnRef& column, const std::optional<QString>& workspaceId, bool qualified = false);

}  // namespace tivro
