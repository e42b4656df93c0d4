#pragma once
// How scoped settings read a workspace id: trimmed, and blank means no workspace (the plain key).
#include <QString>

#include <optional>

namespace tivro {

// The computer library: the workspace of everything not in a church library.
inline const QString kComputerWorkspaceId = QStringLiteral("org.default");

std::optional<QString> normalizeWorkspaceId(const std::optional<QString>& workspaceId);

// "workspace." W "." key with a workspace; the plain key without one.
QString workspaceSettingKey(const QString& key, const std::optional<QString>& workspaceId);
// "workspace." W ".": the first characters of every scoped key of W.
QString workspaceSettingsPrefix(const QString& workspaceId);

}  // namespace tivro
