/*
 * Keeps the map of row problems current and picks from it those that concern given rows in one
 * workspace.
 */
#include "state/settings/stored_read_problems.h"

#include "state/settings/workspace_setting_key.h"

namespace tivro {

void StoredReadProblems::noteWords(const QString& key, const ProblemWords& problem) {
  // An absent key reads as default words, so a good read of a row without a problem ends here and
  // sets no new state.
  if (key.isEmpty() || state().value(key) == problem) return;
  QMap<QString, ProblemWords> next = state();
  if (problem.isEmpty())
    next.remove(key);
  else
    next.insert(key, problem);
  setState(std::move(next));
}

QList<ProblemWords> storedRowProblems(const QMap<QString, ProblemWords>& problems, const QStringList& rows,
                                      const std::optional<QString>& workspaceId) {
  QList<ProblemWords> out;
  for (auto it = problems.cbegin(); it != problems.cend(); ++it) {
    const QString& key = it.key();
    for (const QString& row : rows) {
      if (key == row || key == workspaceSettingKey(row, workspaceId)) {
        out << it.value();
        // A stored key adds its problem once, even when several rows match it.
        break;
      }
    }
  }
  return out;
}

}  // namespace tivro
