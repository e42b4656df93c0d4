/*
 * Builds destination paths below the media root given at construction and decides when a file
 * already on the device can serve for a restored row. Media and thumbnail paths both go through
 * name(), so the two files of one entry share stem and tag. The keep functions only compare the
 * hashes they are handed and read no file.
 */
#include "features/backup/data/media_path_planner.h"

#include "features/backup/data/backup_files.h"
#include "features/media/services/media_storage.h"

namespace tivro {

QCoro::Task<MediaPathPlanner> MediaPathPlanner::forStorage(std::shared_ptr<MediaStorageService> storage) {
  const QString root = co_await storage->mediaRootDirectory();
  co_return MediaPathPlanner(root);
}

QString MediaPathPlanner::name(const QString& workspaceId, const QString& mediaKey, const QString& fileName,
                               const QString& extension) {
  // The tag separates files that share a name but not a key. With tag 1a2b3c4d, a stem "a" that
  // sanitizing leaves alone and extension ".JPG" give "a_1a2b3c4d.jpg".
  const QString tag = sha256HexNow((workspaceId.trimmed() + u'/' + mediaKey).toUtf8()).left(8);
  const QString suffix = u'_' + tag;
  QString stem = sanitizeMediaStem(pathStem(fileName));
  // A file restored before carries the tag already: it keeps its name instead of collecting tags.
  while (stem.size() > suffix.size() && stem.endsWith(suffix)) stem.chop(suffix.size());
  return stem + suffix + extension.toLower();
}

QString MediaPathPlanner::plannedPathFor(const QString& fileName, const QString& mediaKey, const QString& mediaType,
                                         const QString& workspaceId) const {
  const QString folder = mediaFolderName(mediaItemTypeFromStorage(mediaType));
  return mediaRoot_ + u'/' + folder + u'/' + name(workspaceId, mediaKey, fileName, pathExtension(fileName));
}

QString MediaPathPlanner::plannedPath(const SnapshotMedia& entry, const QString& workspaceId) const {
  return plannedPathFor(entry.fileName, entry.mediaKey, entry.mediaType, workspaceId);
}

std::optional<QString> MediaPathPlanner::plannedThumbnailPath(const SnapshotMedia& entry, const QString& workspaceId) const {
  if (!entry.thumbnailSha256) return std::nullopt;
  QString extension = pathExtension(entry.originalThumbnailPath.value_or(QString()));
  // An absent original path and one without an extension both end here.
  if (extension.isEmpty()) extension = QStringLiteral(".jpg");
  return mediaRoot_ + u'/' + QString::fromLatin1(kThumbnailFolderName) + u'/' + name(workspaceId, entry.mediaKey, entry.fileName, extension);
}

std::optional<QString> keptMediaPath(const SnapshotMedia& entry, const std::optional<LocalMediaFile>& local) {
  // Without verified, the stored hash may describe earlier contents of the file.
  if (local && local->verified && local->hash == entry.sha256) return local->path;
  return std::nullopt;
}

std::optional<QString> keptThumbnailPath(const SnapshotMedia& entry, const std::optional<LocalMediaFile>& local) {
  // The entry's hash is tested first because two absent hashes compare equal and would pass as a
  // match.
  if (entry.thumbnailSha256 && local && local->thumbnailPath && !local->thumbnailPath->isEmpty() &&
      local->thumbnailSha256 == entry.thumbnailSha256)
    return local->thumbnailPath;
  return std::nullopt;
}

}  // namespace tivro
