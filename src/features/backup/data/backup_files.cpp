/*
 * Hashes files and byte arrays, stamps files with size and time, and splits and renames paths.
 * fileStamp() decides what counts as a regular file, and the other existence checks and the
 * hashing go through it. The awaitable hash runs the blocking one on a worker, so both give the
 * same result and throw the same errors.
 */
#include "features/backup/data/backup_files.h"

#include <QFile>
#include <memory>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "features/media/services/sha256_stream.h"
#include "platform/async/worker_task.h"

namespace tivro {
namespace {

constexpr qint64 kHashChunk = 1 << 20;

using Digest = Sha256Stream;

qsizetype lastSeparator(const QString& path) { return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')); }

}  // namespace

QString sha256OfFileNow(const QString& path) {
  // The type is checked before the open, so a directory or pipe is refused instead of being read.
  QFile file(path);
  if (!isRegularFile(path) || !file.open(QIODevice::ReadOnly))
    throw FileSystemError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
  Digest digest;
  QByteArray buffer(kHashChunk, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(buffer.data(), kHashChunk);
    if (n < 0) throw FileSystemError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // A read of zero bytes is the end of the file, so an empty file yields the digest of no bytes.
    if (n == 0) break;
    digest.add(buffer.constData(), size_t(n));
  }
  return digest.hex();
}

QCoro::Task<QString> sha256OfFile(QString path) {
  const auto work = [path] { return sha256OfFileNow(path); };
  co_return co_await onWorker(work);
}

QString sha256HexNow(const QByteArray& bytes) {
  Digest digest;
  digest.add(bytes.constData(), size_t(bytes.size()));
  return digest.hex();
}

std::optional<FileStamp> fileStamp(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Nanoseconds count forward from tv_sec even before 1970, so the sum is a floor: -1 s with
  // 999999999 ns gives -1000 + 999 = -1 ms.
  const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec) / 1000000;
  return FileStamp{qint64(st.st_size), ms};
}

FileStamp requireFileStamp(const QString& path) {
  if (auto stamp = fileStamp(path)) return *stamp;
  throw FileSystemError(QStringLiteral("No file at %1").arg(path));
}

bool isRegularFile(const QString& path) { return fileStamp(path).has_value(); }

// Without a separator the index is -1, so the whole path is returned.
QString lastPathComponent(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString pathExtension(const QString& path) {
  const QString name = lastPathComponent(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  // Zero is a leading point and -1 is none: ".profile" has no extension, "a.tar.gz" has ".gz".
  if (dot <= 0) return {};
  return name.mid(dot);
}

QString pathStem(const QString& path) {
  const QString name = lastPathComponent(path);
  return name.left(name.size() - pathExtension(name).size());
}

void replaceFile(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    throw FileSystemError(QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace tivro
