/*
 * Builds the keys of scoped settings from a row key and a workspace id.
 */
#include "state/settings/workspace_setting_key.h"

namespace tivro {

std::optional<QString> normalizeWorkspaceId(const std::optional<QString>& workspaceId) {
  if (!workspaceId) return std::nullopt;
  QString trimmed = workspaceId->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

QString workspaceSettingKey(const QString& key, const std::optional<QString>& workspaceId) {
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  // " lib1 " with "macro.store" gives "workspace.lib1.macro.store"; a blank id gives
  // "macro.store".
  return w ? workspaceSettingsPrefix(*w) + key : key;
}

// Uses the id as given, so an untrimmed one yields a prefix that no scoped key has.
QString workspaceSettingsPrefix(const QString& workspaceId) {
  return QStringLiteral("workspace.") + workspaceId + QLatin1Char('.');
}

}  // namespace tivro
