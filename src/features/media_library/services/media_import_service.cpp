/*
 * Brings media files into managed storage and records them as database rows. importFile either
 * reuses an earlier row for the same source, mending what it lacks, or goes through
 * prepareNewImport, which copies the file and gathers its facts, and recordPrepared, which inserts
 * the rows in one transaction. The copy exists before its row, so failures between the two delete
 * it again. Probing and thumbnails are extras: when they fail, the import goes on with those
 * fields empty. importBatch runs importFile on one path after another and collects failures
 * instead of stopping.
 */
#include "features/media_library/services/media_import_service.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <chrono>
#include <stdexcept>

#include "platform/async/errors.h"
#include "platform/media/local_media_file.h"
#include "platform/media/media_file_probe.h"
#include "features/production_tools/data/sql_production_content_repository.h"
#include "platform/async/timeout.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "shared/database/workspace_scope.h"
#include "shared/utils/error_words.h"

namespace tivro {
namespace {

// Extensions are written in lower case with their dot, the form lowerExtension answers, because
// find compares them exactly.
struct KnownType {
  const char* extension;
  const char* mime;
};

constexpr KnownType kVideos[] = {{".mp4", "video/mp4"},        {".mov", "video/quicktime"}, {".m4v", "video/x-m4v"},
                                 {".avi", "video/x-msvideo"},  {".mkv", "video/x-matroska"}, {".webm", "video/webm"}};
constexpr KnownType kAudio[] = {{".mp3", "audio/mpeg"}, {".m4a", "audio/mp4"},  {".wav", "audio/wav"},
                                {".aac", "audio/aac"},  {".flac", "audio/flac"}, {".ogg", "audio/ogg"}};
constexpr KnownType kImages[] = {{".png", "image/png"},   {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},
                                 {".webp", "image/webp"}, {".gif", "image/gif"},  {".bmp", "image/bmp"}};

// Header reads only; a picture that claims more than this is left without a size.
constexpr int kImageAllocationLimitMb = 512;

QString lastComponent(const QString& path) {
  // Both separators count on every platform, so "C:\clips\a.mp4" gives "a.mp4". With no separator
  // the index is -1 and the whole text is kept.
  const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(at + 1);
}

QString lowerExtension(const QString& path) {
  const QString name = lastComponent(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  // The dot must not be the first character: "Clip.MP4" gives ".mp4", while ".mp4" is taken as a
  // hidden file's name and has no extension, like "clip".
  return dot > 0 ? name.mid(dot).toLower() : QString();
}

template <std::size_t N>
const KnownType* find(const KnownType (&table)[N], const QString& extension) {
  for (const KnownType& known : table) {
    if (extension == QLatin1String(known.extension)) return &known;
  }
  return nullptr;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A missing text gives a null string and a blank one an empty string, so callers test isEmpty,
// which covers both.
QString blankToNull(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

std::optional<VideoMetadataSnapshot> imageSize(const QString& path) {
  QImageReader reader(path);
  reader.setAllocationLimit(kImageAllocationLimitMb);
  const QSize size = reader.size();
  // An unreadable header gives an invalid size; zero width or height is refused too, so a stored
  // picture size is positive on both sides.
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  return VideoMetadataSnapshot{size.width(), size.height()};
}

// The source path the row keeps: the one given, else the file's own when imports reuse by it.
std::optional<QString> recordedSourcePath(const QString& sourcePath, const MediaImportOptions& options) {
  if (const QString given = blankToNull(options.recordSourcePath); !given.isEmpty()) return given;
  if (options.reuseExistingBySourcePath) return sourcePath;
  return std::nullopt;
}

// What a file is imported as; throws unless it names an existing local regular file.
MediaItemType importedType(const QString& sourcePath, const MediaImportOptions& options) {
  if (!isLocalMediaFile(sourcePath)) throw std::logic_error("Selected media file no longer exists.");
  // A preferred type wins over the extension, and the file's content is not looked at.
  return options.preferredType.value_or(MediaImportService::detectType(sourcePath));
}

bool hasLength(MediaItemType type) { return type == MediaItemType::video || type == MediaItemType::audio; }

}  // namespace

QCoro::Task<std::optional<VideoMetadataSnapshot>> probeWithFfmpeg(QString path) {
  const auto read = [path] { return probeMediaFile(path); };
  const std::optional<MediaFileFacts> facts = co_await onWorker(read);
  if (!facts) co_return std::nullopt;
  co_return VideoMetadataSnapshot{.widthPx = facts->widthPx, .heightPx = facts->heightPx, .durationMs = facts->durationMs};
}

// Trimmed once here, so that the isEmpty tests further down also treat a blank id as no workspace.
MediaImportService::MediaImportService(Dependencies dependencies) : d_(std::move(dependencies)) {
  d_.workspaceId = d_.workspaceId.trimmed();
}

MediaItemType MediaImportService::detectType(const QString& path) {
  const QString extension = lowerExtension(path);
  if (find(kVideos, extension)) return MediaItemType::video;
  if (find(kAudio, extension)) return MediaItemType::audio;
  // Whatever is in neither table counts as an image, so "notes.txt" and a name without an
  // extension do too.
  return MediaItemType::image;
}

QString MediaImportService::detectMimeType(const QString& path, MediaItemType type) {
  const QString extension = lowerExtension(path);
  switch (type) {
    case MediaItemType::video:
      if (const KnownType* known = find(kVideos, extension)) return QLatin1String(known->mime);
      return QStringLiteral("video/*");
    case MediaItemType::audio:
      if (const KnownType* known = find(kAudio, extension)) return QLatin1String(known->mime);
      return QStringLiteral("audio/*");
    case MediaItemType::image: break;
  }
  if (const KnownType* known = find(kImages, extension)) return QLatin1String(known->mime);
  return QStringLiteral("image/*");
}

// Joins the names an item may be known by into one text. A display name "Intro", source "/v/a.mp4"
// and copy "/m/b.mp4" give "Intro a.mp4 b.mp4", then the type name and the MIME type.
QString MediaImportService::buildMetadataText(const QString& displayName, const QString& managedPath,
                                              const QString& mimeType, const QString& sourcePath, MediaItemType type) {
  QStringList words{displayName, lastComponent(sourcePath), lastComponent(managedPath), mediaItemTypeName(type)};
  if (!mimeType.trimmed().isEmpty()) words << mimeType.trimmed();
  return words.join(u' ');
}

// The clock alone could give two imports in the same microsecond one key; the 32 random bits make
// that very unlikely.
QString MediaImportService::generateMediaKey(MediaItemType type) {
  const qint64 micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const quint32 random = QRandomGenerator::system()->generate();
  return mediaItemTypeName(type) + u'_' + QString::number(micros) + u'_' + QString::number(random, 16);
}

// Matches on workspace, source path and type together, so a file imported once as audio is not
// found when it is wanted as video. Several rows may match; the ordering by update time and then
// id settles which one is taken.
QCoro::Task<std::optional<MediaItemRecord>> MediaImportService::findExistingImport(QString sourcePath, MediaItemType type) {
  const std::shared_ptr<TivroDatabase> db = d_.database;
  const MediaItemsTable& t = db->mediaItems();
  const std::optional<QString> workspace = d_.workspaceId.isEmpty() ? std::nullopt : std::optional(d_.workspaceId);
  const SqlQuery query{.where = inWorkspace(t.workspaceId(), workspace) && t.sourcePath().equals(sourcePath) &&
                                t.mediaType().equals(mediaItemTypeName(type)),
                       .orderBy = {{t.updatedAt(), true}, {t.id(), true}},
                       .limit = 1};
  const std::vector<MediaItemRow> rows = co_await db->selectRows(t, query);
  if (rows.empty()) co_return std::nullopt;
  co_return mediaRecordOfRow(rows.front());
}

// The MIME type, the byte size and a picture's dimensions come from the managed copy, while video
// and audio are probed at the source path. Without an answer the dimensions and length simply stay
// unset.
QCoro::Task<ImportedMediaMetadata> MediaImportService::collectMetadata(QString managedPath, QString sourcePath,
                                                                      MediaItemType type) {
  ImportedMediaMetadata metadata{.mimeType = detectMimeType(managedPath, type), .sizeBytes = QFileInfo(managedPath).size()};
  std::optional<VideoMetadataSnapshot> size;
  if (type == MediaItemType::image) {
    const auto read = [managedPath] { return imageSize(managedPath); };
    size = co_await onWorker(read);
  } else {
    size = co_await probe(sourcePath);
  }
  if (size) {
    metadata.widthPx = size->widthPx;
    metadata.heightPx = size->heightPx;
    if (type != MediaItemType::image) metadata.durationMs = size->durationMs;
  }
  co_return metadata;
}

// Puts a time limit on the injected probe and turns its errors into none. Callers cannot tell a
// missing probe, a timeout and an unreadable file apart, and need not.
QCoro::Task<std::optional<VideoMetadataSnapshot>> MediaImportService::probe(QString path) {
  if (!d_.videoMetadataProbe) co_return std::nullopt;
  try {
    QCoro::Task<std::optional<VideoMetadataSnapshot>> probing = d_.videoMetadataProbe(path);
    std::optional<VideoMetadataSnapshot> answer = co_await withTimeout(std::move(probing), d_.probeTimeout);
    co_return answer;
  } catch (...) {
    co_return std::nullopt;  // a slow or failing probe only leaves the facts empty
  }
}

// Probes a stored item again when its length is unknown, and answers the record with whatever was
// found. Images, items that have a length, pending downloads and missing files come back
// unchanged, before any probe is started. A database error is not caught here and reaches the
// caller.
QCoro::Task<MediaItemRecord> MediaImportService::fillMissingLength(MediaItemRecord record) {
  if (!hasLength(record.type) || record.durationMs) co_return record;
  const QString managed = record.filePath.trimmed();
  if (d_.isPendingDownload && d_.isPendingDownload(managed)) co_return record;
  if (!isLocalMediaFile(managed)) co_return record;
  const std::optional<VideoMetadataSnapshot> facts = co_await probe(managed);
  if (!facts || !facts->durationMs) co_return record;
  // Not an edit: the row keeps its place in the listing (newest update first).
  MediaItemsCompanion changes;
  changes.durationMs = facts->durationMs;
  // Width and height are filled as a pair, and only when the row has neither. A row with just a
  // width keeps it, so numbers from two different readings are never mixed.
  if (!record.widthPx && !record.heightPx && facts->widthPx && facts->heightPx) {
    changes.widthPx = facts->widthPx;
    changes.heightPx = facts->heightPx;
    record.widthPx = facts->widthPx;
    record.heightPx = facts->heightPx;
  }
  co_await d_.database->updateMediaItemById(record.id, changes);
  record.durationMs = facts->durationMs;
  co_return record;
}

// Like probe, this keeps errors from the import, but it logs them. A blank path from the generator
// counts as no picture.
QCoro::Task<std::optional<QString>> MediaImportService::generateThumbnail(QString videoPath) {
  if (!d_.thumbnailGenerator) co_return std::nullopt;
  try {
    QCoro::Task<std::optional<QString>> making = d_.thumbnailGenerator(videoPath);
    const std::optional<QString> path = co_await std::move(making);
    if (!path || path->trimmed().isEmpty()) co_return std::nullopt;
    co_return path->trimmed();
  } catch (...) {
    logError(u"media.thumbnailFailed", std::current_exception());
    co_return std::nullopt;
  }
}

// Writes the row only; the caller sets thumbnailPath on its own record. Unlike fillMissingLength,
// this counts as an update and moves updatedAt.
QCoro::Task<> MediaImportService::persistThumbnailPath(qint64 id, QString thumbnailPath) {
  MediaItemsCompanion changes;
  changes.thumbnailPath = thumbnailPath;
  changes.updatedAt = nowMs();
  co_await d_.database->updateMediaItemById(id, changes);
}

// Answers an existing item after mending it: first the managed file, then the length, then a
// video's still. None tells importFile to make a new import instead, and comes only from a failed
// repair of the file.
QCoro::Task<std::optional<MediaItemRecord>> MediaImportService::reuse(MediaItemRecord record, QString sourcePath) {
  const QString managed = record.filePath.trimmed();
  // A pending download may have no file yet, so its absence is not taken as a loss and the source
  // is not copied over its path.
  const bool pending = d_.isPendingDownload && d_.isPendingDownload(managed);
  if (!pending && !isLocalMediaFile(managed)) {
    // The copy went missing: put the source back under the same path, so every slide that
    // names this item shows it again. When that cannot be done, import afresh.
    try {
      const ManagedCopy copy = co_await d_.storage->restoreManagedCopy(sourcePath, managed);
      MediaItemsCompanion changes;
      // The hash, size and time must change together with the restored file, as the source may
      // have been edited since the first import.
      changes.hash = copy.sha256;
      changes.sizeBytes = copy.sizeBytes;
      changes.hashCheckedMtimeMs = copy.mtimeMs;
      changes.updatedAt = nowMs();
      co_await d_.database->updateMediaItemById(record.id, changes);
      record.sizeBytes = copy.sizeBytes;
    } catch (...) {
      logError(u"media.repairFailed", std::current_exception());
      co_return std::nullopt;
    }
  }
  QCoro::Task<MediaItemRecord> filling = fillMissingLength(record);
  record = co_await std::move(filling);
  const QString thumbnail = record.thumbnailPath.value_or(QString()).trimmed();
  if (record.type == MediaItemType::video && thumbnail.isEmpty()) {
    const std::optional<QString> made = co_await generateThumbnail(record.filePath);
    if (made) {
      co_await persistThumbnailPath(record.id, *made);
      record.thumbnailPath = made;
    }
  }
  co_return record;
}

QCoro::Task<MediaItemRecord> MediaImportService::importFile(QString sourcePath, MediaImportOptions options) {
  const MediaItemType type = importedType(sourcePath, options);
  if (options.reuseExistingBySourcePath) {
    // Looks up by the same path that a new row would record; otherwise the next import of this
    // file would not find the row made now.
    const QString lookup = recordedSourcePath(sourcePath, options).value_or(sourcePath);
    const std::optional<MediaItemRecord> existing = co_await findExistingImport(lookup, type);
    if (existing && !existing->filePath.trimmed().isEmpty()) {
      const std::optional<MediaItemRecord> reused = co_await reuse(*existing, sourcePath);
      if (reused) co_return *reused;
    }
  }

  QCoro::Task<PreparedMediaImport> preparing = prepareNewImport(sourcePath, options);
  PreparedMediaImport prepared = co_await std::move(preparing);
  QCoro::Task<QList<MediaItemRecord>> recording = recordPrepared({prepared});
  const QList<MediaItemRecord> rows = co_await std::move(recording);
  // recordPrepared answers one record per item, in order, so a list of one has a front.
  MediaItemRecord record = rows.front();

  if (type == MediaItemType::video) {
    // The still is made after the row is committed, so a failing generator costs the picture and
    // not the import.
    record.thumbnailPath = co_await generateThumbnail(record.filePath);
    if (record.thumbnailPath) co_await persistThumbnailPath(record.id, *record.thumbnailPath);
  }
  co_return record;
}

// Does everything for a new import short of the database. When it returns, the copy is on disk but
// no row names it yet: recordPrepared adds the row, or deletes the copy if that fails. The type
// check comes before the copy, so a missing source leaves nothing behind.
QCoro::Task<PreparedMediaImport> MediaImportService::prepareNewImport(QString sourcePath, MediaImportOptions options) {
  const MediaItemType type = importedType(sourcePath, options);
  const std::optional<QString> recorded = recordedSourcePath(sourcePath, options);
  const QString lookup = recorded.value_or(sourcePath);

  const ManagedCopy copy = co_await d_.storage->copyIntoManagedStorage(options.preferredName, sourcePath, type);
  QString displayName = blankToNull(options.displayNameOverride);
  // The override comes first, then the preferred name, then the source's file name. With a blank
  // override and no preferred name, "/v/a.mp4" is shown as "a.mp4".
  if (displayName.isEmpty()) displayName = blankToNull(options.preferredName);
  if (displayName.isEmpty()) displayName = lastComponent(sourcePath);
  ImportedMediaMetadata metadata;
  try {
    metadata = co_await collectMetadata(copy.path, sourcePath, type);
  } catch (...) {
    QFile::remove(copy.path);  // no row will ever name it
    throw;
  }
  // One clock reading serves both times, so a new row starts with createdAt equal to updatedAt.
  const qint64 now = nowMs();
  const QString key = generateMediaKey(type);
  const QString metadataText = buildMetadataText(displayName, copy.path, metadata.mimeType, lookup, type);

  PreparedMediaImport prepared;
  MediaItemsCompanion& row = prepared.row;
  row.mediaKey = key;
  row.workspaceId = d_.workspaceId.isEmpty() ? ColumnValue<QString>(std::nullopt) : ColumnValue<QString>(d_.workspaceId);
  row.mediaType = mediaItemTypeName(type);
  row.filePath = copy.path;
  row.sourcePath = recorded;
  row.displayName = displayName;
  row.mimeType = metadata.mimeType;
  row.metadataText = metadataText;
  // The backup trusts this hash while the file keeps this size and time.
  row.hash = copy.sha256;
  row.sizeBytes = metadata.sizeBytes;
  row.hashCheckedMtimeMs = copy.mtimeMs;
  row.widthPx = metadata.widthPx;
  row.heightPx = metadata.heightPx;
  row.durationMs = metadata.durationMs;
  row.createdAt = now;
  row.updatedAt = now;
  // Repeats the row's values for the caller, so a field changed above must be changed here too.
  // The id is still missing; recordPrepared sets it after the insert.
  prepared.record = MediaItemRecord{.mediaKey = key,
                                    .type = type,
                                    .filePath = copy.path,
                                    .displayName = displayName,
                                    .durationMs = metadata.durationMs,
                                    .createdAt = now,
                                    .metadataText = metadataText,
                                    .sourcePath = recorded,
                                    .mimeType = metadata.mimeType,
                                    .sizeBytes = metadata.sizeBytes,
                                    .widthPx = metadata.widthPx,
                                    .heightPx = metadata.heightPx};
  co_return prepared;
}

QCoro::Task<QList<MediaItemRecord>> MediaImportService::recordPrepared(QList<PreparedMediaImport> prepared) {
  // Shared because the transaction body is a copy held in a std::function; through the pointer it
  // fills the same list that is answered below.
  auto records = std::make_shared<QList<MediaItemRecord>>();
  const std::shared_ptr<TivroDatabase> db = d_.database;
  // One commit for the lot: a row per commit made a long import wait on the disk once a file,
  // and every watcher of the listing read it again after each row.
  const std::function<QCoro::Task<>(SqlExecutor&)> body = [db, prepared, records](SqlExecutor& tx) -> QCoro::Task<> {
    for (const PreparedMediaImport& item : prepared) {
      MediaItemRecord record = item.record;
      record.id = co_await tx.insert(db->mediaItems(), item.row);
      *records << record;
    }
  };
  try {
    // The body is a coroutine that reads its captures from the closure, so the named function
    // object must live until the transaction has ended.
    co_await db->transaction(body);
  } catch (...) {
    // A failed transaction keeps none of its rows. If the second of three inserts throws, all
    // three copies are deleted, the first one included.
    for (const PreparedMediaImport& item : prepared) QFile::remove(item.record.filePath);  // no row will ever name them
    throw;
  }
  co_return *records;
}

// Imports strictly one after another. Cancelling is noticed between files, not within one, and the
// items imported until then stay in the batch and in the database.
QCoro::Task<MediaImportBatch> MediaImportService::importBatch(QStringList paths, std::function<bool()> isCancelled,
                                                              std::function<void(const MediaImportProgress&)> onProgress) {
  MediaImportBatch batch;
  const int total = int(paths.size());
  for (int i = 0; i < total; ++i) {
    const QString path = paths[i];
    // The count is of files already dealt with, failed ones included. Three paths report 0, 1 and
    // 2 with a name, then 3 of 3 with an empty name; a cancelled batch skips that last report.
    if (onProgress) onProgress({.completed = i, .total = total, .currentFileName = lastComponent(path)});
    if (isCancelled && isCancelled()) {
      batch.cancelled = true;
      co_return batch;
    }
    try {
      QCoro::Task<MediaItemRecord> importing = importFile(path);
      MediaItemRecord record = co_await std::move(importing);
      batch.imported << record;
    } catch (...) {
      // A reason the operator can act on as it is; else the plain sentence with the detail last.
      const std::exception_ptr error = std::current_exception();
      // The empty fallback works as a signal: if no words come back for this error, the general
      // sentence is used.
      const QString words = errorInWords(error, QString());
      const QString message =
          words.isEmpty() ? ProblemWords{QStringLiteral("The file could not be imported."), exceptionText(error)}.text() : words;
      batch.failures << std::make_shared<const MediaImportFailure>(
          MediaImportFailure{.path = path, .fileName = lastComponent(path), .message = message});
    }
  }
  if (onProgress) onProgress({.completed = total, .total = total, .currentFileName = QString()});
  co_return batch;
}

// Only asks for paths and imports nothing. Without a picker the answer is an empty list.
QCoro::Task<QStringList> MediaImportService::pickMediaFiles() {
  if (!d_.picker) co_return QStringList();
  QCoro::Task<QStringList> picking = d_.picker(MediaPickKind::picturesAndVideos);
  QStringList paths = co_await std::move(picking);
  co_return paths;
}

// Takes the first chosen path and ignores the rest. Unlike importBatch, it lets an import error
// through to the caller; none means there was no picker or no choice.
QCoro::Task<std::optional<MediaItemRecord>> MediaImportService::pickAndImport() {
  if (!d_.picker) co_return std::nullopt;
  QCoro::Task<QStringList> picking = d_.picker(MediaPickKind::audio);
  const QStringList paths = co_await std::move(picking);
  if (paths.isEmpty()) co_return std::nullopt;
  // Fixing the type as audio keeps an extension outside the audio table from being imported as a
  // video or an image.
  MediaImportOptions options{.preferredName = lastComponent(paths.first()), .preferredType = MediaItemType::audio};
  QCoro::Task<MediaItemRecord> importing = importFile(paths.first(), options);
  MediaItemRecord record = co_await std::move(importing);
  co_return record;
}

}  // namespace tivro
