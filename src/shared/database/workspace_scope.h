#pragma once
// How scoped operations read a workspace id: trimmed, and blank means no workspace (the legacy
// rows whose workspace_id is NULL, or the plain settings key).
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

// A call refused for one of its arguments; nothing was changed.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(QString name, QString value, QString message);
  const QString& name() const { return name_; }
  const QString& value() const { return value_; }
  const QString& message() const { return message_; }

 private:
  QString name_;
  QString value_;
  QString message_;
};

}  // namespace tivro
