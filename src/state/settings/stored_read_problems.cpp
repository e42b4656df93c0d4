#include "state/settings/stored_read_problems.h"

#include "state/settings/workspace_setting_key.h"

namespace tivro {

void StoredReadProblems::noteText(const QString& key, const QString& problem) {
  if (key.isEmpty() || state().value(key) == problem) return;
  QMap<QString, QString> next = state();
  if (problem.isEmpty())
    next.remove(key);
  else
    next.insert(key, problem);
  setState(std::move(next));
}

QStringList storedRowProblems(const QMap<QString, QString>& problems, const QStringList& rows,
                              const std::optional<QString>& workspaceId) {
  QStringList out;
  for (auto it = problems.cbegin(); it != problems.cend(); ++it) {
    const QString& key = it.key();
    for (const QString& row : rows) {
      if (key == row || key == workspaceSettingKey(row, workspaceId)) {
        out << it.value();
        break;
      }
    }
  }
  return out;
}

}  // namespace tivro
