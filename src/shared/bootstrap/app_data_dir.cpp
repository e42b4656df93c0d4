/*
 * Works out the data folder from the environment or the platform's data location; the coroutine
 * form returns the same answer without waiting.
 */
#include "shared/bootstrap/app_data_dir.h"

#include <QDir>
#include <QStandardPaths>

namespace tivro {

QString AppDataDir::resolveNow() {
  const QString overridden = qEnvironmentVariable("TIVRO_DATA_DIR").trimmed();
  // A blank value counts as unset; a relative one starts at the current directory.
  if (!overridden.isEmpty()) return QDir(overridden).absolutePath();
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir::cleanPath(base + QStringLiteral("/Tivro/Tivro"));
}

QCoro::Task<QString> AppDataDir::supportDirectoryPath() const { co_return resolveNow(); }

}  // namespace tivro
