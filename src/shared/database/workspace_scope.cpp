#include "shared/database/workspace_scope.h"

namespace tivro {

std::optional<QString> normalizeWorkspaceId(const std::optional<QString>& workspaceId) {
  if (!workspaceId) return std::nullopt;
  QString trimmed = workspaceId->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

QString workspaceSettingKey(const QString& key, const std::optional<QString>& workspaceId) {
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  return w ? workspaceSettingsPrefix(*w) + key : key;
}

QString workspaceSettingsPrefix(const QString& workspaceId) {
  return QStringLiteral("workspace.") + workspaceId + QLatin1Char('.');
}

SqlWhere inWorkspace(const ColumnRef& column, const std::optional<QString>& workspaceId, bool qualified) {
  return workspaceId ? column.equals(*workspaceId, qualified) : column.isNull(qualified);
}

ArgumentError::ArgumentError(QString name, QString value, QString message)
    : std::invalid_argument((message + QStringLiteral(" (") + name + QStringLiteral(": ") + value + QLatin1Char(')'))
                                .toStdString()),
      name_(std::move(name)),
      value_(std::move(value)),
      message_(std::move(message)) {}

}  // namespace tivro
