#include "platform/fs/work_folder.h"

#include <QDir>
#include <QMutex>
#include <QSet>

namespace tivro {
namespace {

struct OpenFolders {
  QMutex mutex;
  QSet<QString> paths;
  // At the process's end: the pool's work has been waited for by then, so nothing writes there.
  ~OpenFolders() {
    for (const QString& path : std::as_const(paths)) QDir(path).removeRecursively();
  }
};

OpenFolders& openFolders() {
  static OpenFolders folders;
  return folders;
}

}  // namespace

WorkFolder::WorkFolder(const QString& prefix) : folder_(QDir::tempPath() + u'/' + prefix + QStringLiteral("_XXXXXX")) {
  if (!folder_.isValid()) return;
  OpenFolders& folders = openFolders();
  const QMutexLocker lock(&folders.mutex);
  folders.paths.insert(folder_.path());
}

WorkFolder::~WorkFolder() { remove(); }

void WorkFolder::remove() {
  if (!folder_.isValid()) return;
  {
    OpenFolders& folders = openFolders();
    const QMutexLocker lock(&folders.mutex);
    folders.paths.remove(folder_.path());
  }
  folder_.remove();
}

}  // namespace tivro
