/*
 * Copies media into one folder per type, hashing and counting the bytes in the same pass, and
 * restores or deletes files there. The coroutines resolve the folders first, then hand the
 * blocking file work to onWorker with their own copies of the paths. Both copying methods end in
 * copyHashing, whose exclusive create decides who gets a name. Restore and delete test their paths
 * with isInsideMediaRoot, while new copies take their name from managedFileNameFor.
 */
#include "features/media/services/media_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

#include "platform/media/local_media_file.h"
#include "features/media/services/sha256_stream.h"
#include "platform/async/worker_task.h"
#include "shared/bootstrap/app_data_dir.h"

namespace tivro {
namespace {

// Reads and writes of 256 KiB: the kernel fills the new copy's page cache in blocks the size of
// each write, and 1 MiB blocks often need memory compacted first, which cost up to 4 s of kernel
// time per GiB on a loaded machine; 256 KiB blocks rarely do, and the extra calls are few.
constexpr qint64 kCopyChunk = 1 << 18;

// Takes the error as a value because clean-up before the throw may change errno. Zero becomes EIO,
// so the exception carries a real error code.
[[noreturn]] void failFile(const char* what, const QString& path, int error) {
  throw std::filesystem::filesystem_error(what, std::filesystem::path(QFile::encodeName(path).toStdString()),
                                          std::error_code(error ? error : EIO, std::system_category()));
}

QString folderIn(const QString& parent, const QString& name) {
  const QString folder = QDir(parent).filePath(name);
  if (!QDir().mkpath(folder)) failFile("Cannot create the folder", folder, errno);
  return folder;
}

// Gives 0 when stat fails. A time of 12 s and 345678901 ns becomes 12000 + 345 = 12345.
qint64 modifiedMs(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec) / 1000000;
}

// Streams `source` into the new file `target` (which must not exist), hashing what it reads.
// False when `target` exists already.
bool copyHashing(const QString& source, const QString& target, ManagedCopy& into) {
  QFile in(source);
  // A path turned down by the first test may leave errno at 0; ENOENT stands in then.
  if (!isLocalMediaFile(source) || !in.open(QIODevice::ReadOnly)) failFile("Cannot read the file", source, errno ? errno : ENOENT);
  // Before the copy exists: without the hash module it fails and leaves nothing behind.
  Sha256Stream digest;
  QFile out(target);
  // NewOnly makes the create exclusive: when another copy took the name after the caller looked,
  // the open fails and that file stays untouched.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (QFileInfo::exists(target)) return false;
    failFile("Cannot write the copy", target, errno);
  }
  QByteArray buffer(kCopyChunk, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    const qint64 n = in.read(buffer.data(), kCopyChunk);
    if (n < 0) {
      // Saved before remove, which may set errno itself.
      const int error = errno;
      out.remove();
      failFile("Cannot read the file", source, error);
    }
    if (n == 0) break;
    // Only the n bytes just read count, as the last chunk is usually short: a file of 600000 bytes
    // typically comes as 262144, 262144 and 75712.
    digest.add(buffer.constData(), std::size_t(n));
    if (out.write(buffer.constData(), n) != n) {
      const int error = errno ? errno : ENOSPC;
      out.remove();
      failFile("Cannot write the copy", target, error);
    }
    total += n;
  }
  // QFile buffers writes, so a full disk may show only here. Digest and size are reported only
  // after this succeeds.
  if (!out.flush()) {
    const int error = errno ? errno : ENOSPC;
    out.remove();
    failFile("Cannot write the copy", target, error);
  }
  out.close();
  into = {.path = target, .sha256 = digest.hex(), .sizeBytes = total, .mtimeMs = modifiedMs(target)};
  return true;
}

ManagedCopy copyUnderFreeName(const QString& folder, const QString& fileName, const QString& source) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // A point in first place starts no extension, so ".jpg" is followed by ".jpg_2". Only the last
  // point splits: "a.tar.gz" is followed by "a.tar_2.gz".
  const QString extension = dot > 0 ? fileName.mid(dot) : QString();
  const QString stem = fileName.left(fileName.size() - extension.size());
  ManagedCopy copy;
  for (int n = 1;; ++n) {
    const QString candidate = QDir(folder).filePath(n == 1 ? fileName : stem + u'_' + QString::number(n) + extension);
    // Merely spares opening the source for a taken name. The exclusive create in copyHashing
    // settles races, and its false moves on to the next number.
    if (QFileInfo::exists(candidate)) continue;
    if (copyHashing(source, candidate, copy)) return copy;
  }
}

QString lastComponent(const QString& path) {
  // Both separators count, so "C:\clips\a.mp4" gives "a.mp4". With neither present the index is -1
  // and mid(0) returns the whole text.
  const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(at + 1);
}

}  // namespace

QString sanitizeMediaStem(const QString& stem) { return sanitizeStem(stem, QStringLiteral("media")); }

QString sanitizeStem(const QString& stem, const QString& fallback) {
  QString out;
  bool lastUnderscore = false;
  for (const QChar c : stem.trimmed()) {
    const char16_t u = c.unicode();
    // The underscore is missing from this set, so it takes the branch below and merges with its
    // neighbours: "My  clip (1)_" becomes "My_clip_1_" and, once trimmed, "My_clip_1".
    const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
    if (allowed) {
      out += c;
      lastUnderscore = false;
    } else if (!lastUnderscore) {
      out += u'_';
      lastUnderscore = true;
    }
  }
  while (out.startsWith(u'_')) out.remove(0, 1);
  while (out.endsWith(u'_')) out.chop(1);
  // The fallback is returned as given, so it has to be a clean name already.
  return out.isEmpty() ? fallback : out;
}

QString managedFileNameFor(const QString& name) {
  const QString file = lastComponent(name);
  const qsizetype dot = file.lastIndexOf(u'.');
  // "My Film.MP4" splits into "My Film" and ".mp4" and ends as "My_Film.mp4".
  QString extension = dot > 0 ? file.mid(dot).toLower() : QString();
  const QString stem = file.left(file.size() - extension.size());
  const bool plain = std::all_of(extension.begin() + (extension.isEmpty() ? 0 : 1), extension.end(), [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
  });
  // Here the whole name goes through the sanitiser instead of stem and extension apart: "a.b c"
  // becomes "a.b_c", and "a." stays "a.".
  if (!plain || extension.size() == 1) return sanitizeMediaStem(file);
  return sanitizeMediaStem(stem) + extension;
}

QString mediaFolderName(MediaItemType type) {
  switch (type) {
    case MediaItemType::video: return QStringLiteral("videos");
    case MediaItemType::audio: return QStringLiteral("audio");
    // Leaves the switch for the return below, which also gives values outside the enum a folder.
    case MediaItemType::image: break;
  }
  return QStringLiteral("images");
}

bool isInsideMediaRoot(const QString& root, const QString& path) {
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  // An unresolved root would split into no components and so match every path; hence the early
  // false.
  if (canonicalRoot.isEmpty() || path.trimmed().isEmpty()) return false;
  // The file itself may be missing; its folder must resolve.
  const QFileInfo info(QDir::cleanPath(path));
  QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) {
    const QString folder = info.dir().canonicalPath();
    if (folder.isEmpty()) return false;
    canonical = QDir(folder).filePath(info.fileName());
  }
  const QStringList rootParts = canonicalRoot.split(u'/', Qt::SkipEmptyParts);
  const QStringList parts = canonical.split(u'/', Qt::SkipEmptyParts);
  // A path with fewer components than the root can't lie in it, and this test keeps parts[i] in
  // range below.
  if (parts.size() < rootParts.size()) return false;
  for (qsizetype i = 0; i < rootParts.size(); ++i) {
    if (parts[i] != rootParts[i]) return false;
  }
  return true;
}

QCoro::Task<QString> MediaStorageService::dataFolderPath() {
  // A copy: co_return would move from the member.
  if (!dataFolder_.isEmpty()) co_return QString(dataFolder_);
  // Lives in the coroutine frame, so it outlasts the task awaited below.
  const AppDataDir dataDir;
  QCoro::Task<QString> resolving = dataDir.supportDirectoryPath();
  co_return co_await std::move(resolving);
}

QCoro::Task<QString> MediaStorageService::mediaRootDirectory() {
  QCoro::Task<QString> resolving = dataFolderPath();
  const QString data = co_await std::move(resolving);
  const QString root = QDir(data).filePath(QStringLiteral("media"));
  if (!QDir().mkpath(root)) throw std::runtime_error("Cannot create the media folder " + root.toStdString());
  co_return root;
}

QCoro::Task<QString> MediaStorageService::managedDirectoryForType(MediaItemType type) {
  const QString root = co_await mediaRootDirectory();
  co_return folderIn(root, mediaFolderName(type));
}

QCoro::Task<QString> MediaStorageService::thumbnailDirectory() {
  const QString root = co_await mediaRootDirectory();
  co_return folderIn(root, QString::fromLatin1(kThumbnailFolderName));
}

QCoro::Task<ManagedCopy> MediaStorageService::copyIntoManagedStorage(std::optional<QString> preferredName,
                                                                    QString sourcePath, MediaItemType type) {
  const QString folder = co_await managedDirectoryForType(type);
  // A name of blanks only counts as no name, and the source's own is used.
  const QString preferred = preferredName.value_or(QString()).trimmed();
  QString fileName = managedFileNameFor(preferred.isEmpty() ? lastComponent(sourcePath) : preferred);
  // A preferred name without an extension (a display name) keeps the file's own: the type and
  // the MIME type are read from the stored name.
  if (!fileName.contains(u'.')) {
    const QString own = managedFileNameFor(lastComponent(sourcePath));
    if (const qsizetype dot = own.lastIndexOf(u'.'); dot > 0) fileName += own.mid(dot);
  }
  // Captures copies, so the worker never reaches into this coroutine's variables.
  const auto work = [folder, fileName, sourcePath] { return copyUnderFreeName(folder, fileName, sourcePath); };
  co_return co_await onWorker(work);
}

QCoro::Task<ManagedCopy> MediaStorageService::restoreManagedCopy(QString sourcePath, QString managedPath) {
  const QString root = co_await mediaRootDirectory();
  // Tested before the work runs, because that work creates missing folders on the way to the path.
  if (!isInsideMediaRoot(root, managedPath)) throw std::logic_error("The managed path lies outside the media folder.");
  const auto work = [sourcePath, managedPath] {
    QDir().mkpath(QFileInfo(managedPath).absolutePath());
    ManagedCopy copy;
    // No numbered name is tried here, unlike in copyUnderFreeName: the caller relies on the path
    // staying the same.
    if (!copyHashing(sourcePath, managedPath, copy)) failFile("The managed file exists already", managedPath, EEXIST);
    return copy;
  };
  co_return co_await onWorker(work);
}

QCoro::Task<> MediaStorageService::deleteManagedAsset(std::optional<QString> filePath, std::optional<QString> thumbnailPath) {
  const QString root = co_await mediaRootDirectory();
  // An absent path becomes an empty string, which the loop skips.
  const auto work = [root, paths = QStringList{filePath.value_or(QString()).trimmed(), thumbnailPath.value_or(QString()).trimmed()}] {
    for (const QString& path : paths) {
      // The test resolves links, so a link to an existing file outside the root is skipped here.
      if (path.isEmpty() || !isInsideMediaRoot(root, path)) continue;
      const QFileInfo info(path);
      // Only regular files, never a folder; a link is removed itself, not what it points at.
      if (info.isSymLink() ? false : !info.isFile()) continue;
      // A file that vanished in the meantime counts as deleted. A throw ends the loop, so the
      // thumbnail is not tried after the media file failed.
      if (!QFile::remove(path) && QFileInfo::exists(path)) failFile("Cannot delete the file", path, errno ? errno : EACCES);
    }
  };
  co_await onWorker(work);
}

// Built without a folder, so dataFolderPath asks AppDataDir.
const Provider<std::shared_ptr<MediaStorageService>> mediaStorageServiceProvider(
    [](Ref&) { return std::make_shared<MediaStorageService>(); }, {.name = "mediaStorageService"});

}  // namespace tivro
