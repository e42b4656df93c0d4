/*
 * Builds the new content beside the target and swaps it in when complete: create, write, flush,
 * copy the mode, close, rename, flush the folder. The order matters, since a rename before the
 * flush could leave the target name on content that a power loss cuts short. Failures up to the
 * rename remove the temporary file and return the system's error text.
 */
#include "platform/fs/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivro {

namespace {

QString errnoText(const char* what) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  // write() may take fewer bytes than asked: if it takes 4096 of 10000, the loop goes on with the
  // remaining 5904. An interrupted call that wrote nothing is repeated.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

AtomicWriteResult writeFileAtomically(const QString& path, const QByteArray& data) {
  const QFileInfo info(path);
  const QString dir = info.absolutePath();
  // The same folder keeps the rename within one file system. For /d/a.json and the random value 42
  // the name is /d/.a.json.tmp-0000002a.
  const QString tmp = QStringLiteral("%1/.%2.tmp-%3")
                          .arg(dir, info.fileName())
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  const QByteArray tmpName = QFile::encodeName(tmp);
  // O_EXCL makes a name that already exists an error instead of overwriting that file.
  const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {false, errnoText("cannot create temporary file")};

  auto fail = [&](const char* what) {
    // The text is built first, because close() and unlink() can change errno.
    AtomicWriteResult r{false, errnoText(what)};
    ::close(fd);
    ::unlink(tmpName.constData());
    return r;
  };
  if (!writeAll(fd, data)) return fail("cannot write temporary file");
  if (::fsync(fd) != 0) return fail("cannot flush temporary file");
  // Keep the permissions of the file being replaced.
  struct stat old {};
  // The mask drops the file type bits: mode 0100644 gives 0644. A target that does not exist yet
  // keeps the 0600 from open().
  if (::stat(QFile::encodeName(path).constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  if (::close(fd) != 0) {
    AtomicWriteResult r{false, errnoText("cannot close temporary file")};
    ::unlink(tmpName.constData());
    return r;
  }
  if (::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
    AtomicWriteResult r{false, errnoText("cannot replace file")};
    ::unlink(tmpName.constData());
    return r;
  }
  // Make the rename itself durable.
  const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The content is already in place here, so a folder that cannot be opened or flushed does not
  // turn the result into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {true, {}};
}

}  // namespace tivro
