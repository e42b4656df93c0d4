/*
 * Joins a workspace id and a content generation into one key: "w1" and 3 give "w1#3".
 */
#include "features/account/state/library_session_key_provider.h"

namespace tivro {

QString librarySessionKey(const QString& workspaceId, qint64 contentGeneration) {
  return workspaceId + QLatin1Char('#') + QString::number(contentGeneration);
}

}  // namespace tivro
