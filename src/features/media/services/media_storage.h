#pragma once
// Where the program keeps the media it manages: the folder "media" of the data folder, with
// "images", "videos", "audio" and "thumbnails" below it, the rule for clean, clash-free file
// names, the copy into it (hashed in the same read) and the only delete of managed files.
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"

namespace tivro {

// The stem with each run of characters other than ASCII letters, digits, ".", "_" and "-"
// made one "_", runs of "_" collapsed and "_" trimmed from both ends; "media" when empty.
QString sanitizeMediaStem(const QString& stem);
// The same rule with another name for what is left when nothing is.
QString sanitizeStem(const QString& stem, const QString& fallback);
// "images", "videos" or "audio".
QString mediaFolderName(MediaItemType type);
inline constexpr const char* kThumbnailFolderName = "thumbnails";

// The managed file name for a chosen name: the sanitised stem and the lower-cased extension.
// An extension with anything but ASCII letters and digits after its point is dropped, so a
// name can never carry a separator or a control character into the folder.
QString managedFileNameFor(const QString& name);

// True when `path` is `root` or lies below it, compared on canonical paths one component at a
// time: a sibling such as "media2", a ".." step and a symbolic link out of the root are outside.
bool isInsideMediaRoot(const QString& root, const QString& path);

// What a copy into managed storage wrote.
struct ManagedCopy {
  QString path;  // absolute
  QString sha256;
  qint64 sizeBytes = 0;
  qint64 mtimeMs = 0;  // of the written copy, floored to milliseconds
};

// Holds no state; every folder accessor recreates its folder when it went missing. Copies and
// deletes run on a worker thread.
class MediaStorageService {
 public:
  // `dataFolder` empty: the program's data folder.
  explicit MediaStorageService(QString dataFolder = {}) : dataFolder_(std::move(dataFolder)) {}
  // As given; empty for the program's data folder.
  const QString& dataFolder() const { return dataFolder_; }
  virtual ~MediaStorageService() = default;
  // The media root, created with its parents when missing; throws when it cannot be.
  virtual QCoro::Task<QString> mediaRootDirectory();
  // The data folder the media folder lies in.
  QCoro::Task<QString> dataFolderPath();
  QCoro::Task<QString> managedDirectoryForType(MediaItemType type);
  QCoro::Task<QString> thumbnailDirectory();

  // Copies the file at `sourcePath` into the type's folder under the chosen name (the trimmed
  // `preferredName`, else the source's file name), adding "_2", "_3"... before the extension
  // while the name is taken. An existing file is never overwritten, also when two copies race
  // for one name. Throws std::filesystem::filesystem_error when reading or writing fails; a
  // partly written copy is removed.
  QCoro::Task<ManagedCopy> copyIntoManagedStorage(std::optional<QString> preferredName, QString sourcePath,
                                                  MediaItemType type);
  // Copies the source back to a managed path whose file went missing (an item being repaired),
  // keeping the path. Throws when the target is outside the root or exists already.
  QCoro::Task<ManagedCopy> restoreManagedCopy(QString sourcePath, QString managedPath);

  // Deletes the regular files at the two paths when they lie inside the root; anything else
  // (outside, missing, a folder) is left alone. Throws when a file there cannot be deleted.
  QCoro::Task<> deleteManagedAsset(std::optional<QString> filePath, std::optional<QString> thumbnailPath = {});

 private:
  QString dataFolder_;
};

extern const Provider<std::shared_ptr<MediaStorageService>> mediaStorageServiceProvider;

}  // namespace tivro
