#pragma once
// A benchmark killed by a timeout cannot remove its temporary folders, and some hold a
// gigabyte. Each run keeps them under <temp>/tivro-bench/<pid> (TMPDIR points there while it
// runs), removes that folder when it ends, and first removes the folders of runs whose process
// is gone.
#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <csignal>

namespace tivro::bench {

class ScratchTempFolder {
 public:
  ScratchTempFolder() {
    const QString base = QDir::tempPath() + QStringLiteral("/tivro-bench");
    const QDir parent(base);
    for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool ok = false;
      const qint64 pid = name.toLongLong(&ok);
      if (ok && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        QDir(parent.filePath(name)).removeRecursively();
      }
    }
    path_ = parent.filePath(QString::number(QCoreApplication::applicationPid()));
    QDir().mkpath(path_);
    qputenv("TMPDIR", QFile::encodeName(path_));
  }
  ~ScratchTempFolder() { QDir(path_).removeRecursively(); }
  ScratchTempFolder(const ScratchTempFolder&) = delete;
  ScratchTempFolder& operator=(const ScratchTempFolder&) = delete;

 private:
  QString path_;
};

}  // namespace tivro::bench
