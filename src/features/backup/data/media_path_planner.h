#pragma once
// Where a restored media file or thumbnail is written: in the managed media folders, under
// the cleaned stem of its name, "_" and 8 hex digits derived from the library and the media
// key. Pure: the restore planning and the restorer reach the same path for the same entry.
// Also which files already on the device a restored row may keep.
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/backup/data/library_snapshot.h"

namespace tivro {

class MediaStorageService;

// One media file found on the device for a media row.
struct LocalMediaFile {
  std::optional<QString> hash{};
  QString path;  // an existing regular file
  std::optional<QString> thumbnailPath{};
  std::optional<QString> thumbnailSha256{};
  bool verified = false;  // the stored hash is non-empty and its stamp matches the file
  bool operator==(const LocalMediaFile&) const = default;
};

class MediaPathPlanner {
 public:
  explicit MediaPathPlanner(QString mediaRoot) : mediaRoot_(std::move(mediaRoot)) {}
  static QCoro::Task<MediaPathPlanner> forStorage(std::shared_ptr<MediaStorageService> storage);

  const QString& mediaRoot() const { return mediaRoot_; }
  QString plannedPathFor(const QString& fileName, const QString& mediaKey, const QString& mediaType,
                         const QString& workspaceId) const;
  QString plannedPath(const SnapshotMedia& entry, const QString& workspaceId) const;
  std::optional<QString> plannedThumbnailPath(const SnapshotMedia& entry, const QString& workspaceId) const;
  // Stem, "_", the tag of workspace and key, and the extension in lower case.
  static QString name(const QString& workspaceId, const QString& mediaKey, const QString& fileName, const QString& extension);

 private:
  QString mediaRoot_;
};

std::optional<QString> keptMediaPath(const SnapshotMedia& entry, const std::optional<LocalMediaFile>& local);
std::optional<QString> keptThumbnailPath(const SnapshotMedia& entry, const std::optional<LocalMediaFile>& local);

}  // namespace tivro
