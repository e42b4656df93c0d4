#pragma once
// Brings files into the media library: a managed copy (hashed in the same read), what can be
// read about the file, one media row with a fresh key and a searchable line, and a still for
// videos. A batch imports one file at a time with progress, cancel and per-file failures.
//
//   MediaItemRecord item = co_await service->importFile(path);
//   MediaImportBatch batch = co_await service->importBatch(paths, isCancelled, onProgress);
//
// UI thread only; copying and hashing run on a worker thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media/models/media_item_record.h"
#include "features/media/services/media_storage.h"
#include "shared/database/tivro_database.h"

namespace tivro {

struct VideoMetadataSnapshot {
  std::optional<qint64> widthPx{};
  std::optional<qint64> heightPx{};
  std::optional<qint64> durationMs{};
};

struct ImportedMediaMetadata {
  QString mimeType;
  qint64 sizeBytes = 0;
  std::optional<qint64> widthPx{};
  std::optional<qint64> heightPx{};
  std::optional<qint64> durationMs{};
};

struct MediaImportProgress {
  int completed = 0;  // files handled before the current one
  int total = 0;
  QString currentFileName{};  // "" in the final report
  bool operator==(const MediaImportProgress&) const = default;
};

// Failures are told apart by identity: two with equal fields are two entries.
struct MediaImportFailure {
  QString path;
  QString fileName;
  QString message;
};
using MediaImportFailureRef = std::shared_ptr<const MediaImportFailure>;

struct MediaImportBatch {
  QList<MediaItemRecord> imported{};
  QList<MediaImportFailureRef> failures{};
  bool cancelled = false;
  bool alreadyRunning = false;
};

struct MediaImportOptions {
  std::optional<QString> displayNameOverride{};
  std::optional<QString> preferredName{};
  std::optional<MediaItemType> preferredType{};
  std::optional<QString> recordSourcePath{};
  bool reuseExistingBySourcePath = true;
};

// A file copied into the managed folder with its facts read, and the row that will name it.
struct PreparedMediaImport {
  MediaItemsCompanion row;
  MediaItemRecord record;  // without its id until recorded
};

// Which files to offer in the system picker.
enum class MediaPickKind { picturesAndVideos, audio };
using MediaFilePicker = std::function<QCoro::Task<QStringList>(MediaPickKind kind)>;
using VideoMetadataProbe = std::function<QCoro::Task<std::optional<VideoMetadataSnapshot>>(QString path)>;
// Reads the file's header with FFmpeg on a worker thread; none when FFmpeg cannot read it.
QCoro::Task<std::optional<VideoMetadataSnapshot>> probeWithFfmpeg(QString path);
using MediaThumbnailMaker = std::function<QCoro::Task<std::optional<QString>>(QString videoPath)>;

class MediaImportService {
 public:
  struct Dependencies {
    std::shared_ptr<TivroDatabase> database;
    QString workspaceId;  // trimmed; empty: rows without a workspace
    std::shared_ptr<MediaStorageService> storage;
    MediaThumbnailMaker thumbnailGenerator{};
    VideoMetadataProbe videoMetadataProbe{};  // none: videos and audio get no size and no length
    MediaFilePicker picker{};
    // True while a restore is still downloading the file at the path.
    std::function<bool(const QString&)> isPendingDownload{};
    std::chrono::milliseconds probeTimeout{1000};
  };

  explicit MediaImportService(Dependencies dependencies);

  const QString& workspaceId() const { return d_.workspaceId; }
  const std::shared_ptr<MediaStorageService>& storage() const { return d_.storage; }

  static MediaItemType detectType(const QString& path);
  // Looked up in the type's own row only: a ".png" imported as a video is "video/*".
  static QString detectMimeType(const QString& path, MediaItemType type);
  static QString buildMetadataText(const QString& displayName, const QString& managedPath, const QString& mimeType,
                                   const QString& sourcePath, MediaItemType type);

  // The newest row of the workspace with this source path and type.
  QCoro::Task<std::optional<MediaItemRecord>> findExistingImport(QString sourcePath, MediaItemType type);
  // Throws std::logic_error "Selected media file no longer exists." unless the path names an
  // existing local regular file; copy and database errors pass through.
  QCoro::Task<MediaItemRecord> importFile(QString sourcePath, MediaImportOptions options = {});
  // The copy and facts of a new item (never reusing one), without its row: for a batch that
  // records many files at once. Same errors as importFile.
  QCoro::Task<PreparedMediaImport> prepareNewImport(QString sourcePath, MediaImportOptions options = {});
  // The rows of `prepared`, in order, in one transaction: all of them or, on a failure, none,
  // and then the copies are removed too.
  QCoro::Task<QList<MediaItemRecord>> recordPrepared(QList<PreparedMediaImport> prepared);
  QCoro::Task<ImportedMediaMetadata> collectMetadata(QString managedPath, QString sourcePath, MediaItemType type);
  // A video or audio item without a length gets the one its managed file tells, stored in its
  // row (with the picture size when the row has none); the record as it is now. Any other
  // item, and a file that cannot be read, come back unchanged.
  QCoro::Task<MediaItemRecord> fillMissingLength(MediaItemRecord record);
  QCoro::Task<MediaImportBatch> importBatch(QStringList paths, std::function<bool()> isCancelled = {},
                                            std::function<void(const MediaImportProgress&)> onProgress = {});

  // Empty when cancelled.
  QCoro::Task<QStringList> pickMediaFiles();
  // One audio file, imported; none when cancelled.
  QCoro::Task<std::optional<MediaItemRecord>> pickAndImport();

  static QString generateMediaKey(MediaItemType type);

 private:
  QCoro::Task<std::optional<QString>> generateThumbnail(QString videoPath);
  QCoro::Task<> persistThumbnailPath(qint64 id, QString thumbnailPath);
  // None after a time-out, an error or a none answer.
  QCoro::Task<std::optional<VideoMetadataSnapshot>> probe(QString path);
  // The reused record, repaired when its managed file went missing; none to import afresh.
  QCoro::Task<std::optional<MediaItemRecord>> reuse(MediaItemRecord record, QString sourcePath);

  Dependencies d_;
};

}  // namespace tivro
